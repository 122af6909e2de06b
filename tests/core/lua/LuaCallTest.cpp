/*
 * Checks calls from C++ into Lua: how arguments are converted, how results are folded into one
 * LuaVar, and how an error ends as nil plus a report on stdout. The tests mostly build a function
 * with doString, call it through its handle and compare the outcome, using the fixture's host and
 * its interpreter L. Stdout is captured around calls that may fail, because the report goes there.
 * Several tests also look at the height of the Lua stack, since a value left behind or popped too
 * many would disturb whatever runs next on the same interpreter.
 */
#include "tests/core/lua/LuaTestSupport.h"

#include <functional>
#include <string>

namespace
{

using LuaTesting::LuaTest;
using Tovan2::LuaVar;

// The number of results decides the shape: none gives nil, one gives the value itself, and several
// give a table keyed by position. A nil among several leaves a gap instead of shifting the rest,
// so "return nil, 2" becomes a table with only key 2.
TEST_F(LuaTest, CallResultsAreCollected)
{
    struct Case
    {
        const char* function;
        const char* result; // debug text at the second indentation level
    };
    // The last two rows call a number and nil, which must fail in the same way as a function that
    // raises an error.
    const Case cases[] = {
        {"function() return 1, 2, 3 end", "{\n\t\t1 = 1\n\t\t2 = 2\n\t\t3 = 3\n\t}"},
        {"function() return 'one' end", "\"one\""},
        {"function() end", "<nil>"},
        {"function() return nil, 2 end", "{\n\t\t2 = 2\n\t}"},
        {"function() error('inside') end", "<nil>"},
        {"5", "<nil>"},
        {"nil", "<nil>"},
    };
    for (const Case& c : cases)
    {
        LuaVar function = host.doString(std::string("return ") + c.function);
        testing::internal::CaptureStdout();
        LuaVar result = function.call();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(result.toDebugString("\t"), c.result) << c.function;
        EXPECT_EQ(lua_gettop(L), 0) << c.function;
    }
}

// A callback's answer is its first result: "return false, 'why'" answers false, not a table.
TEST_F(LuaTest, CallFirstKeepsTheFirstResultAlone)
{
    struct Case
    {
        const char* function;
        const char* result;
    };
    // The row returning {7} shows that a table given as the first result is kept as it is; it
    // isn't unpacked to 7.
    const Case cases[] = {
        {"function() return false, 'why' end", "false"}, {"function() return 1, 2, 3 end", "1"},
        {"function() return nil, 2 end", "<nil>"},       {"function() end", "<nil>"},
        {"function() error('inside') end", "<nil>"},     {"function() return {7} end", "{\n\t\t1 = 7\n\t}"},
    };
    for (const Case& c : cases)
    {
        LuaVar function = host.doString(std::string("return ") + c.function);
        testing::internal::CaptureStdout();
        LuaVar result = function.callFirst();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(result.toDebugString("\t"), c.result) << c.function;
        EXPECT_EQ(lua_gettop(L), 0) << c.function;
    }
}

// The function lies below its arguments on the stack, and the call must remove them all whether it
// succeeds or fails. The string pushed first marks the part of the stack that belongs to the
// caller and has to survive.
TEST_F(LuaTest, ProtectedCallConsumesFunctionAndArguments)
{
    lua_pushstring(L, "below");
    host.doString("function pair(a, b) return b, a end");
    lua_getglobal(L, "pair");
    lua_pushinteger(L, 1);
    lua_pushinteger(L, 2);
    // pair(1, 2) returns its arguments swapped, so position 1 holds 2 and position 2 holds 1.
    LuaVar result = host.pcall(2);
    EXPECT_EQ(result.getAt(1).toInt(), 2);
    EXPECT_EQ(result.getAt(2).toInt(), 1);
    ASSERT_EQ(lua_gettop(L), 1);

    // Lua's own error function is called directly, so the failing path must also consume the
    // function and its one argument.
    lua_getglobal(L, "error");
    lua_pushstring(L, "message");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(host.pcall(1).isNil());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_STREQ(lua_tostring(L, 1), "below");

    // Five arguments and a function would need six values, but only the marker is there, and it
    // must not be taken for one of them.
    EXPECT_TRUE(host.pcall(5).isNil()); // fewer values than claimed: nothing happens
    ASSERT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
}

TEST_F(LuaTest, FailedCallWritesTracebackAndGivesNil)
{
    LuaVar function = host.doString("return function(x) error('bad ' .. x) end");
    testing::internal::CaptureStdout();
    LuaVar result = function.call("argument");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(result.isNil());
    // The nil of a failed call still belongs to the interpreter, unlike a default-constructed
    // handle.
    EXPECT_EQ(result.getHost(), &host);
    // rfind with position 0 can match only at the start, so this checks that the report begins
    // with a line break.
    EXPECT_EQ(out.rfind("\r\n", 0), 0u);
    EXPECT_NE(out.find("bad argument"), std::string::npos) << out;

    testing::internal::CaptureStdout();
    // A handle with a host but no value holds nil, so calling it reaches Lua and yields Lua's own
    // message.
    EXPECT_TRUE(LuaVar(&host).call().isNil());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("attempt to call a nil value"), std::string::npos);
}

