// The chart game in the game's own ward: a patient of the children's ward whose checkup is the
// chart game is sent to the checkup bed, the game opens over the paused ward, is played through by
// the mouse (the first time with the resident's tutorial, its pages confirmed with their OK) to its
// end screen, and the ward goes on with the level remembered in the profile.
#include "tests/game/level/shift/WardDataChartTest.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

TEST_F(WardDataChartTest, TheChartGameOpensAtTheCheckupIsPlayedByMouseAndTheWardGoesOn)
{
    CareLevel* shift = openRoomTwoShift();
    ASSERT_NE(shift, nullptr) << takeLog();
    Chart* game = openChartGame(*shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "CHART");
    EXPECT_GE(game->getBucketCount(), game->getGoal());

    ASSERT_TRUE(stepUntil(
        [&]
        {
            playByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_TRUE(profile->getMgTutStat().count("CHART") > 0);
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'Chart')"), 2);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataChartTest, EveryLevelOfTheDataBuildsAChartThatThePicksWin)
{
    CareLevel* shift = openRoomTwoShift();
    ASSERT_NE(shift, nullptr) << takeLog();
    profile->getMgTutStat().insert("CHART");
    int buckets = 0;
    for (int level = 1; level <= 5; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        Chart* game = makeFromData(*shift, level);
        ASSERT_NE(game, nullptr) << takeLog();
        Tovan2::SmartPtr<Tovan2::Dialog> held(game);
        EXPECT_FALSE(game->isBroken()) << takeLog();
        // Never fewer buckets than the level before.
        EXPECT_GE(game->getBucketCount(), buckets);
        buckets = game->getBucketCount();
        ASSERT_TRUE(stepUntil(
            [&]
            {
                playByMouse(*game);
                return game->hasFinishRun();
            },
            60000));
        EXPECT_EQ(game->getRewards(), level);
        ASSERT_TRUE(stepUntil([&] { return game->isFinished(); }, 30000)) << takeLog();
    }
    EXPECT_EQ(buckets, 5);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// What a player outside the program reads in the log: the buckets with their peaks, and the OK of
// each tutorial page; clicks at those points alone play the first game to a win.
TEST_F(WardDataChartTest, TheLogLinesAloneLeadThroughTheTutorialAndTheGame)
{
    CareLevel* shift = openRoomTwoShift();
    ASSERT_NE(shift, nullptr) << takeLog();
    Chart* game = openChartGame(*shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);

    const auto clickAt = [&](const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    };
    // The point of the page's OK once it is logged.
    const auto okOf = [&](int page, Tovan2::Point_t<float>& at)
    {
        const std::string prefix = "MiniGame \"CHART\": the resident's \"" +
                                   std::string(Chart::TUTORIAL_TEXT_PREFIX) + std::to_string(page) +
                                   "\" waits for \"ok\" at ";
        const std::string text = takeLog();
        const size_t found = text.rfind(prefix);
        return found != std::string::npos &&
               std::sscanf(text.c_str() + found + prefix.size(), "%f,%f", &at.x, &at.y) == 2;
    };
    Tovan2::Point_t<float> ok;
    for (int page : {1, 2})
    {
        ASSERT_TRUE(stepUntil([&] { return okOf(page, ok); }, 10000)) << "page " << page << takeLog();
        clickAt(ok);
    }

    struct Bucket
    {
        int number;
        Tovan2::Point_t<float> at;
        int peak;
    };
    std::vector<Bucket> buckets;
    std::istringstream lines(takeLog());
    std::string line;
    while (std::getline(lines, line))
    {
        Bucket b{};
        if (std::sscanf(line.c_str(), "Chart: bucket %d at %f,%f, its curve peaks at %d", &b.number, &b.at.x,
                        &b.at.y, &b.peak) == 4)
            buckets.push_back(b);
    }
    ASSERT_EQ(static_cast<int>(buckets.size()), game->getBucketCount());
    std::sort(buckets.begin(), buckets.end(),
              [](const Bucket& a, const Bucket& b) { return a.peak > b.peak; });
    clickAt(buckets[0].at);
    EXPECT_NE(takeLog().find("Chart: bucket " + std::to_string(buckets[0].number) + " picked, right"),
              std::string::npos);
    ASSERT_TRUE(stepUntil([&] { return okOf(4, ok); }, 10000)) << takeLog();
    clickAt(ok);
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 10000)) << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_NE(takeLog().find("MiniGame \"CHART\": won at level 1"), std::string::npos);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
