// Every call into the scripts runs under a time budget and the scripts' memory under a cap: an
// endless loop, however a script wraps it, is stopped with one report naming its script and line,
// a table grown without end meets "not enough memory", and the host goes on with its next call.
#include "engine/core/lua/LuaWatchdog.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/system/LogCapture.h"
#include "engine/core/system/ModalWait.h"
#include "engine/core/tasks/iTaskClock.h"
#include "tests/core/lua/LuaChunkReports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{

// A clock that moves on by a millisecond each time it is read, so a loop meets its budget after a
// number of hooks and no test spins for real time.
class CallBudgetTickingClock : public Tovan2::iTaskClock
{
public:
    uint64_t timeMs() override { return now++; }
    void sleepMs(uint32_t ms) override { now += ms; }
    uint64_t now = 1000;
};

class CallBudgetTest : public LuaTesting::LuaChunkReportsTest
{
protected:
    void SetUp() override
    {
        LuaChunkReportsTest::SetUp();
        host.callBudget().setClock(&clock);
        host.callBudget().setBudgetMs(50);
    }
    void TearDown() override
    {
        host.callBudget().setClock(nullptr);
        LuaChunkReportsTest::TearDown();
    }

    CallBudgetTickingClock clock;
};

struct EndlessRow
{
    const char* name;
    const char* code;
    // Where the report says the call was stopped.
    const char* stoppedAt;
};

const EndlessRow kEndlessRows[] = {
    {"APlainLoop", "local n = 0\nwhile true do n = n + 1 end", "loop:2:"},
    {"ALoopInAFunction", "local function spin()\n  while true do end\nend\nspin()", "loop:2:"},
    // The script's own pcall catches the stop, but it is raised again at once outside it.
    {"ALoopUnderTheScriptsPcall", "while true do\n  pcall(function() while true do end end)\nend", "loop:2:"},
    {"ALoopInACoroutine",
     "local co = coroutine.create(function()\n  while true do end\nend)\nwhile true do coroutine.resume(co) "
     "end",
     "loop:2:"},
    {"ALoopInAWrappedCoroutine", "local step = coroutine.wrap(function()\n  while true do end\nend)\nstep()",
     "loop:2:"},
    {"ALoopInAMetamethod",
     "local t = setmetatable({}, {__index = function()\n  while true do end\nend})\nreturn t.x", "loop:2:"},
};

class CallBudgetEndless : public CallBudgetTest, public testing::WithParamInterface<EndlessRow>
{
};

TEST_P(CallBudgetEndless, IsStoppedWithOneReportNamingItsLineAndTheNextCallRuns)
{
    const EndlessRow& row = GetParam();
    EXPECT_TRUE(runChunk("loop", row.code).isNil());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(std::string(row.stoppedAt) +
                              " this call into the scripts ran longer than its budget of 50 ms"),
              std::string::npos)
        << reports[0];
    // The next call is timed from its own start: a long one that ends in time is not stopped.
    host.callBudget().setBudgetMs(100000);
    EXPECT_EQ(runChunk("next", "local n = 0\nfor i = 1, 200000 do n = n + 1 end\nreturn n").toNumber(),
              200000);
    EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, CallBudgetEndless, testing::ValuesIn(kEndlessRows),
                         [](const testing::TestParamInfo<EndlessRow>& info)
                         { return std::string(info.param.name); });

// As the game runs: on the system's clock, where the main interpreter carries no hook until the
// watch sees a call run long.
class CallBudgetOnTheSystemClock : public CallBudgetTest, public testing::WithParamInterface<EndlessRow>
{
protected:
    void SetUp() override
    {
        CallBudgetTest::SetUp();
        host.callBudget().setClock(nullptr);
        host.callBudget().setBudgetMs(100);
    }
    bool mainHooked() { return lua_gethookmask(L) != 0; }
};

TEST_P(CallBudgetOnTheSystemClock, IsStoppedWithOneReportAndTheHookRestsAfter)
{
    const EndlessRow& row = GetParam();
    const bool watched = Tovan2::LuaWatchdog::isAvailable();
    EXPECT_EQ(runChunk("short", "return 1 + 1").toNumber(), 2);
    EXPECT_NE(mainHooked(), watched);
    EXPECT_TRUE(runChunk("loop", row.code).isNil());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(std::string(row.stoppedAt) +
                              " this call into the scripts ran longer than its budget of 100 ms"),
              std::string::npos)
        << reports[0];
    EXPECT_NE(mainHooked(), watched);
    // A call the watch sees run a while but that ends within its budget is not stopped.
    host.callBudget().setBudgetMs(100000);
    EXPECT_EQ(runChunk("long", "local t = os.clock() + 0.06\nwhile os.clock() < t do end\nreturn 'done'")
                  .asStdString(),
              "done");
    EXPECT_TRUE(reports.empty());
    EXPECT_NE(mainHooked(), watched);
}

