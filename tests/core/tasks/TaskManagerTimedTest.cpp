/*
 * Checks the frame loop on a clock that moves only when a test advances it or the manager sleeps
 * on it, so the expected times are exact. A frame is one runFrame call: it takes a new clock
 * reading, the timed manager sleeps out what is left of the frame time, and the tasks get the
 * elapsed milliseconds limited to 0 to 100. The table covers sleeping and stepping, and the tests
 * after it cover clocks that run behind and the untimed manager. The last group checks the
 * statistics, which record the unlimited frame length over windows of one second.
 */
#include "engine/core/tasks/TaskManagerTimed.h"

#include "tests/core/tasks/TaskTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Tovan2
{
namespace
{

// One row of the frame table: the gaps go in, the sleeps and steps are expected back. There is one
// step for each gap, but a sleep only for a frame that had time left.
struct FrameCase
{
    const char* name;
    // Empty means setMaxFps is not called at all, unlike 0, which is passed on and must leave the
    // default of 16 ms.
    std::optional<int32_t> maxFps;
    // Milliseconds by which each sleep runs longer than asked.
    uint32_t oversleep;
    std::vector<uint64_t> gaps; // time that passes before each frame's clock reading
    std::vector<uint32_t> sleeps;
    std::vector<int32_t> steps;
    // Whole milliseconds, 1000 divided by the rate and cut: 30 gives 33, 60 gives 16, and 2000
    // gives 0, which means no limit.
    int64_t frameTime;
};

// Lets a failing test print the row's name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const FrameCase& c)
{
    return out << c.name;
}

class TimedFrames : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(TimedFrames, SleepsOutTheFrameAndCapsTheStep)
{
    const FrameCase& c = GetParam();
    // The manager takes its first reading when it is built, so the clock has to be set before
    // that.
    SteppedClock clock(5000);
    clock.oversleep = c.oversleep;
    std::string log;
    RecordingTask task("t", log);
    TaskManagerTimed manager(&clock);
    if (c.maxFps)
        manager.setMaxFps(*c.maxFps);
    EXPECT_EQ(manager.getFrameTime(), c.frameTime);

    manager.addTask(&task);
    for (uint64_t gap : c.gaps)
    {
        // The time passes before the frame begins, so the frame finds it already elapsed and
        // sleeps only for the rest.
        clock.now += gap;
        manager.runFrame();
    }
    EXPECT_EQ(clock.sleeps, c.sleeps);
    EXPECT_EQ(task.steps, c.steps);
    EXPECT_EQ(manager.getFrameCounter(), c.gaps.size());
}

// In Sequence the gaps 3, 20, 2000, 0 and 15 leave 13, nothing, nothing, 16 and 1 to sleep; the
// steps are 16, 20, 100 by the cap, 16 and 16. With oversleep, 3 + 13 + 2 gives a step of 18.
INSTANTIATE_TEST_SUITE_P(
    TaskManagerTimed, TimedFrames,
    ::testing::Values(
        FrameCase{"FastFrameSleepsTheRest", std::nullopt, 0, {3}, {13}, {16}, 16},
        FrameCase{"FrameOfExactlyTheFrameTime", std::nullopt, 0, {16}, {}, {16}, 16},
        FrameCase{"SlowFrameDoesNotSleep", std::nullopt, 0, {40}, {}, {40}, 16},
        FrameCase{"ZeroLengthFrameSleepsWholeFrame", std::nullopt, 0, {0}, {16}, {16}, 16},
        FrameCase{"OversleepReachesTheTasks", std::nullopt, 2, {3}, {13}, {18}, 16},
        FrameCase{"StepOfExactly100", std::nullopt, 0, {100}, {}, {100}, 16},
        FrameCase{"StepCappedAt100", std::nullopt, 0, {101}, {}, {100}, 16},
        FrameCase{"TwoSecondStallGives100", std::nullopt, 0, {2000}, {}, {100}, 16},
        FrameCase{"Sequence", std::nullopt, 0, {3, 20, 2000, 0, 15}, {13, 16, 1}, {16, 20, 100, 16, 16}, 16},
        FrameCase{"MaxFps30", 30, 0, {0, 10}, {33, 23}, {33, 33}, 33},
        FrameCase{"MaxFps60Truncates", 60, 0, {5}, {11}, {16}, 16},
        FrameCase{"MaxFps1000", 1000, 0, {0}, {1}, {1}, 1},
        FrameCase{"MaxFpsAbove1000NoLimit", 2000, 0, {0, 0}, {}, {0, 0}, 0},
        FrameCase{"MaxFpsZeroKeepsDefault", 0, 0, {4}, {12}, {16}, 16},
        FrameCase{"MaxFpsNegativeKeepsDefault", -30, 0, {4}, {12}, {16}, 16}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(TaskManagerTimed, StallIsRecordedAsLongestFrameWhileTheStepIsCapped)
{
    SteppedClock clock(5000);
    std::string log;
    RecordingTask task("t", log);
    TaskManagerTimed manager(&clock);
    int64_t longestSeen = 0;
    // Read from inside the update, because by the time runFrame returns the 2000 ms have closed
    // the window and cleared the value.
    task.onUpdate = [&](int32_t) { longestSeen = manager.getLongestFrame(); };
    manager.addTask(&task);

    clock.now += 2000;
    manager.runFrame();
    EXPECT_EQ(task.steps, std::vector<int32_t>{100});
    EXPECT_EQ(longestSeen, 2000);
    // The stall closed the statistics window, which starts over.
    EXPECT_EQ(manager.getLongestFrame(), TaskManager::NO_LONGEST_FRAME);
}

TEST(TaskManagerTimed, ClockBehindThePreviousReadingGivesZeroStepAndAtMostOneFrameOfSleep)
{
    SteppedClock clock(5000);
    std::string log;
    RecordingTask task("t", log);
    TaskManagerTimed manager(&clock);
    manager.addTask(&task);

    // Puts the previous reading 1000 ms ahead of the clock. Taken as it is, the difference of
    // −1000 would ask for 1016 ms of sleep, so the sleep is held to one frame. tick is called
    // directly, since runFrame would overwrite the previous reading with the current one.
    manager.setPreviousTime(6000);
    manager.tick();
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{16});
    EXPECT_EQ(task.steps, std::vector<int32_t>{0});
}

TEST(TaskManager, UntimedTickNeverSleepsAndClampsTheStep)
{
    SteppedClock clock(5000);
    std::string log;
    RecordingTask task("t", log);
    TaskManager manager(&clock);
    manager.addTask(&task);

    for (uint64_t gap : {3u, 2000u})
    {
        clock.now += gap;
        manager.runFrame();
    }
    // A previous reading 50 ms ahead must give a step of 0, not −50.
    manager.setPreviousTime(manager.getCurrentTime() + 50);
    manager.tick();
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(task.steps, (std::vector<int32_t>{3, 100, 0}));
}

TEST(TaskManager, RunFrameMovesTheCurrentReadingToPrevious)
{
    SteppedClock clock(700);
    TaskManager manager(&clock);
    EXPECT_EQ(manager.getCurrentTime(), 700u);
    clock.now = 725;
    manager.runFrame();
    EXPECT_EQ(manager.getPreviousTime(), 700u);
    EXPECT_EQ(manager.getCurrentTime(), 725u);
}

// Frame statistics -----------------------------------------------------------------------------

void runFrames(SteppedClock& clock, TaskManager& manager, int count, uint64_t gap)
{
    // Gaps above the default frame time of 16 ms leave nothing to sleep, so each frame then lasts
    // exactly the gap.
    for (int i = 0; i < count; ++i)
    {
        clock.now += gap;
        manager.runFrame();
    }
}

TEST(TaskManagerStatistics, AverageOverOneSecondOf20msFramesThenMinMaxStartOver)
{
    SteppedClock clock(123456);
    TaskManagerTimed manager(&clock);
    // −1 stands for no average yet.
    EXPECT_EQ(manager.getAverageFrameTime(), -1.0f);
    EXPECT_EQ(manager.getShortestFrame(), TaskManager::NO_SHORTEST_FRAME);
    EXPECT_EQ(manager.getLongestFrame(), TaskManager::NO_LONGEST_FRAME);

    // 49 frames of 20 ms make 980 ms, just short of a window; the fiftieth reaches 1000 and closes
    // it.
    runFrames(clock, manager, 49, 20);
    EXPECT_EQ(manager.getAverageFrameTime(), -1.0f);
    EXPECT_EQ(manager.getShortestFrame(), 20);
    EXPECT_EQ(manager.getLongestFrame(), 20);

    runFrames(clock, manager, 1, 20);
    EXPECT_FLOAT_EQ(manager.getAverageFrameTime(), 20.0f);
    EXPECT_EQ(manager.getShortestFrame(), TaskManager::NO_SHORTEST_FRAME);
    EXPECT_EQ(manager.getLongestFrame(), TaskManager::NO_LONGEST_FRAME);

    // The next window measures afresh: 25 ms frames.
    runFrames(clock, manager, 39, 25);
    // 39 × 25 is 975 ms, so the average of the finished window still stands while the shortest
    // frame already belongs to the new one.
    EXPECT_FLOAT_EQ(manager.getAverageFrameTime(), 20.0f);
    EXPECT_EQ(manager.getShortestFrame(), 25);
    runFrames(clock, manager, 1, 25);
    EXPECT_FLOAT_EQ(manager.getAverageFrameTime(), 25.0f);
}

TEST(TaskManagerStatistics, MixedFramesRecordShortestAndLongest)
{
    SteppedClock clock(0);
    TaskManagerTimed manager(&clock);
    // With the 3 ms frame slept out to 16, these add up to 136 ms, so no window closes and clears
    // the extremes.
    for (uint64_t gap : {30u, 3u, 70u, 20u})
    {
        clock.now += gap;
        manager.runFrame();
    }
    // The 3 ms frame was slept out to the frame time.
    EXPECT_EQ(manager.getShortestFrame(), 16);
    EXPECT_EQ(manager.getLongestFrame(), 70);
}

// The first window starts at construction, whatever the clock's origin: its first frames never
// close a window that counted nothing.
TEST(TaskManagerStatistics, FirstWindowNeverDividesByZero)
{
    // If the window were measured from zero instead of from construction, the later origins would
    // look a second old after one frame.
    for (uint64_t origin : {0ull, 999ull, 1000ull, 86400000ull})
    {
        SteppedClock clock(origin);
        TaskManagerTimed manager(&clock);
        runFrames(clock, manager, 1, 20);
        EXPECT_EQ(manager.getAverageFrameTime(), -1.0f) << "origin " << origin;
    }
}

TEST(TaskManagerStatistics, StallAfterResetAveragesOverTheFramesItCounted)
{
    SteppedClock clock(5000);
    TaskManagerTimed manager(&clock);
    runFrames(clock, manager, 10, 20);
    // Leaves a window with no frames in it. The single stall then closes it by itself: 1500 ms
    // over one frame, by its real length and not the step capped at 100.
    manager.resetStatistics();
    runFrames(clock, manager, 1, 1500);
    const float average = manager.getAverageFrameTime();
    EXPECT_TRUE(std::isfinite(average));
    EXPECT_FLOAT_EQ(average, 1500.0f);
}

TEST(TaskManagerStatistics, ResetStartsTheWindowAtTheCurrentTime)
{
    SteppedClock clock(5000);
    TaskManagerTimed manager(&clock);
    runFrames(clock, manager, 50, 20);
    ASSERT_FLOAT_EQ(manager.getAverageFrameTime(), 20.0f);

    runFrames(clock, manager, 10, 20);
    manager.resetStatistics();
    // The reset also discards the average of the window already finished.
    EXPECT_EQ(manager.getAverageFrameTime(), -1.0f);
    // A window from the reset on: 40 frames of 25 ms, not counting the 10 before the reset.
    runFrames(clock, manager, 39, 25);
    // Had the 200 ms before the reset counted, 32 of these frames would have filled the second
    // already.
    EXPECT_EQ(manager.getAverageFrameTime(), -1.0f);
    runFrames(clock, manager, 1, 25);
    EXPECT_FLOAT_EQ(manager.getAverageFrameTime(), 25.0f);
}

} // namespace
} // namespace Tovan2
