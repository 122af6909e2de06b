// The Lua face of native objects: class, setups, texts, and its end when the object dies.
#include "tests/core/lua/classes/ClassBridgeSupport.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <regex>

namespace Tovan2
{
// Engine classes print without their namespace.
class ClassBridgeProbe : public ToStringable
{
};
} // namespace Tovan2

namespace GameSide
{
class Probe : public Tovan2::ToStringable
{
};
} // namespace GameSide

namespace
{

using ClassBridgeTesting::ClassBridgeTest;
using ClassBridgeTesting::TestButton;
using ClassBridgeTesting::TestNode;
using Tovan2::LuaVar;
using Tovan2::SmartPtr;

TEST(ToStringableTest, TextsCarryClassNameAndAddress)
{
    Tovan2::ClassBridgeProbe probe;
    EXPECT_EQ(probe.getClassName(), "ClassBridgeProbe");
    EXPECT_TRUE(std::regex_match(probe.toString(), std::regex("ClassBridgeProbe 0x[0-9A-F]{8,} ")))
        << probe.toString();
    EXPECT_EQ(probe.toDebugString() + " ", probe.toString());
    char address[32];
    std::snprintf(address, sizeof(address), "%" PRIXPTR, reinterpret_cast<uintptr_t>(&probe));
    EXPECT_NE(probe.toString().find(address), std::string::npos);

    GameSide::Probe gameProbe;
    EXPECT_EQ(gameProbe.getClassName(), "GameSide::Probe");
}

TEST(ToStringableTest, AddressIsTheWholeObjects)
{
    // The text face is not the first base: the address is still the object's own.
    Tovan2::LuaState host;
    testing::internal::CaptureStdout(); // this host has no class system
    SmartPtr<TestNode> node(new TestNode(&host));
    testing::internal::GetCapturedStdout();
    char address[32];
    std::snprintf(address, sizeof(address), "0x%08" PRIXPTR " ", reinterpret_cast<uintptr_t>(node.get()));
    EXPECT_EQ(node->toString(), std::string("ClassBridgeTesting::TestNode ") + address);
}

TEST_F(ClassBridgeTest, MostDerivedConstructorSetsTheClass)
{
    registerAll();
    SmartPtr<TestNode> node(new TestNode(&host));
    SmartPtr<TestButton> button(new TestButton(&host));
    EXPECT_TRUE(node->getLuaTable().getMetatable() == host.getClass("Node"));
    EXPECT_TRUE(button->getLuaTable().getMetatable() == host.getClass("Button"));
    // "__cpp" leads back to the object through either Interface base of the node.
    EXPECT_EQ(dynamic_cast<TestButton*>(button->getLuaTable().toInterface()), button.get());
    EXPECT_EQ(dynamic_cast<Tovan2::BaseObject*>(button->getLuaTable().toInterface()),
              static_cast<Tovan2::BaseObject*>(button.get()));
}

TEST_F(ClassBridgeTest, ObjectsWithoutHostHaveNoFace)
{
    registerAll();
    SmartPtr<TestNode> node(new TestNode(nullptr));
    EXPECT_FALSE(node->getLuaTable().toBool());
    node->setLuaClass("Node");
    node->callSetup(host.doString("return {init = function() end}"));
    node->copySetupTable(host.doString("return {a = 1}"));
    node->detachFromLua();
    EXPECT_FALSE(node->getLuaTable().toBool());
    // Pushed as an argument it is nil.
    LuaVar function = host.doString("return function(value) return value == nil end");
    EXPECT_TRUE(function.call(node.get()).toBool());
}

TEST_F(ClassBridgeTest, UnknownOrFailingClassLeavesNoMetatable)
{
    registerAll();
    SmartPtr<TestNode> node(new TestNode(&host));
    node->setLuaClass("Nowhere");
    EXPECT_TRUE(node->getLuaTable().getMetatable().isNil());

    node->setLuaClass("Node");
    run("getClass = function() error('class lookup broken') end");
    testing::internal::CaptureStdout();
    SmartPtr<TestButton> button(new TestButton(&host));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("class lookup broken"), std::string::npos);
    EXPECT_TRUE(button->getLuaTable().getMetatable().isNil());
    EXPECT_TRUE(button->getLuaTable().getCpp().isLightUserdata());
}