INSTANTIATE_TEST_SUITE_P(Rows, CallBudgetOnTheSystemClock, testing::ValuesIn(kEndlessRows),
                         [](const testing::TestParamInfo<EndlessRow>& info)
                         { return std::string(info.param.name); });

TEST_F(CallBudgetTest, OnTheSystemClockTheEnginesModalWaitIsNotTheScripts)
{
    host.callBudget().setClock(nullptr);
    host.callBudget().setBudgetMs(100);
    // The player takes longer than the budget over the engine's message box, twice.
    Tovan2::bindFunction(host.getEngineTable(), "waitForPlayer",
                         []()
                         {
                             Tovan2::ModalWait wait;
                             Tovan2::iTaskClock::system().sleepMs(150);
                         });
    EXPECT_EQ(runChunk("modal", "local n = 0\nfor i = 1, 2 do\n  tovan.waitForPlayer()\n  for j = 1, 5000 do "
                                "n = n + 1 end\nend\nreturn n")
                  .toNumber(),
              10000);
    EXPECT_TRUE(reports.empty());
}

// A callback that loops every time it runs (a level's "onTick", or one made anew for every patient)
// would hold every frame for the whole budget: once stopped, the engine calls no closure of that
// script function again, and each later call fails at once.
TEST_F(CallBudgetTest, AFunctionStoppedOnceIsNotCalledAgain)
{
    runChunk("define", "calls = 0\nfunction makeSpinner()\n  return function()\n    calls = calls + 1\n"
                       "    while true do end\n  end\nend\nfunction fine() return 'fine' end");
    Tovan2::LogCapture capture;
    testing::internal::CaptureStdout();
    std::vector<Tovan2::LuaVar> spinners;
    for (int i = 0; i < 3; ++i)
        spinners.push_back(host.getGlobal("makeSpinner").callFirst());
    for (const Tovan2::LuaVar& spinner : spinners)
        EXPECT_TRUE(spinner.call().isNil());
    const uint64_t clockAfterStop = clock.now;
    for (int call = 0; call < 1000; ++call)
        spinners[call % 3].call();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(host.getGlobal("calls").toNumber(), 1);
    // No later call ran a single hook.
    EXPECT_EQ(clock.now, clockAfterStop);
    std::vector<std::string> stops;
    for (const std::string& line : capture.takeLines())
        if (line.rfind("Error: a Lua error:", 0) == 0 &&
            line.find("define:5: this call into the scripts ran longer than its budget") != std::string::npos)
            stops.push_back(line);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].find("not called again"), std::string::npos) << stops[0];
    EXPECT_NE(stops[1].find("the function is not called again"), std::string::npos) << stops[1];
    EXPECT_EQ(host.getGlobal("fine").callFirst().asStdString(), "fine");
}

TEST_F(CallBudgetTest, TheTimeOfTheEnginesModalWaitIsNotTheScripts)
{
    // The message box holds the program for 10 s; the script's own work is short.
    Tovan2::bindFunction(host.getEngineTable(), "waitForPlayer",
                         [this]()
                         {
                             Tovan2::ModalWait wait;
                             clock.now += 10000;
                         });
    EXPECT_EQ(runChunk("modal", "local n = 0\nfor i = 1, 3 do\n  for j = 1, 5000 do n = n + 1 end\n  "
                                "tovan.waitForPlayer()\nend\nreturn n")
                  .toNumber(),
              15000);
    EXPECT_TRUE(reports.empty());
    // The same wait made by a script's own function counts.
    Tovan2::bindFunction(host.getEngineTable(), "sleepLong", [this]() { clock.now += 10000; });
    EXPECT_TRUE(runChunk("slept", "local n = 0\nfor i = 1, 3 do\n  for j = 1, 5000 do n = n + 1 end\n  "
                                  "tovan.sleepLong()\nend\nreturn n")
                    .isNil());
    ASSERT_EQ(reports.size(), 1u);
}

