// A script that causes a report every frame from every kind of place, in the game's own ward with
// its HUD: a fault line whose text changes, a new sprite whose "onTick" fails, a new task whose
// start fails, a task animation whose finish fails, a dialog whose "onShow" fails, a state the
// nurse does not have, and a task for nobody. Over 12,000 frames (192 s) the log stays small: each
// place's first report is written whole, the others are counted exactly, and the untaken tasks are
// dropped with their one line.
#include "tests/game/level/shift/WardPatientsTest.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/system/LogCapture.h"
#include "tests/support/CaseName.h"

#include <lua.hpp>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Each source on a line of its own: a report's place is its chunk's line.
const char* const kWardReportsChunk =
    "calls = { fault = 0, pest = 0, start = 0, finish = 0, show = 0, state = 0 }\n"       // 1
    "local n, shown = 0, nil\n"                                                           // 2
    "level.onTick = function(self, ms)\n"                                                 // 3
    "  self:tick(ms)\n"                                                                   // 4
    "  n = n + 1\n"                                                                       // 5
    "  calls.fault = calls.fault + 1\n"                                                   // 6
    "  tovan.logFault('the chart of bed ' .. n .. ' is smudged')\n"                       // 7
    "  self:newChild({ class = 'Sprite', name = 'pest' .. n, onTick = function(sprite)\n" // 8
    "    sprite:setObsolete(true); calls.pest = calls.pest + 1\n"                         // 9
    "    error('pest ' .. n) end })\n"                                                    // 10
    "  taskSystem:addTask({ class = 'LuaTask', actor = hero, start = function(task)\n"    // 11
    "    calls.start = calls.start + 1\n"                                                 // 12
    "    error('no start ' .. n) end })\n"                                                // 13
    "  taskSystem:newAnimation('errand' .. n, false, {}):add({ class = 'LuaTask',\n"      // 14
    "    start = function() return true end, update = function() return true end,\n"      // 15
    "    finish = function() calls.finish = calls.finish + 1\n"                           // 16
    "      error('no finish ' .. n) end })\n"                                             // 17
    "  if shown then scene:removeDialog(shown) end\n"                                     // 18
    "  shown = scene:createDialog({ class = 'Dialog', name = 'note' .. n,\n"              // 19
    "    onShow = function() calls.show = calls.show + 1\n"                               // 20
    "      error('no show ' .. n) end })\n"                                               // 21
    "  scene:openDialog(shown)\n"                                                         // 22
    "  calls.state = calls.state + 1\n"                                                   // 23
    "  hero:setState('mood ' .. n)\n"                                                     // 24
    "  taskSystem:addTask({ class = 'LuaTask' })\n"                                       // 25
    "end\n";

struct ReportSource
{
    const char* name;
    // The Lua counter of its reports, the place they are counted under and a part of the first.
    const char* counter;
    const char* place;
    const char* first;
};

const ReportSource kReportSources[] = {
    {"a fault text that changes", "fault", "reports:7", "Error: the chart of bed 1 is smudged"},
    {"a new sprite's onTick", "pest", "reports:10", "Error: a Lua error: reports:10: pest "},
    {"a new task's start", "start", "reports:13", "Error: a Lua error: reports:13: no start "},
    {"a task animation's finish", "finish", "reports:17", "Error: a Lua error: reports:17: no finish "},
    {"a new dialog's onShow", "show", "reports:21", "Error: a Lua error: reports:21: no show "},
    {"a state the nurse has not", "state", "reports:24", "no state \"mood 1\""},
};

// A ward whose scripts report: frames played with everything the log and the standard output take
// kept, then the level's onTick let go and the reports' counts told.
class WardReportingTest : public WardPatientsTest
{
protected:
    void playCapturing(int frameCount, std::vector<std::string>& lines, std::string& written)
    {
        Tovan2::LogCapture capture;
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < frameCount; ++frame)
            step(16);
        host->doString("level.onTick = nil");
        host->reports().flush();
        written = testing::internal::GetCapturedStdout();
        lines = capture.takeLines();
    }
};

class WardScriptReportsTest : public WardReportingTest
{
};

