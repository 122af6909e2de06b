// The debug check of bound calls: a call that leaves other than its results on the Lua stack is
// reported by its name through the assertion handler; balanced calls, with the values the
// binding makes while reading arguments, are not.
#include "tests/core/lua/binding/BindingTestSupport.h"
#include "tests/core/lua/classes/ClassBridgeSupport.h"

#include "engine/core/system/Assert.h"

#include <cstdlib>
#include <stdexcept>

using namespace Tovan2;
using BindingTesting::describe;
using BindingTesting::Node;

namespace
{

const char kReport[] = "Lua stack unbalanced";

class StackBalanceTest : public BindingTesting::BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // Reports go to the standard error, never to a window.
        setenv("LARKSPUR_HEADLESS", "1", 1);
        setAssertionsSuppressed(false);
        probe = host.newTable();
        probe["classname"] = "Probe";
        setGlobal("probe", probe);
        setGlobal("node", objectTable(&node, "node"));
    }

    // Runs the chunk and gives what it wrote to the standard error; tracebacks of reported bad
    // calls (standard output) are swallowed.
    std::string errorsOf(const std::string& chunk, LuaVar* result = nullptr)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        LuaVar value = host.doString(chunk);
        std::string errors = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        if (result)
            *result = value;
        return errors;
    }

    LuaVar probe;
    Node& node = owned<Node>();
};

TEST_F(StackBalanceTest, UnbalancedCallsAreReportedByName)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is made in debug builds only";
#endif
    lua_State* state = L;
    bindFunction(probe, "pushes", [state]() { lua_pushnil(state); });
    bindFunction(probe, "pushesBelowItsResult",
                 [state]() -> double
                 {
                     lua_pushboolean(state, 1);
                     lua_pushnil(state);
                     return 2;
                 });
    bindFunction(probe, "popsItsArgument", [state](double) { lua_pop(state, 1); });
    bindMethod(probe, "pushesAfterATableRead",
               [state](Node* self, double x)
               {
                   self->x = static_cast<float>(x);
                   lua_pushnil(state);
               })
        ->addParameter("")
        .addParameter("x");
    bindFunction(host.getGlobals(), "pushesFromAGlobal", [state]() { lua_pushnil(state); });

    const struct
    {
        const char* chunk;
        const char* report;
        const char* result;
    } cases[] = {
        {"probe.pushes()", "'Probe.pushes': +1 values where it returns 0", "nil"},
        {"return probe.pushesBelowItsResult()", "'Probe.pushesBelowItsResult': +3 values where it returns 1",
         "2"},
        {"probe.popsItsArgument(1)", "'Probe.popsItsArgument': -1 values where it returns 0", "nil"},
        {"probe.pushesAfterATableRead{node, x = 4}",
         "'Probe.pushesAfterATableRead': +1 values where it returns 0", "nil"},
        {"pushesFromAGlobal()", "'pushesFromAGlobal': +1 values where it returns 0", "nil"},
    };
    for (const auto& c : cases)
    {
        LuaVar result;
        std::string errors = errorsOf(c.chunk, &result);
        EXPECT_NE(errors.find(std::string(kReport) + " by the bound function " + c.report), std::string::npos)
            << c.chunk << "\n"
            << errors;
        // The call itself goes on as before: the caller still gets the declared results.
        EXPECT_EQ(describe(result), c.result) << c.chunk;
    }
    EXPECT_EQ(node.x, 4);
}

TEST_F(StackBalanceTest, BalancedCallsReportNothing)
{
    lua_State* state = L;
    bindFunction(probe, "twice", [](double x) { return 2 * x; });
    bindFunction(probe, "usesTheStack",
                 [state]()
                 {
                     lua_pushnil(state);
                     lua_pop(state, 1);
                 });
    bindMethod(probe, "place",
               [](Node* self, double x, double y) -> double
               {
                   self->setLocation(static_cast<float>(x), static_cast<float>(y));
                   return x + y;
               })
        ->addParameter("")
        .addParameter("x", LuaVar(&host, 9.0))
        .addParameter("y");
    bindMethod(probe, "count", [](Node*, LuaVar values) { return values.length(); });
    bindFunction(probe, "throws", []() -> double { throw std::runtime_error("no"); });
    bindFunction(probe, "reportsItsArgument",
                 [](double) -> double
                 {
                     LuaWrapperBase::argumentError(1);
                     return 1;
                 });

    // Each chunk, with its result: argument tables, defaults and the values the binding makes
    // while reading stay below the results and are not the target's doing; nor are bad calls.
    const struct
    {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return probe.twice(3)", "6"},
        {"return probe.usesTheStack()", "nil"},
        {"return probe.place{node, y = 2}", "11"},
        {"return probe.place(node, {x = 1, y = 2})", "3"},
        {"return probe.count(node, 5, 6, 7)", "3"},
        {"return probe.place{}", "nil"},
        {"return probe.throws()", "nil"},
        {"return probe.reportsItsArgument(1)", "nil"},
    };
    for (const auto& c : cases)
    {
        LuaVar result;
        EXPECT_EQ(errorsOf(c.chunk, &result).find(kReport), std::string::npos) << c.chunk;
        EXPECT_EQ(describe(result), c.result) << c.chunk;
    }
}

using BridgeStackBalanceTest = ClassBridgeTesting::ClassBridgeTest;

// Property reads and writes of the class system run the bound accessor in place, without a Lua
// call of their own; the check covers them the same way.
TEST_F(BridgeStackBalanceTest, InPlaceAccessorsAreCheckedToo)
{
    registerAll();
    lua_State* state = L;
    LuaVar nodeClass = host.getGlobal("getClass").call("Node");
    ASSERT_TRUE(nodeClass.isTable());
    bindGetter(nodeClass, "", "leaky",
               [state](ClassBridgeTesting::TestNode* self)
               {
                   lua_pushnil(state);
                   return self->value;
               });
    SmartPtr<ClassBridgeTesting::TestNode> node(new ClassBridgeTesting::TestNode(&host));
    host.getGlobals()["node"] = node->getLuaTable();

    testing::internal::CaptureStderr();
    run("node.value = 5 assert(node.value == 5)");
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find(kReport), std::string::npos) << errors;

    testing::internal::CaptureStderr();
    run("assert(node.leaky == 5)");
    errors = testing::internal::GetCapturedStderr();
#ifndef NDEBUG
    EXPECT_NE(errors.find(std::string(kReport) + " by the bound function 'Node.leaky (getter)'"),
              std::string::npos)
        << errors;
#endif
}

} // namespace