// On the ticking clock the hook is always set; on the system's clock the allocator sets it.
TEST_F(CallBudgetTest, ATableGrownWithoutEndMeetsTheCapAndTheHeapComesBack)
{
    host.callBudget().setBudgetMs(1000000);
    host.heap().setCapBytes(size_t(8) << 20);
    for (const bool systemClock : {false, true})
    {
        SCOPED_TRACE(systemClock ? "the system's clock" : "the ticking clock");
        host.callBudget().setClock(systemClock ? nullptr : &clock);
        // A chunk of its own each time: the reports of one place are written once.
        const std::string chunk = systemClock ? "growOnTheSystemClock" : "grow";
        EXPECT_TRUE(runChunk(chunk, "local t = {}\nwhile true do t[#t + 1] = {} end").isNil());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(
            reports[0].find(chunk + ":2: not enough memory: the scripts' memory is past its cap of 8 MB"),
            std::string::npos)
            << reports[0];
        host.collectGarbage();
        EXPECT_LT(host.heap().usedBytes(), size_t(2) << 20);
        EXPECT_LE(host.heap().peakBytes(), host.heap().hardLimitBytes());
        EXPECT_EQ(runChunk("after", "local t = {}\nfor i = 1, 1000 do t[i] = {} end\nreturn #t").toNumber(),
                  1000);
    }
}

TEST_F(CallBudgetTest, OneHugeAllocationIsRefusedAtTheHardLimit)
{
    host.heap().setCapBytes(size_t(8) << 20);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(host.doString("return #string.rep('x', 64 * 1024 * 1024)").isNil());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("not enough memory"), std::string::npos);
    EXPECT_LE(host.heap().peakBytes(), host.heap().hardLimitBytes());
    EXPECT_EQ(host.doString("return 1 + 1").toNumber(), 2);
}

TEST_F(CallBudgetTest, ANativeFunctionOutOfMemoryIsTheScriptsErrorNotTheProgramsEnd)
{
    Tovan2::bindFunction(host.getEngineTable(), "exhaust", []() -> int { throw std::bad_alloc(); });
    EXPECT_EQ(runChunk("native", "local r = tovan.exhaust()\nreturn r == nil and 'went on'").asStdString(),
              "went on");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not enough memory"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("native:1"), std::string::npos) << reports[0];
}

// Past the cap, the hook first collects: what the scripts still hold is all that counts.
TEST_F(CallBudgetTest, PastTheCapAFullCollectionComesFirst)
{
    host.callBudget().setBudgetMs(1000000);
    host.heap().setCapBytes(size_t(24) << 20);
    for (const bool systemClock : {false, true})
    {
        SCOPED_TRACE(systemClock ? "the system's clock" : "the ticking clock");
        host.callBudget().setClock(systemClock ? nullptr : &clock);
        // 10 MB kept, and garbage made many times the cap over, the collector left to wait long
        // enough that the heap passes the cap before it runs.
        EXPECT_EQ(runChunk("garbage", "collectgarbage('setpause', 400)\nlocal keep = {}\nfor i = 1, 10240 do "
                                      "keep[i] = string.rep('k', 1000) .. i "
                                      "end\nfor i = 1, 400000 do local g = {i, i, i, i} end\nreturn #keep")
                      .toNumber(),
                  10240);
        EXPECT_TRUE(reports.empty()) << reports[0];
        EXPECT_LE(host.heap().peakBytes(), host.heap().hardLimitBytes());
    }
}

// A native function that calls back into a script that loops: the stop is met in the inner call
// and raised again in the outer one; the two are one report.
TEST_F(CallBudgetTest, ANativeFunctionCallingBackIntoALoopGivesOneReport)
{
    Tovan2::bindFunction(host.getEngineTable(), "callBack", [](Tovan2::LuaVar function) { function.call(); });
    EXPECT_TRUE(
        runChunk("back", "tovan.callBack(function()\n  while true do end\nend)\nreturn 'went on'").isNil());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("back:2: this call into the scripts ran longer than its budget of 50 ms"),
              std::string::npos)
        << reports[0];
}

// A clock moved on only by what the scripts spend.
class SpendingClock : public Tovan2::iTaskClock
{
public:
    uint64_t timeMs() override { return now; }
    void sleepMs(uint32_t ms) override { now += ms; }
    uint64_t now = 1000;
};

struct FrameRow
{
    const char* name;
    // Each frame calls "frame", and "other" when there is one; tovan.spend(ms) stands for processor time
    // spent.
    const char* code;
    // The fault line's start, or "" for none.
    const char* fault;
};

