// The shift's heart score: amounts added fly until they are committed, and the score never drops
// below 0.
#include "tests/support/game/LevelTest.h"

#include <vector>

namespace gametest
{
namespace
{

// Each test makes its own level and drives heartScore() with add and commit, then compares three
// values. The target takes an added amount at once. The shown value follows at once when the flag
// is true; otherwise the amount waits in the pending list until commit moves it into the shown
// value. Both calls also restart one shared change timer.
class LevelHeartScoreTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        made = makeLevel();
        ASSERT_NE(made, nullptr);
    }

    Level* made = nullptr;
};

TEST_F(LevelHeartScoreTest, AnAmountFliesUntilItIsCommitted)
{
    made->heartScore().add(5, false);
    EXPECT_EQ(made->heartScore().getScore().getTarget(), 5);
    EXPECT_EQ(made->heartScore().getScore().getShown(), 0);
    EXPECT_EQ(made->heartScore().getScore().getPending(), std::vector<int>{5});
    made->heartScore().commit(5);
    EXPECT_EQ(made->heartScore().getScore().getTarget(), 5);
    EXPECT_EQ(made->heartScore().getScore().getShown(), 5);
    EXPECT_TRUE(made->heartScore().getScore().getPending().empty());
}

TEST_F(LevelHeartScoreTest, TheScoreStopsAtZero)
{
    made->heartScore().add(3, true);
    // 3 - 10 would give -7. With the flag true both target and shown value change at once, so both
    // must stop at 0.
    made->heartScore().add(-10, true);
    EXPECT_EQ(made->heartScore().getScore().getTarget(), 0);
    EXPECT_EQ(made->heartScore().getScore().getShown(), 0);
}

TEST_F(LevelHeartScoreTest, ACommitNeverAddedStillShows)
{
    made->heartScore().add(4, false);
    // No pending entry equals 2, so the 4 stays in flight while the shown value still rises by 2.
    made->heartScore().commit(2);
    EXPECT_EQ(made->heartScore().getScore().getShown(), 2);
    EXPECT_EQ(made->heartScore().getScore().getPending(), std::vector<int>{4});
}

TEST_F(LevelHeartScoreTest, EveryChangeRestartsTheScoreChangeTimer)
{
    Timer& timer = made->heartScore().getChangeTimer();
    EXPECT_EQ(timer.getDuration(), 1000);
    // 1500 is past the duration of 1000, so the zero time read after add can only come from a
    // restart.
    timer.update(1500);
    ASSERT_TRUE(timer.isExpired());
    made->heartScore().add(1, false);
    EXPECT_EQ(timer.getTime(), 0);
    // An infinite timer with 400 on it shows that commit restores the duration of 1000 as well as
    // the zero time.
    timer.setInfinite();
    timer.update(400);
    made->heartScore().commit(1);
    EXPECT_EQ(timer.getDuration(), 1000);
    EXPECT_EQ(timer.getTime(), 0);
    EXPECT_FALSE(timer.isExpired());
}

TEST_F(LevelHeartScoreTest, ScriptsAddHeartsShownAtOnceOrLater)
{
    run("level:addHeartScore(7, true)");
    EXPECT_EQ(made->heartScore().getScore().getShown(), 7);
    // Without the flag the hearts are still to fly.
    run("level:addHeartScore(2)");
    EXPECT_EQ(made->heartScore().getScore().getTarget(), 9);
    EXPECT_EQ(made->heartScore().getScore().getShown(), 7);
    EXPECT_EQ(made->heartScore().getScore().getPending(), std::vector<int>{2});
}

} // namespace
} // namespace gametest
