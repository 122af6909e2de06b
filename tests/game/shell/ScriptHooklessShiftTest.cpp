// The calls the count hook cannot reach, made from a shift's own callback on the real game started
// headless on the real data: each ends within its bound with one line naming the script's line, and
// the shift goes on. Each row's callback is a node's onTick of its own in a fresh shift, so its first
// error is the one the row reads.
#include "engine/core/lua/LuaCallBudget.h"
#include "engine/core/lua/LuaState.h"
#include "game/level/Level.h"
#include "tests/game/shell/HeadlessShiftTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

struct HooklessShiftRow
{
    const char* name;
    // The body of the onTick, run once; its first line is line 2 of the chunk "hookoff".
    const char* code;
    // What the one line says, from the script's place on.
    const char* says;
};

void PrintTo(const HooklessShiftRow& row, std::ostream* out)
{
    *out << row.name;
}

// A call's budget in these shifts, short so that the loops end soon; the watch's last resort is
// fifteen of them.
constexpr int kHooklessBudgetMs = 300;
const char* const kHooklessStopped = " this call into the scripts ran longer than its budget of 300 ms";

const HooklessShiftRow kHooklessShiftRows[] = {
    {"ALoopInAMessageHandler",
     "xpcall(function() while true do end end,\n  function(e) while true do end end)", "hookoff:2:"},
    {"AHandlerRunningAProtectedLoop",
     "xpcall(function() while true do end end,\n  function(e) pcall(function() while true do end end) return "
     "e end)",
     "hookoff:2:"},
    {"ALoopingFinaliser",
     "local p = newproxy(true)\ngetmetatable(p).__gc = function() while true do end end\np = "
     "nil\ncollectgarbage()",
     "hookoff:2: newproxy with a metatable is closed to scripts"},
    {"SetHookInALoop", "while true do\n  debug.sethook()\nend",
     "hookoff:3: debug.sethook is closed to scripts"},
    {"SetHookOnACoroutine",
     "local co = coroutine.create(function() while true do end end)\ndebug.sethook(co)\ncoroutine.resume(co)",
     "hookoff:3: debug.sethook is closed to scripts"},
    {"APatternRunningForMinutes",
     "local s = string.rep('a', 4000)\nlocal found = string.find(s, '.-.-.-.-b')", "hookoff:3:"},
    // A result of 400 MB: stopped by the first bound it meets, half the memory's cap or the call's
    // budget (a build with checks of every access copies slowly enough to meet the budget first).
    {"AGsubOf400MB", "local s = string.rep('x', 400000)\nlocal r = s:gsub('x', string.rep('y', 1000))",
     "hookoff:3: "},
};

using HooklessShiftRowTest = testsupport::HeadlessShiftRowTest<HooklessShiftRow>;

TEST_P(HooklessShiftRowTest, EndsWithOneLineNamingItsScriptAndTheShiftGoesOn)
{
    const HooklessShiftRow& row = GetParam();
    enterShift();
    lua().callBudget().setBudgetMs(kHooklessBudgetMs);
    // On a node of the shift's scene: it ticks while the first shift's story holds the ward.
    run("hookless = level.parent:newChild{ class = 'GameNode', name = 'HOOKLESS' }\n"
        "hookless.onTick = assert(loadstring([==[local done = false return function(self, ms)"
        " self:tick(ms) if done then return end done = true hookoffCalled = true\n" +
        std::string(row.code) + "\nend]==], '=hookoff'))()");
    // A Lua error's report goes to the log's standard output, a refusal's fault line to its errors.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3000 && text("tostring(hookoffCalled)") != "true"; ++frame)
        game->frame();
    ASSERT_EQ(text("tostring(hookoffCalled)"), "true");
    for (int frame = 0; frame < 5; ++frame)
        game->frame();
    const std::string faults = testing::internal::GetCapturedStderr();
    const std::string written = testing::internal::GetCapturedStdout() + faults;
    std::string says = row.says;
    if (says.back() == ':')
        says += kHooklessStopped;
    std::vector<std::string> lines = linesWith(written, says);
    // A row that names only its place takes the stop or the memory's refusal, not the traceback.
    if (says.back() == ' ')
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const std::string& line)
                                   {
                                       return line.find(says + "this call into the scripts ran longer") ==
                                                  std::string::npos &&
                                              line.find(says + "not enough memory: string.gsub's result") ==
                                                  std::string::npos;
                                   }),
                    lines.end());
    ASSERT_EQ(lines.size(), 1u) << written.substr(0, 4000);
    // The shift goes on: its frames run and its scripts answer.
    Level* shift = Level::getCurrent();
    for (int frame = 0; frame < 10; ++frame)
        game->frame();
    EXPECT_EQ(Level::getCurrent(), shift);
    EXPECT_EQ(text("tostring(1 + 1)"), "2");
}

INSTANTIATE_TEST_SUITE_P(Shift, HooklessShiftRowTest, ::testing::ValuesIn(kHooklessShiftRows),
                         HooklessShiftRowTest::rowName);

} // namespace