TEST_F(WardScriptReportsTest, EverySourceWritesItsFirstReportAndCountsTheRestWithinTheBound)
{
    CareLevel* shift = runShift("", "");
    publish("scene", scene.get());
    ASSERT_NE(shift, nullptr) << takeLog();
    // The shift runs the whole time.
    shift->clock().setLevelDuration(3600000);
    lua_State* state = host->getInterpreter();
    ASSERT_EQ(luaL_loadbuffer(state, kWardReportsChunk, std::strlen(kWardReportsChunk), "=reports"), 0);
    host->pcall(0);
    takeLog();

    std::vector<std::string> lines;
    std::string written;
    playCapturing(12000, lines, written);
    size_t bytes = written.size();
    for (const std::string& line : lines)
        bytes += line.size() + 1;
    EXPECT_LT(bytes, 64u * 1024) << testing::PrintToString(lines);
    for (const ReportSource& source : kReportSources)
    {
        SCOPED_TRACE(source.name);
        const int calls = static_cast<int>(run(std::string("return calls.") + source.counter).toNumber());
        EXPECT_GT(calls, 1000);
        int firsts = 0;
        int counted = 0;
        // A callback the engine runs inside the script's own call is placed with that call's line too.
        const std::regex countLine(
            "Error: " + std::string(source.place) +
            "(?: \\(called from reports:[0-9]+\\))?: ([0-9]+) more reports? of a script "
            "from here, not written");
        std::smatch match;
        for (const std::string& line : lines)
        {
            if (std::regex_match(line, match, countLine))
                counted += std::stoi(match[1]);
            else if (line.find(source.first) != std::string::npos)
                ++firsts;
        }
        EXPECT_EQ(firsts, 1);
        EXPECT_EQ(1 + counted, calls);
    }
    int drops = 0;
    for (const std::string& line : lines)
        drops += line.find("addressed to nobody waited 60 s") != std::string::npos ? 1 : 0;
    EXPECT_GE(drops, 1);
    EXPECT_LE(drops, 5);
}

// ---- a flood in one frame ----

struct FloodRow
{
    const char* name;
    // The body of the Lua function "flood", run once from the level's "onTick": it counts its calls in
    // "floods" and makes each at its third line (the chunk's line 5).
    const char* body;
    // The first report, written whole.
    const char* first;
    // The scripts' call budget, in ms (0 for the game's own).
    int budgetMs;
};

void PrintTo(const FloodRow& row, std::ostream* out)
{
    *out << row.name;
}

const FloodRow kFloods[] = {
    {"a refused binding called 100,000 times",
     "for i = 1, 100000 do\n  floods = floods + 1\n  hero:setState('mood')\nend", "CareCharacter \"", 0},
    {"a refused binding called until the call's budget stops it",
     "while true do\n  floods = floods + 1\n  hero:setState('mood')\nend", "CareCharacter \"", 300},
    {"1,000 presents a patient who has not paid cannot hand",
     "for i = 1, 1000 do\n  floods = floods + 1\n  level.patients[1]:handPresent(0)\nend",
     "no present as number 0 of a patient who has not paid", 0},
};

class WardScriptFloods : public WardReportingTest, public testing::WithParamInterface<FloodRow>
{
};

// However many reports one frame's call makes from one line, the log takes the first whole and a
// count of the rest, within the scripts' 64 KB a minute: the bytes are measured where the log writes.
TEST_P(WardScriptFloods, ReportsOfOneFrameAreCountedWithinTheMinutesBytes)
{
    const FloodRow& row = GetParam();
    CareLevel* shift = runShift("", "");
    ASSERT_NE(shift, nullptr) << takeLog();
    shift->clock().setLevelDuration(3600000);
    ASSERT_TRUE(stepUntil(
        [&]
        {
            run("sendOne()");
            return truthOf("#level.patients > 0");
        },
        120000))
        << "no patient came";
    if (row.budgetMs > 0)
        host->callBudget().setBudgetMs(row.budgetMs);
    const std::string chunk = std::string("floods = 0\nfunction flood()\n") + row.body +
                              "\nend\nlevel.onTick = function(self, ms)\n  self:tick(ms)\n"
                              "  if floods == 0 then flood() end\nend\n";
    lua_State* state = host->getInterpreter();
    ASSERT_EQ(luaL_loadbuffer(state, chunk.data(), chunk.size(), "=flood"), 0);
    host->pcall(0);
    takeLog();

    std::vector<std::string> lines;
    std::string written;
    // The flood's frame, then a minute and more for the counts.
    playCapturing(4000, lines, written);
    host->callBudget().setBudgetMs(0);
    size_t bytes = written.size();
    for (const std::string& line : lines)
        bytes += line.size() + 1;
    const int calls = static_cast<int>(run("return floods").toNumber());
    ASSERT_GT(calls, 900);
    EXPECT_LT(bytes, 64u * 1024) << calls << " calls; " << testing::PrintToString(lines).substr(0, 4000);
    int firsts = 0;
    int counted = 0;
    const std::regex countLine(
        "Error: flood:5 \\(called from flood:[0-9]+\\): ([0-9]+) more reports? of a script "
        "from here, not written");
    std::smatch match;
    for (const std::string& line : lines)
    {
        if (std::regex_match(line, match, countLine))
            counted += std::stoi(match[1]);
        else if (line.find(row.first) != std::string::npos)
            ++firsts;
    }
    EXPECT_EQ(firsts, 1) << testing::PrintToString(lines).substr(0, 4000);
    // A call the budget stops may stop between its count and its report.
    EXPECT_GE(1 + counted, calls - (row.budgetMs > 0 ? 1 : 0))
        << testing::PrintToString(lines).substr(0, 4000);
    EXPECT_LE(1 + counted, calls);
}

INSTANTIATE_TEST_SUITE_P(Floods, WardScriptFloods, testing::ValuesIn(kFloods),
                         [](const testing::TestParamInfo<FloodRow>& info)
                         { return testsupport::caseName(info.param.name); });

} // namespace
} // namespace gametest
