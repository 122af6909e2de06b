// Methods called through an object's class after the class reader has learnt where they are: every
// way scripts change classes afterwards must show in the next call.
#include "tests/core/lua/classes/ClassBridgeSupport.h"

namespace
{

using ClassBridgeTesting::ClassBridgeTest;
using ClassBridgeTesting::TestButton;
using Tovan2::LuaVar;

class ClassMethodLookupTest : public ClassBridgeTest
{
protected:
    // A "FancyButton" (script class over the native "Button") with value 4, as the global
    // "object", its methods and properties already read several times.
    TestButton* makeObject()
    {
        registerAll();
        run("Fancy = class('FancyButton', 'Button') Button, Node = getClass('Button'), getClass('Node')");
        node = factory->createFromLua(host.doString("return {class = 'FancyButton', value = 4}"));
        auto* button = ClassBridgeTesting::nodeAs<TestButton>(node);
        if (!button)
            return nullptr;
        host.getGlobals()["object"] = button->getLuaTable();
        run(R"(
            for i = 1, 3 do
                assert(object:getValue() == 4 and object.value == 4 and type(object:press()) == 'number')
                assert(object.missing == nil)
            end
        )");
        return button;
    }

    Tovan2::SmartPtr<Tovan2::FactoryNode> node;
};

TEST_F(ClassMethodLookupTest, CallsFollowChangesToClassesAfterUse)
{
    struct Case
    {
        const char* change;
        const char* check;
    };
    // In order; each check runs twice, once to learn and once from what was learnt.
    const Case cases[] = {
        {"Button.press = function(self) return 'replaced' end", "object:press() == 'replaced'"},
        {"Fancy.press = function(self) return 'override' end", "object:press() == 'override'"},
        {"Fancy.press = nil", "object:press() == 'replaced'"},
        {"Button.press = nil", "object.press == nil"},
        {"Node.__getters.press = function(self) return 'getter' end", "object.press == 'getter'"},
        {"Button.press = function(self) return 'field' end", "object:press() == 'field'"},
        {"Button.press = nil", "object.press == 'getter'"},
        // A replaced "__getters" table: class fields still come first, its getters serve the rest.
        {"Fancy.__getters = {getValue = function() return 'shadowed' end, missing = function() return 'now' "
         "end}",
         "object:getValue() == 4 and object.missing == 'now'"},
        {"Node.getValue = function(self) return 'node' end", "object:getValue() == 'node'"},
        {"Fancy.getValue = function(self) return 'fancy' end", "object:getValue() == 'fancy'"},
        // Button's field leaves the chain; the getter of Node still serves.
        {"class('FancyButton', 'Sprite')", "object.press == 'getter' and object:getValue() == 'fancy'"},
        {"local Other = class('Other') function Other:press() return 'other' end setmetatable(object, Other)",
         "object:press() == 'other' and object.getValue == nil"},
    };
    ASSERT_NE(makeObject(), nullptr);
    for (const Case& c : cases)
    {
        run(c.change);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(host.doString(std::string("return ") + c.check).toBool()) << c.change;
    }
}

// The native side of the call is looked up per call: a new object of the class is served by
// what was learnt, and an object that died gives a Lua error, not a crash.
TEST_F(ClassMethodLookupTest, LearntMethodsServeNewObjectsAndRefuseDeadOnes)
{
    TestButton* button = makeObject();
    ASSERT_NE(button, nullptr);
    auto second = factory->createFromLua(host.doString("return {class = 'FancyButton', value = 9}"));
    auto* other = ClassBridgeTesting::nodeAs<TestButton>(second);
    ASSERT_NE(other, nullptr);
    host.getGlobals()["other"] = other->getLuaTable();
    run("assert(other:getValue() == 9 and other.value == 9) other:setValue(10)");
    EXPECT_EQ(other->value, 10);
    EXPECT_EQ(button->value, 4);

    node.reset();
    testing::internal::CaptureStdout();
    LuaVar outcome = host.doString(R"(
        local ok, message = pcall(function() return object:getValue() end)
        return not ok and tostring(message):find('getValue') ~= nil
    )");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(outcome.toBool());
    run("assert(other:getValue() == 10 and other.value == 10)");
}

// Fields of a base are read where they were found; a change anywhere on the chain, made the way
// scripts make them, must still show in the next read, three classes up as one.
TEST_F(ClassMethodLookupTest, FieldsOfBasesFollowChangesAlongALongChain)
{
    registerAll();
    run(R"(
        One = class('LevelOne', 'Button') Two = class('LevelTwo', 'LevelOne') Three = class('LevelThree', 'LevelTwo')
        Button, Node, Sprite = getClass('Button'), getClass('Node'), getClass('Sprite')
        One.kind = 'one'
        plain = {}
    )");
    node = factory->createFromLua(host.doString("return {class = 'LevelThree', value = 4}"));
    auto* button = ClassBridgeTesting::nodeAs<TestButton>(node);
    ASSERT_NE(button, nullptr);
    host.getGlobals()["object"] = button->getLuaTable();
    run("for i = 1, 2 do assert(type(object:press()) == 'number' and object.kind == 'one') end");
    struct Case
    {
        const char* change;
        const char* check;
    };
    // In order; each check runs twice, once to learn and once from what was learnt.
    const Case cases[] = {
        {"Two.press = function() return 'middle' end", "object:press() == 'middle'"},
        {"Two.press = nil", "type(object:press()) == 'number'"},
        {"Button.press = function() return 'replaced' end", "object:press() == 'replaced'"},
        {"One.kind = 'uno'", "object.kind == 'uno'"},
        {"Three.kind = 'three'", "object.kind == 'three'"},
        {"Three.kind = nil One.kind = nil", "object.kind == nil"},
        {"Node.kind = 'node'", "object.kind == 'node' and object:getValue() == 4"},
        {"rawget(_G, '__classes').common.shared = 'common'", "object.shared == 'common'"},
        {"Node.shared = 'node'", "object.shared == 'node'"},
        {"class('LevelTwo', 'Sprite')", "object.press == nil and object.kind == 'node'"},
        {"Sprite.kind = 'sprite'", "object.kind == 'sprite'"},
        // Setters, assigned through a helper that drops the field the last assignment left.
        {"function assign(key, v) rawset(object, key, nil) object[key] = v return rawget(object, key) end",
         "assign('value', 8) == nil and object:getValue() == 8 and assign('size', 3) == 3"},
        {"Node.__setters.size = function(self, v) rawset(self, 'sized', v) end",
         "assign('size', 5) == nil and object.sized == 5"},
        {"Two.__setters.size = function(self, v) rawset(self, 'sized', -v) end",
         "assign('size', 6) == nil and object.sized == -6"},
        {"Two.__setters.size = nil", "assign('size', 7) == nil and object.sized == 7"},
        {"Node.__setters.size = function(self, v) rawset(self, 'sized', 'replaced') end",
         "assign('size', 8) == nil and object.sized == 'replaced'"},
        {"Three.__setters = {}",
         "assign('size', 9) == 9 and assign('value', 10) == 10 and object:getValue() == 8"},
        // A chain linked by hand reports no new keys: its fields are read through the class.
        {"setmetatable(Two, {__index = plain}) plain.colour = 'plain'", "object.colour == 'plain'"},
        {"rawset(Three, 'colour', 'raw')", "object.colour == 'raw'"},
    };
    for (const Case& c : cases)
    {
        run(c.change);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(host.doString(std::string("return ") + c.check).toBool()) << c.change;
    }
}

// A field set on one object, a method's name too, stays that object's own; its class and the other
// objects of the class read on as before, and removing it shows the method again.
TEST_F(ClassMethodLookupTest, FieldsOfOneObjectStayItsOwn)
{
    TestButton* button = makeObject();
    ASSERT_NE(button, nullptr);
    auto second = factory->createFromLua(host.doString("return {class = 'FancyButton', value = 9}"));
    auto* other = ClassBridgeTesting::nodeAs<TestButton>(second);
    ASSERT_NE(other, nullptr);
    host.getGlobals()["other"] = other->getLuaTable();
    run(R"(
        object.press = function() return 'own' end
        object.note = 'kept'
        object.value = 5 -- a property: the setter runs, nothing lands in the object
        for i = 1, 2 do
            assert(object:press() == 'own' and object.note == 'kept' and rawget(object, 'value') == nil)
            assert(type(other:press()) == 'number' and other.note == nil and other.value == 9)
            assert(Fancy.note == nil and Button.press ~= object.press)
        end
        object.press = nil
        assert(type(object:press()) == 'number')
    )");
    EXPECT_EQ(button->value, 5);
}

// Class fields come before getters wherever either sits on the chain; setters are not fields, so
// assigning still reaches them.
TEST_F(ClassMethodLookupTest, AFieldOfTheSameNameAsAPropertyWins)
{
    TestButton* button = makeObject();
    ASSERT_NE(button, nullptr);
    run(R"(
        Fancy.__getters.press = function() return 'getter' end
        function Fancy:value() return 'method' end
        local Leaf = class('LeafButton', 'FancyButton')
        Leaf.__getters.getValue = function() return 'getter' end
        setmetatable(object, Leaf)
        for i = 1, 2 do
            assert(type(object.press) == 'function' and type(object:press()) == 'number')
            assert(object:value() == 'method')
            assert(object:getValue() == 4)
        end
        object.value = 6
        assert(object:getValue() == 6 and rawget(object, 'value') == nil)
    )");
    EXPECT_EQ(button->value, 6);
}

} // namespace
