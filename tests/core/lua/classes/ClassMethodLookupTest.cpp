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

} // namespace