const FrameRow kFrameRows[] = {
    {"OneSlowCallEveryFrame", "function frame()\n  tovan.spend(400)\nend",
     "Error: frames:1: the scripts took 400 ms of processor time in each of 3 frames running, past the bound "
     "of "
     "250 ms a frame; the heaviest call, of the function defined here, took 400 ms"},
    // Each call within any budget, together past the bound: the heaviest is named.
    {"TwoCallsEveryFrame",
     "function frame()\n  tovan.spend(100)\nend\nfunction other()\n  tovan.spend(180)\nend",
     "Error: frames:4: the scripts took 280 ms of processor time in each of 3 frames running, past the bound "
     "of "
     "250 ms a frame; the heaviest call, of the function defined here, took 180 ms"},
    {"UnderTheBound", "function frame()\n  tovan.spend(200)\nend", ""},
    // Slow now and then, never several frames running.
    {"SlowEveryOtherFrame",
     "local n = 0\nfunction frame()\n  n = n + 1\n  tovan.spend(n % 2 == 0 and 400 or 10)\nend", ""},
    // Two slow frames, a fast one, two slow ones, ...: never three running.
    {"TwoSlowFramesBetweenFastOnes",
     "local n = 0\nfunction frame()\n  n = n + 1\n  tovan.spend(n % 3 == 0 and 10 or 400)\nend", ""},
};

class CallBudgetFrames : public CallBudgetTest, public testing::WithParamInterface<FrameRow>
{
};

TEST_P(CallBudgetFrames, ScriptsPastTheFrameBoundForSeveralFramesAreNamedOnce)
{
    const FrameRow& row = GetParam();
    SpendingClock spending;
    host.callBudget().setClock(&spending);
    host.callBudget().setBudgetMs(100000);
    Tovan2::bindFunction(host.getEngineTable(), "spend", [&spending](int ms) { spending.now += ms; });
    Tovan2::LogCapture capture;
    luaL_loadbuffer(L, row.code, std::strlen(row.code), "=frames");
    host.pcall(0);
    for (int frame = 0; frame < 12; ++frame)
    {
        host.callBudget().frameBegins();
        host.getGlobal("frame").call();
        Tovan2::LuaVar other = host.getGlobal("other");
        if (other.isFunction())
            other.call();
    }
    host.callBudget().setClock(&clock);
    std::vector<std::string> faults;
    for (const std::string& line : capture.takeLines())
        if (line.find("frames running") != std::string::npos)
            faults.push_back(line);
    if (std::string(row.fault).empty())
    {
        EXPECT_TRUE(faults.empty()) << faults[0];
        return;
    }
    // Told once however long it goes on (later ones are counted by the report budget).
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind(row.fault, 0), 0u) << faults[0];
}