TEST_F(ClassBridgeTest, DeadObjectsTableReadsDeleted)
{
    registerAll();
    SmartPtr<TestButton> button(new TestButton(&host));
    button->value = 5;
    LuaVar table = button->getLuaTable();
    host.getGlobals()["object"] = table;
    run(R"(
        getValue = object.getValue
        toText = getClass('Button').__tostring
        assert(object.value == 5 and getValue(object) == 5)
    )");
    const int alive = TestNode::alive();
    button.reset();
    EXPECT_EQ(TestNode::alive(), alive - 1);

    EXPECT_EQ(table.getCpp().toString(), "<deleted>");
    EXPECT_EQ(table.toInterface(), nullptr);
    EXPECT_EQ(Tovan2::LuaObject::toString(table), "<deleted>");
    LuaVar metatable = table.getMetatable();
    EXPECT_TRUE(metatable.isTable());
    EXPECT_EQ(metatable.countElements(), 0);
    run(R"(
        assert(tostring(object) == '<deleted>')
        assert(toText(object) == '<deleted>')
        assert(object.value == nil and object.getValue == nil)
    )");
    // A method kept from before finds no object: the binding reports it (a traceback) and returns
    // nothing.
    testing::internal::CaptureStdout();
    LuaVar count = host.doString("return select('#', getValue(object))");
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(count.isNumber());
    EXPECT_EQ(count.toInt(), 0);
    EXPECT_NE(report.find("stack traceback"), std::string::npos) << report;

    // A method call on the dead table is a Lua error inside the protected run, not a crash.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(host.doString("return object:getValue()").isNil());
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("getValue"), std::string::npos) << output;
}

// An object may outlive the host its face was made in: its end then touches nothing of that host.
// Its name is only ever found in its own host.
TEST_F(ClassBridgeTest, ObjectsOutlivingTheirHostEndQuietly)
{
    registerAll();
    std::unique_ptr<ClassBridgeTesting::TestThing> thing;
    {
        auto other = std::make_unique<Tovan2::LuaState>();
        thing = std::make_unique<ClassBridgeTesting::TestThing>(other.get());
        LuaVar face = thing->getLuaTable();
        ASSERT_TRUE(face.isTable());
        EXPECT_EQ(face.toInterface(),
                  static_cast<Tovan2::Interface*>(static_cast<Tovan2::LuaObject*>(thing.get())));
        // The same name in this host names nothing.
        face.getCpp().push();
        void* name = lua_touserdata(other->getInterpreter(), -1);
        lua_settop(other->getInterpreter(), 0);
        ASSERT_NE(name, nullptr);
        lua_pushlightuserdata(L, name);
        EXPECT_EQ(LuaVar::popFromStack(&host).toInterface(), nullptr);
        EXPECT_EQ(other->getObjectHandles().size(), 1u);
    }
    EXPECT_FALSE(thing->getLuaTable().isTable());
    thing.reset();
}

