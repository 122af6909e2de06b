// The level's clock on its own: the duration's limits, the run-out frame, the stopped and the
// inactive clock, and nested pauses.
#include "game/level/LevelClock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{

// Drives a LevelClock by hand, with no level or frame loop around it. Time goes in through advance
// as milliseconds and a speed, and the tests read back the elapsed time, the run-out state and the
// pause count. Each test makes its own clocks, so nothing carries over.
TEST(LevelClockAloneTest, RunsOutOnTheFrameThatReachesTheDuration)
{
    LevelClock clock;
    clock.setLevelDuration(1000);
    clock.advance(600, 1.0f);
    EXPECT_FALSE(clock.hasRunOut());
    // 600 + 399 = 999, one millisecond short of the duration.
    clock.advance(399, 1.0f);
    EXPECT_FALSE(clock.hasRunOut());
    // Elapsed equals the duration exactly: this frame is the last.
    clock.advance(1, 1.0f);
    EXPECT_EQ(clock.getElapsedTime(), 1000.0f);
    EXPECT_TRUE(clock.hasRunOut());
    // An inactive timer never runs out, and does not advance.
    clock.setTimerActive(false);
    EXPECT_FALSE(clock.hasRunOut());
    clock.advance(500, 1.0f);
    EXPECT_EQ(clock.getElapsedTime(), 1000.0f);
    // Restarting comes before the timer is switched on again, while the elapsed time still equals
    // the duration.
    clock.restart();
    clock.setTimerActive(true);
    EXPECT_EQ(clock.getElapsedTime(), 0.0f);
    EXPECT_FALSE(clock.hasRunOut());
}

TEST(LevelClockAloneTest, DurationIsKeptWithinOneMsAndTheLongestShift)
{
    // The given value is a long long so that four times INT_MAX arrives whole and is cut to the
    // longest shift.
    const struct
    {
        long long given;
        int kept;
    } cases[] = {
        {0, 1},
        {-5, 1},
        {1, 1},
        {90000, 90000},
        {LevelClock::LONGEST_SHIFT_MS, LevelClock::LONGEST_SHIFT_MS},
        {static_cast<long long>(INT_MAX) * 4, LevelClock::LONGEST_SHIFT_MS},
    };
    for (const auto& c : cases)
    {
        LevelClock clock;
        clock.setLevelDuration(c.given);
        EXPECT_EQ(clock.getLevelDuration(), c.kept) << c.given;
    }
}

TEST(LevelClockAloneTest, SpeedsThatCannotRunTheClockStopIt)
{
    const float speeds[] = {-1.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float speed : speeds)
    {
        LevelClock clock;
        // 100 ms at double speed make 200; the bad speed that follows must leave exactly that.
        clock.advance(100, 2.0f);
        clock.advance(100, speed);
        EXPECT_EQ(clock.getElapsedTime(), 200.0f) << speed;
    }
}

TEST(LevelClockAloneTest, PausesNest)
{
    LevelClock clock;
    // An unmatched release stays at 0. At -1, the next pause would only bring the count back to 0
    // and not hold the clock.
    clock.decPaused();
    EXPECT_EQ(clock.getPauseCounter(), 0);
    clock.incPaused();
    clock.incPaused();
    clock.decPaused();
    EXPECT_TRUE(clock.isPaused());
    clock.decPaused();
    EXPECT_FALSE(clock.isPaused());
    clock.decPaused();
    EXPECT_EQ(clock.getPauseCounter(), 0);
}

} // namespace