TEST_F(LuaTest, ArgumentKinds)
{
    // select('#') counts nil arguments too, which a length taken from a table might not, so each
    // argument is reported as type:value at its own position.
    LuaVar describe = host.doString("return function(...) local parts = {} for i = 1, select('#', ...) do "
                                    "local v = select(i, ...) parts[i] = type(v) .. ':' .. tostring(v) end "
                                    "return table.concat(parts, ' ') end");
    LuaVar handle(&host, "h");
    LuaVar table = host.doString("return {f = 'field'}");
    std::string text = "text";
    char buffer[] = "chars";
    EXPECT_EQ(
        describe.call(handle, 3, 2.5, 1.5f, "lit", text, buffer, true, false, nullptr, table["f"]).toString(),
        "string:h number:3 number:2.5 number:1.5 string:lit string:text string:chars boolean:true "
        "boolean:false nil:nil string:field");
    // A handle without a host, or of another host, arrives as nil.
    Tovan2::LuaState other;
    // The two unusable handles still take up their places: 7 must arrive third, not first.
    EXPECT_EQ(describe.call(LuaVar(), LuaVar(&other, 1), 7).toString(), "nil:nil nil:nil number:7");
}

// A handle got by indexing remembers its table, and callSelf passes that table ahead of the given
// arguments, as the colon call does in Lua. Thus object["two"].callSelf("-a", "-b") acts as
// obj:two("-a", "-b").
TEST_F(LuaTest, CallSelfPassesTheTable)
{
    host.doString("obj = {name = 'obj'}"
                  "function obj:hello() return 'hello ' .. self.name end "
                  "function obj:two(a, b) return self.name .. a .. b end "
                  "function obj:sum(a, b) return a + b end");
    LuaVar object = host.getGlobal("obj");
    EXPECT_EQ(object["hello"].callSelf().toString(), "hello obj");
    EXPECT_EQ(object["two"].callSelf("-a", "-b").toString(), "obj-a-b");
    // 1.25 and 2.5 are exact in binary, so widening the floats to Lua numbers loses nothing and
    // the sum is 3.75.
    EXPECT_DOUBLE_EQ(object["sum"].callSelf(1.25f, 2.5f).toNumber(), 3.75);
    EXPECT_EQ(object["two"].callSelf(LuaVar(&host, "x"), "y").toString(), "objxy");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(object["missing"].callSelf().isNil());
    testing::internal::GetCapturedStdout();

    // Methods inherited through "__index".
    host.doString("child = setmetatable({name = 'child'}, {__index = obj})");
    // The function is found in obj, but self must be the table that was indexed, hence "child" and
    // not "obj" in the answer.
    EXPECT_EQ(host.getGlobal("child")["hello"].callSelf().toString(), "hello child");
}

TEST_F(LuaTest, CallableTablesAreCalled)
{
    // Lua passes the called table itself as the first argument of __call, so 21 arrives as a and
    // gives 42.
    LuaVar callable = host.doString("return setmetatable({}, {__call = function(self, a) return a * 2 end})");
    EXPECT_EQ(callable.call(21).toInt(), 42);
}

