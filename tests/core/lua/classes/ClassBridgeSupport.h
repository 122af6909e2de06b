#pragma once
// Fixture of the class bridge tests: a host that has run the real "engine/core.lua", an object
// factory over it, and small native test classes with bound methods and properties.
//
// Native classes: "Node" (TestNode, base "LuaObject"; methods getValue, setValue, property "value",
// the object text as "__tostring"),
// "Button" (TestButton, base "Node"; method press) and "Sprite" (TestSprite, base "Node"), made by
// node factories; "Thing" (TestThing, base "LuaObject") and "Plain" (no Lua face), made by shared
// factories. The node classes have the bases of the engine's scene-graph node. Methods are bound
// through the engine's native binding.
#include "tests/core/lua/LuaTestSupport.h"
#include "tests/support/CoreLuaScript.h"

#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/object/ToStringable.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace ClassBridgeTesting
{

using Tovan2::LuaState;
using Tovan2::LuaVar;

class TestNode : public Tovan2::BaseObject,
                 public Tovan2::ToStringable,
                 public Tovan2::iRefCountImpl,
                 public Tovan2::LuaObject
{
public:
    explicit TestNode(LuaState* host) : m_host(host)
    {
        TestNode::createLuaTable();
        setLuaClass("Node");
        ++alive();
    }
    ~TestNode() override
    {
        detachFromLua();
        --alive();
    }

    // The object's own text, not the static one of Lua values.
    using Tovan2::ToStringable::toString;

    LuaVar& getLuaTable() override { return m_table; }
    void createLuaTable() override { m_table = makeLuaTable(m_host); }

    // The description loader: setups, "value", then the description's other fields.
    void set(const LuaVar& description)
    {
        callSetup(description);
        LuaVar number = description["value"];
        if (number.isNumber())
            value = number.toNumber();
        copySetupTable(description);
    }
    void load(const Tovan2::PropertyNode* node)
    {
        if (node && node->hasProperty("value"))
            value = node->getValue("value")->toFloat();
    }

    static void registerLuaClass(LuaState& host)
    {
        if (!Tovan2::hasLuaClass(host, "LuaObject"))
            Tovan2::LuaObject::registerLuaClass(host);
        LuaVar classTable = Tovan2::createCppClass(host, "Node", "LuaObject");
        Tovan2::bindGetter(classTable, "getValue", "value", &TestNode::getValue);
        Tovan2::bindSetter(classTable, "setValue", "value", &TestNode::setValue);
        Tovan2::bindFunction(classTable, "__tostring", &Tovan2::LuaObject::toString);
    }

    double getValue() const { return value; }
    void setValue(double newValue) { value = newValue; }

    static int& alive()
    {
        static int count = 0;
        return count;
    }

    double value = 0;

private:
    LuaState* m_host;
    LuaVar m_table;
};

class TestButton : public TestNode
{
public:
    explicit TestButton(LuaState* host) : TestNode(host) { setLuaClass("Button"); }

    static void registerLuaClass(LuaState& host)
    {
        if (!Tovan2::hasLuaClass(host, "Node"))
            TestNode::registerLuaClass(host);
        LuaVar classTable = Tovan2::createCppClass(host, "Button", "Node");
        Tovan2::bindMethod(classTable, "press", &TestButton::press);
    }

    int press() { return ++presses; }

    int presses = 0;
};

class TestSprite : public TestNode
{
public:
    explicit TestSprite(LuaState* host) : TestNode(host) { setLuaClass("Sprite"); }

    static void registerLuaClass(LuaState& host)
    {
        if (!Tovan2::hasLuaClass(host, "Node"))
            TestNode::registerLuaClass(host);
        Tovan2::createCppClass(host, "Sprite", "Node");
    }
};

template <class T> class NodeFactory : public Tovan2::Factory
{
public:
    explicit NodeFactory(LuaState* host) : m_host(host) {}

    void registerLuaClass(LuaState& host) override
    {
        ++registrations;
        T::registerLuaClass(host);
    }
    Tovan2::FactoryNode* createFromLua(const LuaVar& description) override
    {
        T* node = new T(m_host);
        node->set(description);
        return node;
    }
    Tovan2::FactoryNode* createFromProperties(const Tovan2::PropertyPtr& property) override
    {
        T* node = new T(m_host);
        node->load(dynamic_cast<const Tovan2::PropertyNode*>(property.get()));
        return node;
    }

    int registrations = 0;

private:
    LuaState* m_host;
};

class TestThing : public Tovan2::BaseObject, public Tovan2::LuaObject
{
public:
    explicit TestThing(LuaState* host) : m_host(host)
    {
        TestThing::createLuaTable();
        setLuaClass("Thing");
    }
    ~TestThing() override { detachFromLua(); }

    LuaVar& getLuaTable() override { return m_table; }
    void createLuaTable() override { m_table = makeLuaTable(m_host); }

    static void registerLuaClass(LuaState& host)
    {
        if (!Tovan2::hasLuaClass(host, "LuaObject"))
            Tovan2::LuaObject::registerLuaClass(host);
        Tovan2::createCppClass(host, "Thing", "LuaObject");
    }

    std::string origin;

private:
    LuaState* m_host;
    LuaVar m_table;
};

class ThingFactory : public Tovan2::SharedFactory
{
public:
    explicit ThingFactory(LuaState* host) : m_host(host) {}

    void registerLuaClass(LuaState& host) override { TestThing::registerLuaClass(host); }
    std::shared_ptr<Tovan2::BaseObject> createFromLua(const LuaVar&) override
    {
        auto thing = std::make_shared<TestThing>(m_host);
        thing->origin = "lua";
        return thing;
    }
    std::shared_ptr<Tovan2::BaseObject> createFromProperties(const Tovan2::PropertyPtr&) override
    {
        auto thing = std::make_shared<TestThing>(m_host);
        thing->origin = "properties";
        return thing;
    }

private:
    LuaState* m_host;
};

// Objects without a Lua face.
class PlainFactory : public Tovan2::SharedFactory
{
public:
    void registerLuaClass(LuaState&) override {}
    std::shared_ptr<Tovan2::BaseObject> createFromLua(const LuaVar&) override
    {
        return std::make_shared<Tovan2::BaseObject>();
    }
    std::shared_ptr<Tovan2::BaseObject> createFromProperties(const Tovan2::PropertyPtr&) override
    {
        return std::make_shared<Tovan2::BaseObject>();
    }
};

class ClassBridgeTest : public LuaTesting::LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        // Reports never open a window in tests; they go to the standard error instead.
        setenv("LARKSPUR_HEADLESS", "1", 1);
        corePath = testsupport::sourcePath(testsupport::kCoreLuaScript);
        ASSERT_TRUE(testsupport::runCoreLuaScript(host));
        factory = std::make_unique<Tovan2::ObjectFactory>(&host);
    }

    void TearDown() override
    {
        factory.reset();
        LuaTest::TearDown();
    }

    // Registers the native test classes.
    void registerAll()
    {
        factory->addFactory("Node", std::make_shared<NodeFactory<TestNode>>(&host));
        factory->addFactory("Button", std::make_shared<NodeFactory<TestButton>>(&host));
        factory->addFactory("Sprite", std::make_shared<NodeFactory<TestSprite>>(&host));
        factory->addSharedFactory("Thing", std::make_shared<ThingFactory>(&host));
        factory->addSharedFactory("Plain", std::make_shared<PlainFactory>());
    }

    // Runs code that must not fail; the traceback of a failure goes to the test's output.
    void run(const std::string& code)
    {
        testing::internal::CaptureStdout();
        LuaVar ok = host.doString(code + "\nreturn true");
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok.toBool()) << code << "\n" << output;
    }

    // Calls a global Lua function with the arguments and gives its result, stdout swallowed.
    template <class... Args> LuaVar callGlobal(const char* name, const Args&... args)
    {
        testing::internal::CaptureStdout();
        LuaVar result = host.getGlobal(name).call(args...);
        lastOutput = testing::internal::GetCapturedStdout();
        return result;
    }

    std::string corePath;
    std::unique_ptr<Tovan2::ObjectFactory> factory;
    std::string lastOutput;
};

template <class T> T* nodeAs(const Tovan2::SmartPtr<Tovan2::FactoryNode>& node)
{
    return dynamic_cast<T*>(node.get());
}

} // namespace ClassBridgeTesting