// A bound method met by objects of several dynamic types in turn, more than the binding keeps
// apart at once: each call casts its own object, and only objects of the method's class pass.
TEST_F(ClassBridgeTest, BoundMethodsCastEachObjectByItsOwnType)
{
    registerAll();
    SmartPtr<TestButton> button(new TestButton(&host));
    SmartPtr<TestNode> node(new TestNode(&host));
    SmartPtr<ClassBridgeTesting::TestSprite> sprite(new ClassBridgeTesting::TestSprite(&host));
    std::unique_ptr<ClassBridgeTesting::TestThing> thing(new ClassBridgeTesting::TestThing(&host));
    host.getGlobals()["button"] = button->getLuaTable();
    host.getGlobals()["node"] = node->getLuaTable();
    host.getGlobals()["sprite"] = sprite->getLuaTable();
    host.getGlobals()["thing"] = thing->getLuaTable();
    button->value = 1;
    node->value = 2;
    sprite->value = 3;
    run(R"(
        local press, getValue = getClass('Button').press, getClass('Node').getValue
        results = {}
        for round = 1, 3 do
            for _, object in ipairs({button, node, sprite, thing, button}) do
                results[#results + 1] = tostring(press(object)) .. ':' .. tostring(getValue(object))
            end
        end
        results = table.concat(results, ' ')
    )");
    EXPECT_EQ(host.getGlobal("results").toString(),
              "1:1 nil:2 nil:3 nil:nil 2:1 3:1 nil:2 nil:3 nil:nil 4:1 5:1 nil:2 nil:3 nil:nil 6:1");
    EXPECT_EQ(button->presses, 6);
}

TEST_F(ClassBridgeTest, DetachingTwiceIsHarmless)
{
    registerAll();
    SmartPtr<TestNode> node(new TestNode(&host));
    LuaVar table = node->getLuaTable();
    node->detachFromLua();
    EXPECT_TRUE(node->getLuaTable().isNil());
    node->detachFromLua();
    EXPECT_EQ(table.getCpp().toString(), "<deleted>");
    // A table whose "__cpp" was already cleared by a script keeps it cleared.
    SmartPtr<TestNode> other(new TestNode(&host));
    LuaVar otherTable = other->getLuaTable();
    otherTable["__cpp"] = false;
    other.reset();
    EXPECT_FALSE(otherTable.getCpp().toBool());
    EXPECT_TRUE(otherTable.getMetatable().isTable());
}

TEST_F(ClassBridgeTest, ObjectTextOfLuaValues)
{
    registerAll();
    SmartPtr<TestNode> node(new TestNode(&host));
    struct Case
    {
        const char* value;
        const char* text;
    };
    const Case cases[] = {
        {"nil", ""},
        {"5", "5"},
        {"'word'", "word"},
        {"true", "true"},
        {"{}", ""},
        {"{__cpp = 7}", "7"},
        {"{__cpp = '<deleted>'}", "<deleted>"},
        {"null", ""},
        {"{__cpp = null}", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tovan2::LuaObject::toString(host.doString(std::string("return ") + c.value)), c.text)
            << c.value;
    EXPECT_EQ(Tovan2::LuaObject::toString(node->getLuaTable()), node->toString());
    EXPECT_EQ(Tovan2::LuaObject::toString(node->getLuaTable().getCpp()), node->toString());
    // The bound text of the class is the same.
    host.getGlobals()["object"] = node->getLuaTable();
    EXPECT_EQ(host.doString("return tostring(object)").toString(), node->toString());
}

TEST_F(ClassBridgeTest, SetupKeepsTheOutermostCallableInit)
{
    registerAll();
    SmartPtr<TestNode> node(new TestNode(&host));
    struct Case
    {
        const char* description;
        const char* init; // the global whose function ends up as the object's "init"; empty: none
    };
    const Case cases[] = {
        {"{init = outer}", "outer"},
        {"{init = 'text'}", ""},
        {"{setup = {init = inner}}", "inner"},
        {"{setup = {init = inner}, init = outer}", "outer"},
        {"{setup = {setup = {init = innermost}, init = inner}}", "inner"},
        {"{setup = {setup = {init = innermost}, init = 5}, init = {}}", "innermost"},
        {"{setup = {setup = {init = innermost}}, init = callable}", "callable"},
        {"{setup = 'not a table', init = false}", ""},
    };
    run(R"(
        outer = function() end
        inner = function() end
        innermost = function() end
        callable = setmetatable({}, {__call = function() end})
    )");
    for (const Case& c : cases)
    {
        node->getLuaTable()["init"].setNil();
        node->callSetup(host.doString(std::string("return ") + c.description));
        LuaVar stored = node->getLuaTable().getCpp(); // keeps the table's "__cpp" untouched
        EXPECT_TRUE(stored.isLightUserdata()) << c.description;
        host.getGlobals()["object"] = node->getLuaTable();
        std::string expected = *c.init ? c.init : "nil";
        EXPECT_TRUE(host.doString("return rawget(object, 'init') == " + expected).toBool()) << c.description;
    }
}

TEST_F(ClassBridgeTest, InnermostSetupRunsFirst)
{
    registerAll();
    SmartPtr<TestNode> node(new TestNode(&host));
    // Reading "init" of each level leaves a trace: the innermost level must be read before the outer.
    LuaVar description = host.doString(R"(
        order = {}
        local function level(name, inner)
            return setmetatable({setup = inner}, {__index = function(_, key)
                if key == 'init' then table.insert(order, name) end
            end})
        end
        return level('outer', level('middle', level('inner')))
    )");
    node->callSetup(description);
    run("assert(table.concat(order, ' ') == 'inner middle outer', table.concat(order, ' '))");
}

TEST_F(ClassBridgeTest, CopySetupTableErrorsStayInLua)
{
    registerAll();
    SmartPtr<TestNode> node(new TestNode(&host));
    run("getClass('Node').copySetupTable = function() error('copy failed') end");
    testing::internal::CaptureStdout();
    node->copySetupTable(host.doString("return {a = 1}"));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("copy failed"), std::string::npos);
}

TEST_F(ClassBridgeTest, NativeObjectsTravelAsTheirTables)
{
    registerAll();
    SmartPtr<TestNode> node(new TestNode(&host));
    LuaVar function = host.doString("return function(a, b, c) return {a, b == nil, c} end");
    TestNode* missing = nullptr;
    LuaVar result = function.call(node.get(), missing, 3);
    EXPECT_TRUE(result.getAt(1) == node->getLuaTable());
    EXPECT_TRUE(result.getAt(2).toBool());
    EXPECT_EQ(result.getAt(3).toInt(), 3);

    // An object whose face belongs to another host travels as nil.
    Tovan2::LuaState other;
    testing::internal::CaptureStdout(); // that host has no class system
    SmartPtr<TestNode> stranger(new TestNode(&other));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(function.call(stranger.get()).getAt(1).isNil());
}

} // namespace

