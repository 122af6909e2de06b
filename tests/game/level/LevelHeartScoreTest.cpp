// The shift's heart score: amounts added fly until they are committed, and the score never drops
// below 0.
#include "tests/support/game/LevelTest.h"

#include <vector>

namespace gametest
{
namespace
{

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
    made->addHeartScore(5, false);
    EXPECT_EQ(made->getHeartScore().getTarget(), 5);
    EXPECT_EQ(made->getHeartScore().getShown(), 0);
    EXPECT_EQ(made->getHeartScore().getPending(), std::vector<int>{5});
    made->commitHeartScore(5);
    EXPECT_EQ(made->getHeartScore().getTarget(), 5);
    EXPECT_EQ(made->getHeartScore().getShown(), 5);
    EXPECT_TRUE(made->getHeartScore().getPending().empty());
}

TEST_F(LevelHeartScoreTest, TheScoreStopsAtZero)
{
    made->addHeartScore(3, true);
    made->addHeartScore(-10, true);
    EXPECT_EQ(made->getHeartScore().getTarget(), 0);
    EXPECT_EQ(made->getHeartScore().getShown(), 0);
}

TEST_F(LevelHeartScoreTest, ACommitNeverAddedStillShows)
{
    made->addHeartScore(4, false);
    made->commitHeartScore(2);
    EXPECT_EQ(made->getHeartScore().getShown(), 2);
    EXPECT_EQ(made->getHeartScore().getPending(), std::vector<int>{4});
}

TEST_F(LevelHeartScoreTest, EveryChangeRestartsTheScoreChangeTimer)
{
    Timer& timer = made->getScoreChangeTimer();
    EXPECT_EQ(timer.getDuration(), 1000);
    timer.update(1500);
    ASSERT_TRUE(timer.isExpired());
    made->addHeartScore(1, false);
    EXPECT_EQ(timer.getTime(), 0);
    timer.setInfinite();
    timer.update(400);
    made->commitHeartScore(1);
    EXPECT_EQ(timer.getDuration(), 1000);
    EXPECT_EQ(timer.getTime(), 0);
    EXPECT_FALSE(timer.isExpired());
}

TEST_F(LevelHeartScoreTest, ScriptsAddHeartsShownAtOnceOrLater)
{
    run("level:addHeartScore(7, true)");
    EXPECT_EQ(made->getHeartScore().getShown(), 7);
    // Without the flag the hearts are still to fly.
    run("level:addHeartScore(2)");
    EXPECT_EQ(made->getHeartScore().getTarget(), 9);
    EXPECT_EQ(made->getHeartScore().getShown(), 7);
    EXPECT_EQ(made->getHeartScore().getPending(), std::vector<int>{2});
}

} // namespace
} // namespace gametest
