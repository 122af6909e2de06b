// The pattern functions the scripts get (find, match, gmatch, gsub) give what Lua 5.1's own give,
// case by case, results and errors alike: each case runs in a host and in a bare interpreter with
// the standard library, and the two are compared.
#include "tests/core/lua/LuaTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{

// The text leaves a function, pcall and show open, and the test closes them after the case.
// pcall's flag comes first, so string.find('hello world', 'o w') reads "true,5,7" and an error
// reads "false," and its message. select('#') counts nil results too, and the parentheses around
// select cut it to one value. all joins an iterator's pairs, such as "a:1 b:2", with "nil" where a
// pattern has a single capture.
const char* const kShow = "local function show(...)\n"
                          "  local t = {}\n"
                          "  for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end\n"
                          "  return table.concat(t, ',')\n"
                          "end\n"
                          "local function all(f, ...)\n"
                          "  local t = {}\n"
                          "  for a, b in f(...) do t[#t + 1] = tostring(a) .. ':' .. tostring(b) end\n"
                          "  return table.concat(t, ' ')\n"
                          "end\n"
                          "return show(pcall(function() return ";

// Each entry is a Lua expression put after "return", so it must not hold a statement. The doubled
// backslash in 'a\\0b' hands Lua the escape; a real zero byte here would end the C string early.
const char* const kCases[] = {
    "string.find('hello world', 'o w')",
    "string.find('hello world', 'o', 6)",
    "string.find('hello', 'l+')",
    "string.find('hello', '(l)(l)')",
    "string.find('hello', '()ll()')",
    "string.find('a.b', '.', 1, true)",
    "string.find('a+b', '+', 1, true)",
    "string.find('abc', '', 10)",
    "string.find('abc', 'b', -1)",
    "string.find('abc', 'b', -10)",
    "string.find(12345, 3)",
    "string.find('[x]', '[%]]')",
    "string.find('a\\0b', '%z')",
    "string.find('x', '%b')",
    "string.find('x', '[a')",
    "string.find('x', 'a%')",
    "string.find('x', '%f')",
    "string.find('x', '(x')",
    "string.find('x', 'x)')",
    "string.match('key = value', '(%w+)%s*=%s*(%w+)')",
    "string.match('  trim  ', '^%s*(.-)%s*$')",
    "string.match('THE (quick) fox', '%((%a+)%)')",
    "string.match('f(a(b)c)d', '%b()')",
    "string.match('THE quick', '%f[%a]%a+', 4)",
    "string.match('hello', '(h)(e)(l)%3')",
    "string.match('hello', '(h)%2')",
    "string.match('2024-01-02', '(%d+)-(%d+)-(%d+)')",
    "string.match('abc1', '[^%a]')",
    "string.match('a-b]', '[a%-]+')",
    "string.match('aXb', '%u')",
    "string.match('a b', '%S+$')",
    "string.match('0x1F', '^0x(%x+)$')",
    "string.match('abc', 'c', 10)",
    "string.match('abc', '^b')",
    "string.match('abc', 'b?c')",
    "string.match('aaa', 'a-$')",
    "string.match('aaab', 'a*b')",
    "string.match('b', 'a+b')",
    "string.match('x.y', '[%.]')",
    "string.match('_A_', '[%w_]+')",
    "string.match('a,b', '[^,]*')",
    "string.match('a', '[a-]')",
    "string.match('hello', '()')",
    "('hello world'):gsub('o', '0')",
    "('hello world'):gsub('(%w+)', '<%1>')",
    "('hello'):gsub('', '-')",
    "('abc'):gsub('%w', '%0%0')",
    "('abc'):gsub('%w', '%%')",
    "('abc'):gsub('%w', {a = 1, c = 'C'})",
    "('abc'):gsub('%w', {b = true})",
    "('abc'):gsub('%w', function(c) return c:upper() end)",
    "('abc'):gsub('%w', function(c) end)",
    "('abc'):gsub('(%w)(%w)', function(a, b) return b .. a end)",
    "('hello world'):gsub('o', 'X', 1)",
    "('^^abc'):gsub('^%^', '')",
    "('abc'):gsub('^', '>')",
    "('abc'):gsub('$', '<')",
    "('abc'):gsub('%', 'x')",
    "('abc'):gsub('b', '%2')",
    "('abc'):gsub('b', 5)",
    "('abc'):gsub('b')",
    "('a b c'):gsub('%s', '', 0)",
    "all(string.gmatch, 'a=1, b=2', '(%w+)=(%w+)')",
    "all(string.gmatch, 'one two', '%a+')",
    "all(string.gmatch, 'abc', '')",
    "all(string.gmatch, 'abc', '()')",
    "all(string.gmatch, 'a1b2', '%a(%d)')",
};

// LuaTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LuaPatterns : public LuaTesting::LuaTest, public testing::WithParamInterface<const char*>
{
};

// Leaves the stack as it found it: either way out pops the one value that the load or the call
// left.
std::string runIn(lua_State* state, const std::string& code)
{
    // A failed load skips the call, and both failures leave their message on top. Errors raised by
    // a case don't come here, as the chunk's own pcall turns them into text.
    if (luaL_loadbuffer(state, code.data(), code.size(), "=case") != 0 || lua_pcall(state, 0, 1, 0) != 0)
    {
        // lua_tostring gives null for a value that is neither string nor number, and its pointer
        // holds only while the value is on the stack, so the text is copied before the pop.
        std::string error = lua_tostring(state, -1) ? lua_tostring(state, -1) : "?";
        lua_pop(state, 1);
        return "(did not run) " + error;
    }
    std::string result = lua_tostring(state, -1) ? lua_tostring(state, -1) : "(no text)";
    lua_pop(state, 1);
    return result;
}

TEST_P(LuaPatterns, GiveWhatTheLibrarysOwnGive)
{
    const std::string code = std::string(kShow) + GetParam() + " end))";
    lua_State* library = luaL_newstate();
    luaL_openlibs(library);
    // The copied text outlives the interpreter closed next.
    const std::string expected = runIn(library, code);
    lua_close(library);
    EXPECT_EQ(runIn(L, code), expected) << GetParam();
}

// Without a name generator the tests are named by index, so a case inserted midway renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Cases, LuaPatterns, testing::ValuesIn(kCases));

} // namespace
