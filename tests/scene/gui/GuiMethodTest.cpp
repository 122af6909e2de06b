// How a widget's event reaches a Lua function or a native callback, and what the target becomes when
// it is a node, another object, or a node that has died.
#include "engine/scene/gui/iGuiMethod.h"

#include "tests/scene/dialog/DialogFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace dialogtest
{
namespace
{

// Calls are appended, not overwritten, so a test that fires twice can check both at once, as in
// "object <- widget;nil <- widget;".
std::string g_nativeLog;

// The casts sort the target into three cases: a node is logged by its name, another object as
// "object" and null as "nil".
void recordNative(BaseObject* target, BaseObject* argument)
{
    auto* node = dynamic_cast<GameNode*>(target);
    auto* widget = dynamic_cast<GameNode*>(argument);
    g_nativeLog += std::string(node     ? node->getName()
                               : target ? "object"
                                        : "nil") +
                   " <- " + (widget ? widget->getName() : "nil") + ";";
}

class GuiMethod : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // A failed ASSERT only leaves the base's SetUp(), so without this check the code would go
        // on with a half-built fixture.
        if (HasFatalFailure())
            return;
        g_nativeLog.clear();
        widget = SmartPtr<TestButton>(new TestButton());
        widget->setName("widget");
        publish("widget", widget.get());
        run("seen = ''");
    }

    void TearDown() override
    {
        // The Lua globals and the widget are let go before the base class tears down what they
        // rest on.
        run("widget = nil; seen = nil");
        widget = nullptr;
        DialogTest::TearDown();
    }

    // The event's field as the widget's table holds it after the chunk ran.
    void fire(const char* field)
    {
        // A field the table lacks reads as nil, which sends the event on to the native callback.
        widget->invoke(LuaVar(widget->getLuaTable()[field]), widget.get());
        EXPECT_EQ(lua_gettop(L), 0);
    }

    SmartPtr<TestButton> widget;
};

struct FieldCase
{
    const char* name;
    const char* value;
    bool luaRuns;
};

void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class GuiMethodField : public GuiMethod, public ::testing::WithParamInterface<FieldCase>
{
};

// Both "seen" and the native log start empty, so each case proves that one side ran and that the
// other did not.
TEST_P(GuiMethodField, OnlyCallableFieldsRunInsteadOfTheNativeCallback)
{
    const FieldCase& c = GetParam();
    SmartPtr<GameNode> target(new GameNode("target"));
    widget->setTarget(target.get());
    widget->setCallback(&recordNative);
    publish("target", target.get());
    run(std::string("widget.onEvent = ") + c.value);
    fire("onEvent");
    EXPECT_EQ(run("return seen").toString(), c.luaRuns ? "widget target" : "");
    EXPECT_EQ(g_nativeLog, c.luaRuns ? "" : "target <- widget;");
    run("target = nil");
}

// The text 'seen = 1' is itself valid Lua: if strings were run as code, "seen" would change and
// the case would fail. The names also become test names, in which GoogleTest allows no spaces.
const FieldCase kFieldCases[] = {
    {"Function", "function(w, t) seen = w:getName() .. ' ' .. t:getName() end", true},
    {"CallableTable",
     "setmetatable({}, {__call = function(self, w, t) seen = w:getName() .. ' ' .. t:getName() end})", true},
    {"Number", "5", false},
    {"Text", "'seen = 1'", false},
    {"PlainTable", "{}", false},
    {"Nothing", "nil", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, GuiMethodField, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiMethod, WithoutTargetTheNativeCallbackGetsNull)
{
    widget->setCallback(&recordNative);
    EXPECT_FALSE(widget->hasTarget());
    fire("onEvent");
    EXPECT_EQ(g_nativeLog, "nil <- widget;");
}

// The target dies at the closing brace but still counts as set, so the native callback stays
// silent. The Lua function runs all the same and gets nil, which tostring() turns into "nil".
TEST_F(GuiMethod, DeadTargetSilencesTheNativeCallbackButNotLua)
{
    {
        SmartPtr<GameNode> target(new GameNode("target"));
        widget->setTarget(target.get());
    }
    EXPECT_TRUE(widget->hasTarget());
    EXPECT_EQ(widget->getTarget(), nullptr);
    widget->setCallback(&recordNative);
    fire("onEvent");
    EXPECT_EQ(g_nativeLog, "");
    run("widget.onEvent = function(w, t) seen = tostring(t) end");
    fire("onEvent");
    EXPECT_EQ(run("return seen").toString(), "nil");
}

TEST_F(GuiMethod, TargetWithoutLuaFaceIsALightUserdata)
{
    auto target = std::make_shared<BaseObject>();
    widget->setTarget(target.get());
    EXPECT_EQ(widget->getTarget(), target.get());
    run("widget.onEvent = function(w, t) seen = type(t) end");
    fire("onEvent");
    EXPECT_EQ(run("return seen").toString(), "userdata");
    // With the Lua field cleared, the same target goes to the native side, where the cast to a
    // node fails and "object" is logged.
    widget->setCallback(&recordNative);
    run("widget.onEvent = nil");
    fire("onEvent");
    EXPECT_EQ(g_nativeLog, "object <- widget;");
    // Clearing the target sends events to no one again.
    widget->setTarget(nullptr);
    EXPECT_FALSE(widget->hasTarget());
    fire("onEvent");
    EXPECT_EQ(g_nativeLog, "object <- widget;nil <- widget;");
}

TEST_F(GuiMethod, FailingLuaCallbackLeavesTheStackAsItWas)
{
    run("widget.onEvent = function(w, t) error('broken') end");
    fire("onEvent");
    // No native callback was set in this test, so this call has nothing to run and the log stays
    // empty.
    widget->invokeNativeIfSet(widget.get());
    EXPECT_EQ(g_nativeLog, "");
}

} // namespace
} // namespace dialogtest
