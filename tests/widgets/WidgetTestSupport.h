#pragma once
// Fixture of the widget tests: a Lua state that ran the real "engine/core.lua", an object factory
// with the node, sprite and widget classes, a root node the widgets live under, an animation tree
// with a sequence to add to, a published scene context that records the cursor claims and lends a
// resource manager, and mouse input routed as the input handler routes it. Images are frames cut
// from no texture, so their sizes are real and nothing is drawn.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierRoot.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/widgets/WidgetClasses.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/InputRouting.h"
#include "tests/support/LuaTruth.h"
#include "tests/support/TestSceneContext.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace widgettest
{

using namespace Tovan2;

// The scene context of the widget tests: the window's cursor owners as a list, every claim and
// release in a log ("+2", "-2"), and the resources and message bus a test lends.
class WidgetContext : public testsupport::TestSceneContext
{
public:
    void addCursorOwner(int32_t cursorId, const void* owner) override
    {
        owners.emplace_back(cursorId, owner);
        cursorLog += "+" + std::to_string(cursorId);
    }
    void removeCursorOwner(int32_t cursorId, const void* owner) override
    {
        auto found = std::find(owners.begin(), owners.end(), std::make_pair(cursorId, owner));
        if (found != owners.end())
            owners.erase(found);
        cursorLog += "-" + std::to_string(cursorId);
    }
    ResourceManagerBase* getResources() const override { return resources; }
    MessageSender* getMessageSender() const override { return messageSender; }

    // Whether the owner is listed under the cursor id.
    bool owns(int32_t cursorId, const void* owner) const
    {
        return std::find(owners.begin(), owners.end(), std::make_pair(cursorId, owner)) != owners.end();
    }

    std::vector<std::pair<int32_t, const void*>> owners;
    std::string cursorLog;
    ResourceManagerBase* resources = nullptr;
    MessageSender* messageSender = nullptr;
};

// count frames of width × height, one above the other.
inline std::shared_ptr<Image> makeImage(int count, int width = 40, int height = 20)
{
    std::vector<std::shared_ptr<ImageFrame>> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(std::make_shared<ImageFrame>(
            Point_t<float>(), Rectangle_t<int>(0, i * height, width, height), nullptr));
    return std::make_shared<Image>(frames);
}

inline MouseMessageData mouseAt(float x, float y, bool leftHeld)
{
    return MouseMessageData(PointF(x, y), leftHeld ? MouseMessageData::ButtonLeft : 0, false);
}

// A typed character, or a key press with the engine key (0 for letters and digits).
inline KeyboardMessageData keyOf(int32_t code, int32_t engineKey = 0)
{
    return KeyboardMessageData(KeyStroke(code, engineKey), false, KeyboardMessageData::LocationNone,
                               engineKey);
}

class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LARKSPUR_HEADLESS", "1", 1);
        host = std::make_unique<LuaState>();
        L = host->getInterpreter();
        ASSERT_TRUE(testsupport::runCoreLuaScript(*host));
        factory = std::make_unique<ObjectFactory>(host.get());
        context = std::make_unique<WidgetContext>();
        context->luaState = host.get();
        context->objectFactory = factory.get();
        tree = AnimTree::create();
        context->animTree = tree;
        WidgetContext* published = context.get();
        context->onNodeDestroyed = [published](GameNode* node)
        {
            if (published->animTree)
                published->animTree->clientDestroyed(node);
        };
        factory->addFactory("GameNode", GameNode::createFactory());
        factory->addFactory("Sprite", Sprite::createFactory());
        registerWidgetClasses(*factory);
        root = SmartPtr<GameNode>(new GameNode("root"));
        publish("root", root.get());
        ASSERT_EQ(lua_gettop(L), 0);
    }

    void TearDown() override
    {
        EXPECT_EQ(lua_gettop(L), 0) << "Lua stack not restored";
        run("root = nil; collectgarbage()");
        nodes.clear();
        root = nullptr;
        sceneRoot.reset();
        tree.reset();
        // The tree goes while the context that lends it is still published.
        if (context)
            context->animTree = nullptr;
        context.reset();
        factory.reset();
        host.reset();
    }

    // Runs a chunk; what it prints goes to lastOutput.
    LuaVar run(const std::string& code)
    {
        testing::internal::CaptureStdout();
        LuaVar result = host->doString(code);
        lastOutput = testing::internal::GetCapturedStdout();
        return result;
    }
    // Reads as a bool; a failed EXPECT_TRUE or EXPECT_FALSE of it names the expression and its value.
    testsupport::LuaTruth truth(const std::string& expression)
    {
        const auto value = run("return " + expression);
        return testsupport::LuaTruth(value, expression, lastOutput);
    }
    double number(const std::string& expression) { return run("return " + expression).toNumber(); }
    std::string text(const std::string& expression) { return run("return " + expression).asStdString(); }

    // A node's table as a Lua global.
    void publish(const std::string& name, GameNode* node)
    {
        node->getLuaTable().push();
        lua_setglobal(L, name.c_str());
    }

    // Keeps the node alive until the test ends.
    template <class T> T* keep(T* node)
    {
        nodes.push_back(SmartPtr<GameNode>(node));
        return node;
    }

    // A node made by the factory from a description, as a child of the root.
    template <class T> T* create(const std::string& description)
    {
        return dynamic_cast<T*>(run("return root:newChild(" + description + ")").toInterface());
    }

    // A node made by the factory from a property node, as a child of the root.
    template <class T> T* fromProperties(const std::shared_ptr<PropertyNode>& description)
    {
        SmartPtr<FactoryNode> created = factory->createNode(description);
        T* node = dynamic_cast<T*>(created.get());
        if (node)
            root->addChild(node);
        return node;
    }

    // Mouse input routed through the tree below the root, front-most listener first; whether one
    // consumed it.
    bool sendMouse(testsupport::Mouse kind, float x, float y)
    {
        return testsupport::sendMouse(root.get(), kind, x, y);
    }
    // A press and release at one point.
    void click(float x, float y)
    {
        sendMouse(testsupport::Mouse::LeftDown, x, y);
        sendMouse(testsupport::Mouse::LeftUp, x, y);
    }
    bool sendWheel(float notches) { return testsupport::sendWheel(root.get(), notches); }

    // Opens a sequence in a scene group of the tree, so that animation descriptions have somewhere
    // to go.
    void beginSequence()
    {
        sceneRoot = std::make_shared<ModifierRoot>("Scene test");
        tree->atEnd(sceneRoot);
        const std::shared_ptr<Modifier> group = sceneRoot->addGroup("");
        tree->beginSequence(group, "test");
    }

    // One frame of the animation tree, then its purge.
    void frame(int ms)
    {
        tree->pass(ms);
        AnimTree::purge(tree);
    }

    std::unique_ptr<LuaState> host;
    lua_State* L = nullptr;
    std::unique_ptr<ObjectFactory> factory;
    std::unique_ptr<WidgetContext> context;
    std::shared_ptr<AnimTree> tree;
    std::shared_ptr<ModifierRoot> sceneRoot;
    SmartPtr<GameNode> root;
    std::vector<SmartPtr<GameNode>> nodes;
    std::string lastOutput;
};

} // namespace widgettest
