// Code text of data files made into methods of an object's table.
#include "engine/core/lua/CompileLuaMethod.h"
#include "tests/core/lua/LuaTestSupport.h"

#include <string>

namespace
{

using LuaTesting::LuaTest;
using Tovan2::compileLuaMethod;
using Tovan2::LuaVar;

// The texts use self without declaring it, so it resolves only if the compiled function takes its
// first argument under that name; call(self) therefore passes the table explicitly. In the second
// row v goes from 2 to 3 and, with no return, the result is nil.
TEST_F(LuaTest, CodeTextBecomesAMethodOfSelf)
{
    struct Case
    {
        const char* code;
        const char* result; // debug text of the call's result with self = {v = 2}
        int after;          // self.v after the call
    };
    // The row ending in a line comment would fail if whatever closes the method were put on that
    // same line, and the empty text must still give a callable function.
    const Case cases[] = {
        {"return self.v * 3", "6", 2},
        {"self.v = self.v + 1", "<nil>", 3},
        {"return 1 -- a comment to the end of the line", "1", 2},
        {"", "<nil>", 2},
        {"local a = self.v\nself.v = a * 10\nreturn 'done'", "\"done\"", 20},
    };
    for (const Case& c : cases)
    {
        LuaVar self = eval("return {v = 2}");
        LuaVar method = compileLuaMethod(self, c.code);
        ASSERT_TRUE(method.isFunction()) << c.code;
        EXPECT_EQ(method.call(self).toDebugString("\t"), c.result) << c.code;
        EXPECT_EQ(LuaVar(self["v"]).toInt(), c.after) << c.code;
        EXPECT_EQ(lua_gettop(L), 0) << c.code;
    }
}

TEST_F(LuaTest, CodeThatDoesNotCompileGivesNil)
{
    LuaVar self = eval("return {}");
    // The last text, pasted between a function header and an "end", would be balanced Lua, so it
    // gives nil only if a text can't close the method early.
    for (const char* code : {"return (", "end", "self.v = = 1", "end return function() return 1"})
    {
        testing::internal::CaptureStderr();
        LuaVar method = compileLuaMethod(self, code);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(method.isNil()) << code;
        EXPECT_EQ(lua_gettop(L), 0) << code;
    }
}

TEST_F(LuaTest, AHandleWithoutInterpreterCompilesNothing)
{
    // Type -1 is LUA_TNONE, which differs from the nil of a text that fails to compile.
    EXPECT_EQ(compileLuaMethod(LuaVar(), "return 1").type(), -1);
}

} // namespace
