// The germ game in the game's own ward: in room 4's planned shifts the first medicine a patient
// needs is given in the germ game; it opens at the medicine station over the paused ward, is
// played through by the mouse (the first time with the resident's tutorial, page by page) to its
// end screen, and the ward goes on with the level remembered in the profile.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace gametest
{
namespace
{

class WardDataGermMatchTest : public WardDataMiniGameTest
{
protected:
    // Room 4's first shift with its germ game open.
    GermMatch* openGame(CareLevel*& shift)
    {
        playsMiniGames = false;
        profile->setShiftIdAndFile(4, 1);
        shift = buildShift("script/shifts/shift4_1.lua");
        if (!shift)
            return nullptr;
        endBeginCard(shift);
        return openGermGame(*shift);
    }
};

TEST_F(WardDataGermMatchTest, TheGermGameOpensAtTheMedicineStationIsPlayedByMouseAndTheWardGoesOn)
{
    CareLevel* shift = nullptr;
    GermMatch* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "GERMMATCH");
    // The first play: the tutorial's decoys.
    EXPECT_TRUE(game->isTutorialMode());
    EXPECT_EQ(game->getGoodGermCount(), 5);

    ASSERT_TRUE(stepUntil(
        [&]
        {
            playGermsByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << "killed " << game->getKilled() << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_EQ(game->getPenaltyTime(), 0);
    EXPECT_TRUE(profile->getMgTutStat().count("GERMMATCH") > 0);
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'GermMatch')"), 2);

    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// At the top level (five bad germs among a crowd of decoys that share two features each) a click
// at each point the game logs kills the germ the line names.
TEST_F(WardDataGermMatchTest, TheLoggedPointsKillEveryBadGermOfTheRealField)
{
    profile->getMgTutStat().insert("GERMMATCH");
    run("ward.getMiniGameLevel = function() return 5 end");
    CareLevel* shift = nullptr;
    GermMatch* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    ASSERT_EQ(game->getLevel(), 4);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    std::istringstream lines(takeLog());
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        int number = -1;
        Tovan2::Point_t<float> at;
        if (std::sscanf(line.c_str(), "GermMatch: bad germ %d drifts around %f,%f", &number, &at.x, &at.y) !=
            3)
            continue;
        ++count;
        step(500);
        const size_t seen = takeLog().size();
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
        EXPECT_EQ(game->getBadGerm(number), nullptr) << line;
        EXPECT_NE(takeLog().find("GermMatch: bad germ " + std::to_string(number) + " killed, " +
                                     std::to_string(count) + " of 5",
                                 seen),
                  std::string::npos)
            << line;
    }
    EXPECT_EQ(count, 5);
    EXPECT_EQ(game->getPenaltyTime(), 0);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The first play driven only by the log, as a whole-program test drives it: each tutorial page's
// OK and each bad germ are clicked at the points the lines give, in the order they come.
TEST_F(WardDataGermMatchTest, TheFirstPlayIsPlayedFromTheLogLinesAlone)
{
    CareLevel* shift = nullptr;
    GermMatch* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    size_t read = 0;
    int oks = 0;
    int germs = 0;
    std::vector<Tovan2::Point_t<float>> pending;
    auto click = [&](const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    };
    ASSERT_TRUE(stepUntil(
        [&]
        {
            const std::string log = takeLog();
            std::istringstream lines(log.substr(read));
            read = log.size();
            std::string line;
            while (std::getline(lines, line))
            {
                char page[64] = {};
                int number = -1;
                Tovan2::Point_t<float> at;
                if (std::sscanf(
                        line.c_str(),
                        "MiniGame \"GERMMATCH\": the resident's \"%63[^\"]\" waits for \"ok\" at %f,%f", page,
                        &at.x, &at.y) == 3)
                {
                    ++oks;
                    click(at);
                }
                else if (std::sscanf(line.c_str(), "GermMatch: bad germ %d drifts around %f,%f", &number,
                                     &at.x, &at.y) == 3)
                {
                    ++germs;
                    pending.push_back(at);
                }
            }
            // The germs are clicked once the tutorial lets the player click.
            if (game->isActive())
            {
                for (const Tovan2::Point_t<float>& at : pending)
                    click(at);
                pending.clear();
            }
            return game->hasFinishRun();
        },
        60000))
        << takeLog();
    EXPECT_EQ(oks, 6);
    EXPECT_EQ(germs, 1);
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_TRUE(profile->getMgTutStat().count("GERMMATCH") > 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