namespace
{

// Every operation of the bridge, successful or failing, leaves the stack exactly as it found it:
// a value below stays in place and nothing is left above it.
TEST_F(ClassBridgeTest, EveryOperationRestoresTheStack)
{
    registerAll();
    run("class('FancyButton', 'Button') class('Broken', 'Button') getClass('Broken').init = function() "
        "error('x') end");
    lua_pushliteral(L, "sentinel");
    SmartPtr<TestNode> node(new TestNode(&host));
    LuaVar description =
        host.doString("return {class = 'FancyButton', setup = {init = function() end}, a = 1}");
    const std::function<void()> operations[] = {
        [&] { Tovan2::hasLuaClass(host, "Button"); },
        [&] { Tovan2::createCppClass(host, "Extra", "Node"); },
        [&] { node->setLuaClass("Button"); },
        [&] { node->setLuaClass("Nowhere"); },
        [&] { node->callSetup(description); },
        [&] { node->copySetupTable(description); },
        [&] { Tovan2::LuaObject::toString(node->getLuaTable()); },
        [&] { factory->createFromLua(description); },
        [&] { factory->createFromLua(host.doString("return {class = 'Broken'}")); },
        [&] { factory->createFromLua(host.doString("return {class = 'Nope'}")); },
        [&] { factory->createNode(std::make_shared<Tovan2::PropertyNode>("n", "FancyButton")); },
        [&] { factory->createObjectFromLua(host.doString("return {class = 'Thing'}")); },
        [&] { factory->createObject(std::make_shared<Tovan2::PropertyNode>("n", "Nope")); },
        [&] { factory->getCppClassNames(); },
        [&] { host.doString("return tovan.getCppClassNames()"); },
        [&] { node->detachFromLua(); },
    };
    int index = 0;
    for (const auto& operation : operations)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        operation();
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(lua_gettop(L), 1) << "operation " << index;
        ASSERT_STREQ(lua_tostring(L, 1), "sentinel") << "operation " << index;
        ++index;
    }
    lua_pop(L, 1);
}

} // namespace
