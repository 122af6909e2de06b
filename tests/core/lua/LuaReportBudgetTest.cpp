// The reports scripts cause are counted by the place they come from: a script line whose text
// changes every frame, or that every new object reaches, writes its first report and then counts;
// many places together stay within the minute's bytes. Every report is either written or counted.
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{

struct ReportBudgetRun
{
    std::vector<std::string> lines;
    size_t bytes = 0;
};

// Runs `frames` frames of 16 ms, each calling the global function "frame"(n) of the chunk, named
// "=<name>"; the host closes at the end (its counts are told then).
ReportBudgetRun runReportFrames(const std::string& name, const std::string& code, int frames)
{
    ReportBudgetRun run;
    Tovan2::LogCapture capture;
    testing::internal::CaptureStdout();
    {
        auto host = std::make_unique<Tovan2::LuaState>();
        lua_State* L = host->getInterpreter();
        luaL_loadbuffer(L, code.data(), code.size(), ("=" + name).c_str());
        host->pcall(0);
        for (int frame = 1; frame <= frames; ++frame)
        {
            Tovan2::logFrameBegins(16);
            lua_getglobal(L, "frame");
            lua_pushinteger(L, frame);
            host->pcall(1);
        }
    }
    run.bytes = testing::internal::GetCapturedStdout().size();
    run.lines = capture.takeLines();
    for (const std::string& line : run.lines)
        run.bytes += line.size() + 1;
    return run;
}

// The sum of the counts the count lines of the place tell.
int countedFrom(const ReportBudgetRun& run, const std::string& place)
{
    const std::regex counted("Error: " + place +
                             ": ([0-9]+) more reports? of a script from here, not written");
    int sum = 0;
    std::smatch match;
    for (const std::string& line : run.lines)
        if (std::regex_match(line, match, counted))
            sum += std::stoi(match[1]);
    return sum;
}

TEST(LuaReportBudget, AScriptsFaultTextChangingEveryFrameIsWrittenOnceThenCounted)
{
    const ReportBudgetRun run =
        runReportFrames("faults", "function frame(n)\n  tovan.logFault('fault ' .. n)\nend", 12000);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines[0], "Error: fault 1");
    EXPECT_EQ(countedFrom(run, "faults:2"), 11999);
    // A count line at least once a minute of the 192 s, and at the end.
    EXPECT_GE(run.lines.size(), 4u);
    EXPECT_LE(run.lines.size(), 6u);
    EXPECT_LT(run.bytes, 64u * 1024);
}

// Forgotten places write their next report in full, after the count of those withheld.
TEST(LuaReportBudget, AForgottenPlaceWritesItsNextReportInFull)
{
    Tovan2::LogCapture capture;
    Tovan2::LuaState host;
    lua_State* L = host.getInterpreter();
    const std::string code = "function frame(n)\n  tovan.logFault('fault ' .. n)\nend";
    luaL_loadbuffer(L, code.data(), code.size(), "=forget");
    host.pcall(0);
    const auto frame = [&](int n)
    {
        Tovan2::logFrameBegins(16);
        lua_getglobal(L, "frame");
        lua_pushinteger(L, n);
        host.pcall(1);
    };
    frame(1);
    frame(2);
    frame(3);
    host.reports().forgetPlaces();
    frame(4);
    frame(5);
    EXPECT_EQ(capture.takeLines(),
              (std::vector<std::string>{"Error: fault 1",
                                        "Error: forget:2: 2 more reports of a script from here, not written",
                                        "Error: fault 4"}));
}

TEST(LuaReportBudget, AnErrorEveryNewObjectMeetsIsWrittenOnceThenCounted)
{
    // Each frame a new table whose method fails on its first call, as a new sprite's "onTick".
    const ReportBudgetRun run = runReportFrames(
        "objects",
        "local Thing = {}\nfunction Thing.tick(self)\n  error('cannot tick ' .. self.n)\nend\n"
        "function frame(n)\n  local thing = setmetatable({n = n}, {__index = Thing})\n  thing:tick()\nend",
        3000);
    int tracebacks = 0;
    for (const std::string& line : run.lines)
        tracebacks += line.rfind("Error: a Lua error:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(tracebacks, 1);
    EXPECT_EQ(countedFrom(run, "objects:3 \\(called from objects:7\\)"), 2999);
    EXPECT_LT(run.bytes, 64u * 1024);
}

TEST(LuaReportBudget, ManyPlacesStayWithinTheMinutesBytes)
{
    // A new chunk a frame, each failing at its own place: 3000 places in 48 s.
    const ReportBudgetRun run = runReportFrames(
        "places", "function frame(n)\n  loadstring('error(\"place ' .. n .. '\")', 'chunk' .. n)()\nend",
        3000);
    EXPECT_LT(run.bytes, 2u * 64 * 1024);
    int written = 0;
    int overflow = 0;
    const std::regex counted("Error: scripts: ([0-9]+) more reports? not written: past the 64 KB .*");
    std::smatch match;
    for (const std::string& line : run.lines)
    {
        written += line.rfind("Error: a Lua error:", 0) == 0 ? 1 : 0;
        if (std::regex_match(line, match, counted))
            overflow += std::stoi(match[1]);
    }
    EXPECT_GT(written, 10);
    EXPECT_EQ(written + overflow, 3000);
    // The minute's bytes spent is told once, as it happens.
    EXPECT_EQ(std::count_if(
                  run.lines.begin(), run.lines.end(),
                  [](const std::string& line) {
                      return line.rfind("Error: scripts: the 64 KB of scripts' reports a minute are spent;",
                                        0) == 0;
                  }),
              1);
}

// The minute starts again: a minute filled by a thousand places does not silence the next one, and
// the counts of places forgotten while it was full are told in a later minute, not lost.
TEST(LuaReportBudget, AfterAFullMinuteANewFaultIsWrittenWholeAndCountsAreKept)
{
    Tovan2::LogCapture capture;
    std::vector<std::string> lines;
    {
        Tovan2::LuaState host;
        lua_State* L = host.getInterpreter();
        // Each frame a place of its own (a chunk made for it) and one place that fails every frame.
        const std::string code =
            "function frame(n)\n  loadstring('tovan.logFault(string.rep(\"x\", 100) .. ' .. n .. ')', "
            "'place' .. n)()\n  tovan.logFault('again ' .. n)\nend\nfunction fresh()\n  "
            "tovan.logFault('fresh fault')\nend";
        luaL_loadbuffer(L, code.data(), code.size(), "=full");
        host.pcall(0);
        for (int frame = 1; frame <= 1000; ++frame)
        {
            Tovan2::logFrameBegins(16);
            lua_getglobal(L, "frame");
            lua_pushinteger(L, frame);
            host.pcall(1);
        }
        // Forgotten while the minute is full: its count cannot be told yet.
        host.reports().forgetPlaces();
        Tovan2::logFrameBegins(96000 - 16000);
        lua_getglobal(L, "fresh");
        host.pcall(0);
        lines = capture.takeLines();
    }
    const auto has = [&lines](const std::string& text)
    { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(has("Error: fresh fault"));
    EXPECT_TRUE(has("Error: full:3: 999 more reports of a script from here, not written"));
}

} // namespace
