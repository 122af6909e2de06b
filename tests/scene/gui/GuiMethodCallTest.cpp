// Widget event delivery: a callable Lua value runs as (widget, target), otherwise the native
// callback as (target, widget); a dead node target silences the native callback.
#include "tests/core/node/NodeTestSupport.h"

#include "engine/scene/gui/iGuiMethod.h"

#include <gtest/gtest.h>

namespace
{

using NodeTesting::TrackedNode;
using Tovan2::BaseObject;
using Tovan2::GameNode;
using Tovan2::iGuiMethod;
using Tovan2::LuaVar;
using Tovan2::SmartPtr;

// Neither a node nor the owner of a Lua table, so Lua can see it only as a bare pointer.
struct PlainTarget : BaseObject
{
};

struct NativeCall
{
    int count = 0;
    BaseObject* target = nullptr;
    BaseObject* argument = nullptr;
};

// The record outlives a single test, so SetUp() resets it; otherwise counts from an earlier test
// would leak into the next.
NativeCall& lastNative()
{
    static NativeCall call;
    return call;
}

void recordNative(BaseObject* target, BaseObject* argument)
{
    NativeCall& call = lastNative();
    ++call.count;
    call.target = target;
    call.argument = argument;
}

class GuiMethodTest : public NodeTesting::NodeTest
{
protected:
    void SetUp() override
    {
        NodeTest::SetUp();
        lastNative() = NativeCall();
        root = new TrackedNode("root");
        dialog = addNode(root.get(), "dialog");
        widget = addNode(dialog, "widget");
        setGlobal("dialog", dialog->getLuaTable());
        setGlobal("widget", widget->getLuaTable());
        method.setCallback(recordNative);
    }

    LuaVar lua(const std::string& code) { return host.doString("return " + code); }

    TrackedNode* dialog = nullptr;
    TrackedNode* widget = nullptr;
    iGuiMethod method;
};

TEST_F(GuiMethodTest, ACallableValueRunsAsWidgetAndTargetAndTheNativeOneDoesNot)
{
    method.setTarget(dialog);
    method.invoke(lua("function(w, t) gotWidget, gotTarget = w, t end"), widget);
    EXPECT_TRUE(lua("gotWidget == widget and gotTarget == dialog").toBool());
    EXPECT_EQ(lastNative().count, 0);
}

// No target is set here, so the Lua side must get nil as the argument after the widget.
TEST_F(GuiMethodTest, ATableWithACallMetamethodIsCallableToo)
{
    method.invoke(
        lua("setmetatable({}, {__call = function(self, w, t) called = (w == widget and t == nil) end})"),
        widget);
    EXPECT_TRUE(lua("called").toBool());
}

TEST_F(GuiMethodTest, WithoutACallableValueTheNativeCallbackGetsTargetAndWidget)
{
    method.setTarget(dialog);
    for (const char* value : {"nil", "42", "'text'", "{}"})
    {
        // Reset on each turn, so that a count of 1 stands for this value alone.
        lastNative() = NativeCall();
        method.invoke(lua(value), widget);
        EXPECT_EQ(lastNative().count, 1) << value;
        EXPECT_EQ(lastNative().target, dialog);
        EXPECT_EQ(lastNative().argument, widget);
    }
}

TEST_F(GuiMethodTest, WithoutATargetTheNativeCallbackRunsWithNone)
{
    method.invoke(LuaVar(), widget);
    EXPECT_EQ(lastNative().count, 1);
    EXPECT_EQ(lastNative().target, nullptr);

    // Setting null undoes the earlier target completely: hasTarget() turns false and the native
    // callback runs with null, unlike after a target's death.
    method.setTarget(dialog);
    method.setTarget(nullptr);
    EXPECT_FALSE(method.hasTarget());
    method.invoke(LuaVar(), widget);
    EXPECT_EQ(lastNative().count, 2);
    EXPECT_EQ(lastNative().target, nullptr);
}

// The node dies at the closing brace with its owning pointer, since the method does not keep it
// alive. hasTarget() then still answers true while getTarget() gives null, and this pair tells a
// dead target from one that was not set. The native callback is not called, but a Lua function
// still runs and gets nil.
TEST_F(GuiMethodTest, ADeadTargetSilencesTheNativeCallbackAndReachesLuaAsNil)
{
    {
        SmartPtr<GameNode> doomed(new TrackedNode("doomed"));
        method.setTarget(doomed.get());
        EXPECT_EQ(method.getTarget(), doomed.get());
    }
    EXPECT_EQ(method.getTarget(), nullptr);
    EXPECT_TRUE(method.hasTarget());
    method.invoke(LuaVar(), widget);
    EXPECT_EQ(lastNative().count, 0);
    method.invoke(lua("function(w, t) targetWasNil = (t == nil) end"), widget);
    EXPECT_TRUE(lua("targetWasNil").toBool());
}

TEST_F(GuiMethodTest, APlainTargetIsAPointerToNativeCodeAndALightUserdataToLua)
{
    PlainTarget plain;
    method.setTarget(&plain);
    method.invoke(LuaVar(), widget);
    EXPECT_EQ(lastNative().target, &plain);
    method.invoke(lua("function(w, t) targetType = type(t) end"), widget);
    EXPECT_EQ(lua("targetType").toString(), "userdata");
}

// The failing function counts as the callback that ran, so the native one is not tried in its
// place. Standard output is captured to keep anything the failing call prints out of the test's
// output.
TEST_F(GuiMethodTest, AFailingCallbackLeavesTheStackAsItWas)
{
    method.setTarget(dialog);
    testing::internal::CaptureStdout();
    method.invoke(lua("function() error('boom') end"), widget);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(lastNative().count, 0);
}

} // namespace