// Once named, the slow function's calls are given the frame's bound: the next one that keeps taking
// that long is stopped there and not called again, and the frames after it spend nothing.
TEST_F(CallBudgetTest, AFunctionNamedForSlowFramesIsGivenTheFrameBound)
{
    SpendingClock spending;
    host.callBudget().setClock(&spending);
    host.callBudget().setBudgetMs(100000);
    Tovan2::bindFunction(host.getEngineTable(), "spend", [&spending](int ms) { spending.now += ms; });
    Tovan2::LogCapture capture;
    const std::string code = "function frame()\n  for i = 1, 1500 do tovan.spend(1) end\nend";
    luaL_loadbuffer(L, code.data(), code.size(), "=slow");
    host.pcall(0);
    std::vector<uint64_t> spent;
    for (int frame = 0; frame < 8; ++frame)
    {
        host.callBudget().frameBegins();
        const uint64_t before = spending.now;
        host.getGlobal("frame").call();
        spent.push_back(spending.now - before);
    }
    host.callBudget().setClock(&clock);
    const std::vector<std::string> lines = capture.takeLines();
    int named = 0;
    int stopped = 0;
    for (const std::string& line : lines)
    {
        named += line.find("frames running") != std::string::npos &&
                         line.find("; its calls are given 250 ms from now on") != std::string::npos
                     ? 1
                     : 0;
        stopped +=
            line.find("ran longer than its budget of 250 ms and was stopped |") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(named, 1) << testing::PrintToString(lines);
    EXPECT_EQ(stopped, 1) << testing::PrintToString(lines);
    // Three frames to be named, the fourth stopped short of its 1500 ms, then none.
    EXPECT_EQ(spent[0], 1500u);
    EXPECT_LT(spent[4], 1000u);
    EXPECT_EQ(spent[5], 0u);
    EXPECT_EQ(spent[7], 0u);
}

// Objects whose per-frame calls each stay well within a call's budget but together pass the frame's
// bound: once a frame was slow, each frame gives turns while its calls have taken less than the
// bound, every object is called again within a round, a call that is not a turn is never deferred,
// and once the load is gone every object is called every frame again.
TEST_F(CallBudgetTest, PerFrameCallsShareTheFrameBoundInTurns)
{
    SpendingClock spending;
    host.callBudget().setClock(&spending);
    host.callBudget().setBudgetMs(100000);
    Tovan2::bindFunction(host.getEngineTable(), "spend", [&spending](int ms) { spending.now += ms; });
    const std::string code = "cost = 30\ncalls = {}\nfunction object(i)\n  calls[i] = (calls[i] or 0) + 1\n"
                             "  for k = 1, cost do tovan.spend(1) end\nend\nevents = 0\n"
                             "function event() events = events + 1 end";
    luaL_loadbuffer(L, code.data(), code.size(), "=turns");
    host.pcall(0);
    constexpr int kObjects = 40;
    std::vector<Tovan2::ScriptTurn> turns(kObjects);
    auto frame = [&]
    {
        host.callBudget().frameBegins();
        const uint64_t before = spending.now;
        for (int i = 1; i <= kObjects; ++i)
            if (host.callBudget().takeTurn(turns[i - 1]))
                host.getGlobal("object").call(i);
        host.getGlobal("event").call();
        return spending.now - before;
    };
    auto callsOf = [&](int i)
    { return host.doString("return calls[" + std::to_string(i) + "] or 0").toInt(); };
    Tovan2::LogCapture capture;
    EXPECT_GT(frame(), uint64_t(Tovan2::LuaCallBudget::kFrameBoundMs));
    // 1200 ms of calls a frame: a round is about five frames at the bound.
    for (int n = 1; n < 12; ++n)
        EXPECT_LE(frame(), uint64_t(Tovan2::LuaCallBudget::kFrameBoundMs + 30)) << "frame " << n;
    EXPECT_TRUE(host.callBudget().isRationing());
    std::vector<int> before;
    for (int i = 1; i <= kObjects; ++i)
        before.push_back(callsOf(i));
    for (int n = 0; n < 12; ++n)
        frame();
    for (int i = 1; i <= kObjects; ++i)
    {
        EXPECT_GE(before[i - 1], 1) << "object " << i;
        EXPECT_GE(callsOf(i), before[i - 1] + 2) << "object " << i << " starved";
    }
    EXPECT_EQ(host.doString("return events").toInt(), 24);
    // The load gone: after a frame or two every object is called every frame.
    host.doString("cost = 0");
    for (int n = 0; n < 4; ++n)
        frame();
    EXPECT_FALSE(host.callBudget().isRationing());
    const int was = callsOf(kObjects);
    frame();
    EXPECT_EQ(callsOf(kObjects), was + 1);
    host.callBudget().setClock(&clock);
    int named = 0;
    for (const std::string& line : capture.takeLines())
        named +=
            line.find("turns:3: the scripts' calls of one frame together are past the frame's bound of 250 "
                      "ms") != std::string::npos
                ? 1
                : 0;
    EXPECT_EQ(named, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, CallBudgetFrames, testing::ValuesIn(kFrameRows),
                         [](const testing::TestParamInfo<FrameRow>& info)
                         { return std::string(info.param.name); });

// The last resort, for what no stop reaches (here a native function that never returns): the
// program ends with one line naming the script line the call is at and where the call began.
TEST(CallBudgetLastResort, ACallNoStopReachesEndsTheProgramWithOneLine)
{
    if (!Tovan2::LuaWatchdog::isAvailable())
        GTEST_SKIP() << "no watch in this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Tovan2::LuaState host;
            host.callBudget().setBudgetMs(100);
            Tovan2::bindFunction(host.getEngineTable(), "spin",
                                 []()
                                 {
                                     for (volatile unsigned i = 0;; i = i + 1)
                                     {
                                     }
                                 });
            // Once the watch has set the hook, it has seen where the call began.
            lua_State* state = host.getInterpreter();
            Tovan2::bindFunction(host.getEngineTable(), "hooked",
                                 [state]() { return lua_gethookmask(state) != 0; });
            const std::string code =
                "local n = 0\nwhile not tovan.hooked() do n = n + 1 end\nfor i = 1, 10000 do n = "
                "n + i end\ntovan.spin()";
            luaL_loadbuffer(host.getInterpreter(), code.data(), code.size(), "=stuck");
            host.pcall(0);
            std::exit(0);
        },
        testing::ExitedWithCode(Tovan2::LuaCallBudget::kBackstopExitStatus),
        "Error: stuck:4: this call into the scripts has run [0-9]+ ms, far past its budget of 100 ms, and no "
        "stop "
        "took effect; the program ends \\(the call began in stuck\\)");
}

} // namespace
