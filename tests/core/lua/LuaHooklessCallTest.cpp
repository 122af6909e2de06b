// Script code that Lua 5.1 runs with hooks off, or that takes its interpreter's hooks away, is
// where the count hook of the call budget cannot stop a loop: a message handler of the error the
// hook raised, a finaliser, a hook function of the script's own, a coroutine made without the hook.
// Each such call is stopped (or refused) with one report naming its script line, and the next call
// runs. On the system's clock, as the game runs: a fault put back hangs the call until the watch's
// last resort ends the test program.
#include "engine/core/system/LogCapture.h"
#include "tests/core/lua/LuaChunkReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class HooklessCallTest : public LuaTesting::LuaChunkReportsTest
{
protected:
    void SetUp() override
    {
        LuaChunkReportsTest::SetUp();
        host.callBudget().setBudgetMs(100);
    }
};

struct HooklessRow
{
    const char* name;
    const char* code;
    // What the one report says, after the script's name.
    const char* report;
    // The scripts' memory cap for the row, in MB; 0 for the default.
    int capMb = 0;
};

const char* const kStopped = " this call into the scripts ran longer than its budget of 100 ms";

const HooklessRow kHooklessRows[] = {
    // The handler of the hook's own error would run with hooks off.
    {"ALoopInAMessageHandler",
     "xpcall(function() while true do end end,\n  function(e) while true do end end)", "loop:1:"},
    {"AProtectedLoopInAMessageHandler",
     "xpcall(function() while true do end end,\n  function(e) pcall(function() while true do end end) return "
     "e "
     "end)",
     "loop:1:"},
    // The handler of a script's own error runs hooked, and is stopped there; the stop it raises
    // must not run it again with hooks off.
    {"AMessageHandlerLoopingOnAScriptsError",
     "xpcall(function() error('x') end, function(e)\n  while true do end\nend)", "loop:2:"},
    // A script's replacement of the traceback the host writes its report with.
    {"ALoopingTracebackOfTheScripts", "debug.traceback = function() while true do end end\nwhile true do end",
     "loop:2:"},
    // A finaliser runs with hooks off: scripts cannot make one.
    {"ALoopingFinaliser",
     "local p = newproxy(true)\ngetmetatable(p).__gc = function() while true do end end\np = "
     "nil\ncollectgarbage()",
     "loop:1: newproxy with a metatable is closed to scripts"},
    // The hook is the engine's: a script cannot take it away, in a loop or from a coroutine.
    {"SetHookInALoop", "while true do\n  debug.sethook()\nend", "loop:2: debug.sethook is closed to scripts"},
    {"SetHookOnACoroutine",
     "local co = coroutine.create(function() while true do end end)\ndebug.sethook(co)\ncoroutine.resume(co)",
     "loop:2: debug.sethook is closed to scripts"},
    // Nor reach the library's own functions the engine replaces (coroutine.create, which makes
    // coroutines without the hook, and newproxy, which gives a metatable) through their upvalues.
    {"TheUnhookedCoroutineCreate",
     "local _, maker = debug.getupvalue(coroutine.create, 1)\nassert(type(maker) ~= 'function')\nlocal co = "
     "coroutine.create(function()\n  while true do end\nend)\ncoroutine.resume(co)",
     "loop:1: debug.getupvalue is not available to scripts"},
    {"TheLibrarysNewproxy",
     "local _, maker = debug.getupvalue(newproxy, 1)\nlocal p = (maker or newproxy)(true)",
     "loop:1: debug.getupvalue is not available to scripts"},
    // The library's string.rep loops over the count of an empty piece, and builds any size first.
    {"AnEmptyTextRepeatedWithoutEnd", "local s = string.rep('', 2147483647)\nwhile true do end", "loop:2:"},
    {"ATextRepeatedPastTheCap", "local n = 0\nlocal s = ('x'):rep(2 ^ 30)",
     "loop:2: not enough memory: string.rep's result of"},
    // One native call of the pattern functions that would run for minutes.
    {"APatternFindRunningForMinutes", "local s = string.rep('a', 4000)\nreturn string.find(s, '.-.-.-.-b')",
     "loop:2:"},
    {"APatternMatchRunningForMinutes", "local s = string.rep('a', 4000)\nreturn s:match('.-.-.-.-b')",
     "loop:2:"},
    {"APatternGmatchRunningForMinutes",
     "local s = string.rep('a', 4000)\nfor w in s:gmatch('.-.-.-.-b') do end", "loop:2:"},
    {"APatternGsubRunningForMinutes", "local s = string.rep('a', 4000)\nreturn (s:gsub('.-.-.-.-b', ''))",
     "loop:2:"},
    // A pattern nested deeper than the native stack.
    {"APatternTooComplex", "local s = string.rep('a', 200000)\nreturn s:find(string.rep('a?', 200000))",
     "loop:2: pattern too complex"},
    // A result of hundreds of MB, refused before it is built whole.
    {"AGsubResultPastTheCap",
     "local s = string.rep('x', 400000)\nlocal r = s:gsub('x', string.rep('y', 1000))",
     "loop:2: not enough memory: string.gsub's result is past half the scripts' memory cap of 16 MB", 16},
};

class HooklessCall : public HooklessCallTest, public testing::WithParamInterface<HooklessRow>
{
};

TEST_P(HooklessCall, EndsWithOneReportNamingItsLineAndTheNextCallRuns)
{
    const HooklessRow& row = GetParam();
    if (row.capMb > 0)
        host.heap().setCapBytes(size_t(row.capMb) << 20);
    EXPECT_TRUE(runChunk("loop", row.code).isNil());
    ASSERT_EQ(reports.size(), 1u);
    const std::string expected =
        std::string(row.report) + (std::string(row.report).back() == ':' ? kStopped : "");
    EXPECT_NE(reports[0].find(expected), std::string::npos) << reports[0];
    EXPECT_EQ(runChunk("next", "return 1 + 1").toNumber(), 2);
    EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, HooklessCall, testing::ValuesIn(kHooklessRows),
                         [](const testing::TestParamInfo<HooklessRow>& info)
                         { return std::string(info.param.name); });

// What scripts keep: the shipped game's xpcall with the traceback as its handler, and handlers of
// their own for their own errors.
TEST_F(HooklessCallTest, AScriptsHandlerStillHandlesItsOwnErrors)
{
    EXPECT_EQ(
        runChunk("own",
                 "local ok, text = xpcall(function() error('mine', 0) end, function(e) return 'handled ' "
                 ".. e end)\nreturn tostring(ok) .. ' ' .. text")
            .asStdString(),
        "false handled mine");
    const std::string traceback =
        runChunk("trace",
                 "local ok, text = xpcall(function()\n  error('deep')\nend, debug.traceback)\nreturn text")
            .asStdString();
    EXPECT_EQ(traceback.rfind("trace:2: deep\nstack traceback:\n", 0), 0u) << traceback;
    EXPECT_EQ(traceback.find("[C]: ?"), std::string::npos) << traceback;
    EXPECT_EQ(
        runChunk("rep", "return ('ab'):rep(3) .. string.rep('x', 0) .. string.rep('y', -1)").asStdString(),
        "ababab");
    EXPECT_TRUE(reports.empty());
}

} // namespace