TEST_F(LuaTest, ErrorsInsideNestedNativeCallsStayInside)
{
    // Lua calls a native function that calls back into Lua, which fails: only the inner call fails.
    host.getGlobals()["inner"] = host.doString("return function() error('deep') end");
    // A lambda with captures can't become a lua_CFunction, so the host travels as the closure's
    // upvalue and is read back inside through lua_upvalueindex(1).
    lua_pushlightuserdata(L, &host);
    lua_pushcclosure(
        L,
        [](lua_State* state) -> int
        {
            auto* h = static_cast<Tovan2::LuaState*>(lua_touserdata(state, lua_upvalueindex(1)));
            bool failed = h->getGlobal("inner").call().isNil();
            lua_pushboolean(state, failed);
            return 1;
        },
        1);
    host.getGlobals()["outer"].assignFromStack();
    testing::internal::CaptureStdout();
    LuaVar result = host.doString("local r = outer() return r, 'went on'");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(result.toBool());
    EXPECT_NE(out.find("deep"), std::string::npos);
}

// Every kind of operation, in success and in failure, leaves the stack height where it was.
TEST_F(LuaTest, StackHeightIsRestoredByEveryOperation)
{
    // bad has no fields of its own, so ordinary reads and writes of it go through the metamethods
    // and raise an error halfway through the operation, while ok and good serve the successful
    // cases.
    host.doString("ok = function(...) return ... end "
                  "fail = function() error('fail') end "
                  "bad = setmetatable({}, {__index = fail, __newindex = fail}) "
                  "good = {a = {b = 1}, 1, 2}");
    LuaVar ok = host.getGlobal("ok");
    LuaVar fail = host.getGlobal("fail");
    LuaVar bad = host.getGlobal("bad");
    LuaVar good = host.getGlobal("good");
    // The closures capture the handles by reference, so the handles have to outlive this table.
    // Results are dropped because only the stack matters here.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"call ok", [&] { ok.call(1, 2, 3); }},
        {"call fail", [&] { fail.call(1); }},
        {"call nil", [&] { LuaVar(&host).call(); }},
        {"callSelf ok", [&] { good["a"].callSelf(); }},
        {"doString ok", [&] { host.doString("return 1, 2"); }},
        {"doString error", [&] { host.doString("error('x')"); }},
        {"doString syntax", [&] { host.doString("("); }},
        {"doFile missing", [&] { host.doFile("missing.lua", 0); }},
        {"read ok", [&] { good["a"]["b"].toInt(); }},
        {"read bad", [&] { bad["x"].toInt(); }},
        {"write ok", [&] { good["c"] = 3; }},
        {"write bad", [&] { bad["x"] = 3; }},
        {"iterate",
         [&]
         {
             for (LuaVar v : good)
                 v.toInt();
         }},
        {"debug text", [&] { good.toDebugString(); }},
        {"deep copy",
         [&]
         {
             LuaVar copy;
             copy.deepCopy(good, -1);
         }},
        {"merge", [&] { good.copyInto(bad, true, true); }},
        {"interface bad", [&] { bad.toInterface(); }},
        {"getGlobal", [&] { host.getGlobal("good"); }},
        {"engine table", [&] { host.getEngineTable(); }},
        {"getClass", [&] { host.getClass("x"); }},
        {"collect", [&] { host.collectGarbage(); }},
        {"traceback", [&] { host.traceback("t"); }},
        {"conversions", [&] { good.asNumber(), good.asBool(), good.asStdString(), good.isCallable(); }},
    };
    // Height alone would miss an operation that pops one value too many and pushes another in its
    // place; checking the sentinel's text as well catches that.
    lua_pushstring(L, "sentinel");
    for (const auto& operation : operations)
    {
        testing::internal::CaptureStdout();
        operation.second();
        testing::internal::GetCapturedStdout();
        // A failed check ends the test at once, since the operations after it would start from a
        // stack that is already wrong.
        ASSERT_EQ(lua_gettop(L), 1) << operation.first;
        ASSERT_STREQ(lua_tostring(L, 1), "sentinel") << operation.first;
    }
    lua_pop(L, 1);
}

} // namespace
