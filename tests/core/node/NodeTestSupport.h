#pragma once
// Fixture of the node tests: a host that has run the real "engine/core.lua", an object factory with
// the "GameNode" factory and a tracked node class, and a node context that publishes both and
// records every node's destruction in order.
#include "tests/core/lua/LuaTestSupport.h"

#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/ChildList.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/TestEngineContext.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace NodeTesting
{

using Tovan2::GameNode;
using Tovan2::LuaState;
using Tovan2::LuaVar;
using Tovan2::SmartPtr;

// The names of destroyed nodes, in the order they died.
inline std::vector<std::string>& destroyedNames()
{
    static std::vector<std::string> names;
    return names;
}

// A node that counts the live instances and its native ticks, and overrides a few virtual
// operations so that tests see which calls dispatch virtually.
class TrackedNode : public GameNode
{
public:
    explicit TrackedNode(const std::string& name = std::string()) : GameNode(name) { ++alive(); }
    TrackedNode(const TrackedNode& other) : GameNode(other) { ++alive(); }
    ~TrackedNode() override { --alive(); }

    void tick(int ms) override
    {
        ++ticks;
        tickedMs += ms;
    }
    // Stored doubled, so a virtual call is visible in the value.
    void setX(float x) override { GameNode::setX(doubleX ? 2 * x : x); }
    // A width × height box at the origin, with the node's own translation folded in as sprites do.
    Tovan2::BoundingBox getBounds(const Tovan2::Matrix3x3& matrix) override
    {
        if (width <= 0 || height <= 0)
            return Tovan2::BoundingBox();
        Tovan2::Matrix3x3 local;
        getLocalMatrix(local);
        Tovan2::Matrix3x3 full = Tovan2::Matrix3x3::multiply(matrix, local);
        Tovan2::Point_t<float> a = full.transformPoint(0, 0);
        Tovan2::Point_t<float> b = full.transformPoint(width, height);
        return Tovan2::BoundingBox{a.x, a.y, b.x, b.y};
    }

    static int& alive()
    {
        static int count = 0;
        return count;
    }

    int ticks = 0;
    int tickedMs = 0;
    bool doubleX = false;
    float width = 0;
    float height = 0;

    class _Factory : public Tovan2::Factory
    {
    public:
        void registerLuaClass(LuaState& host) override { GameNode::registerLuaClass(host); }
        Tovan2::FactoryNode* createFromLua(const LuaVar& description) override
        {
            auto* node = new TrackedNode();
            node->set(description);
            return node;
        }
        Tovan2::FactoryNode* createFromProperties(const Tovan2::PropertyPtr& property) override
        {
            auto* node = new TrackedNode();
            node->loadFromProperties(dynamic_cast<const Tovan2::PropertyNode*>(property.get()));
            return node;
        }
    };
};

class NodeTest : public LuaTesting::LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        // Reports never open a window in tests.
        setenv("LARKSPUR_HEADLESS", "1", 1);
        destroyedNames().clear();
        TrackedNode::alive() = 0;
        ASSERT_TRUE(testsupport::runCoreLuaScript(host));
        factory = std::make_unique<Tovan2::ObjectFactory>(&host);
        context = std::make_unique<testsupport::TestEngineContext>();
        context->luaState = &host;
        context->objectFactory = factory.get();
        context->onNodeDestroyed = [](GameNode* node) { destroyedNames().push_back(node->getName()); };
        factory->addFactory("GameNode", GameNode::createFactory());
        // Descriptions without a class make the engine's default class; here that is a tracked node.
        factory->addFactory("Sprite", std::make_shared<TrackedNode::_Factory>());
        factory->addFactory("TrackedNode", std::make_shared<TrackedNode::_Factory>());
    }

    void TearDown() override
    {
        root.reset();
        EXPECT_EQ(TrackedNode::alive(), 0) << "tracked nodes outlived the test";
        context.reset();
        factory.reset();
        LuaTest::TearDown();
    }

    // A tracked node named name appended to parent (which then holds it).
    TrackedNode* addNode(GameNode* parent, const std::string& name)
    {
        auto* node = new TrackedNode(name);
        parent->addChild(node);
        return node;
    }

    // The names of the node's children, first to last, joined by spaces. The list is also walked
    // back from its last child: links that disagree show in the text, so every order check also
    // checks the backward links and the tail.
    static std::string childNames(GameNode* parent)
    {
        std::string text;
        for (GameNode* child = parent->firstChild(); child; child = child->getSibling())
            text += (text.empty() ? "" : " ") + child->getName();
        std::string backward;
        for (GameNode* child = parent->lastChild(); child; child = child->getPreviousSibling())
            backward = child->getName() + (backward.empty() ? "" : " ") + backward;
        return backward == text ? text : text + " | backward: " + backward;
    }

    static std::string joined(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : " ") + name;
        return text;
    }

    void setGlobal(const std::string& name, const LuaVar& value) { host.getGlobals()[name] = value; }

    // Runs code that must not fail, with the standard output captured into lastOutput.
    void run(const std::string& code)
    {
        testing::internal::CaptureStdout();
        LuaVar ok = host.doString(code + "\nreturn true");
        lastOutput = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok.toBool()) << code << "\n" << lastOutput;
    }

    // Runs the chunk; true when a bound call (or anything else) wrote a traceback.
    bool reportsError(const std::string& code)
    {
        testing::internal::CaptureStdout();
        host.doString(code);
        lastOutput = testing::internal::GetCapturedStdout();
        return lastOutput.find("stack traceback") != std::string::npos;
    }

    // Publishes the host and the factory and records every node's destruction in order.
    std::unique_ptr<testsupport::TestEngineContext> context;
    std::unique_ptr<Tovan2::ObjectFactory> factory;
    // The test's tree; released before the factory and the host.
    SmartPtr<GameNode> root;
    std::string lastOutput;
};

} // namespace NodeTesting
