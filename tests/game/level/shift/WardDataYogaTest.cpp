// The yoga game in the game's own ward: in room 2's planned shifts the first weighing a patient
// needs is given in the yoga game; it opens at the scales over the paused ward, is played through
// by the mouse (the first time with the resident's tutorial) to its end screen, and the ward goes
// on with the level remembered in the profile. The points the game logs take the limbs they name
// in the real pictures.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace gametest
{
namespace
{

class WardDataYogaTest : public WardDataMiniGameTest
{
protected:
    // Room 2's first shift with its yoga game open.
    Yoga* openGame(CareLevel*& shift)
    {
        playsMiniGames = false;
        profile->setShiftIdAndFile(2, 1);
        shift = buildShift("script/shifts/shift2_1.lua");
        if (!shift)
            return nullptr;
        endBeginCard(shift);
        return openYogaGame(*shift);
    }

    void clickAt(const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    // One move by the mouse: the OK of a tutorial page, a click on the first moved limb still off
    // its target, or READY.
    void playYogaByMouse(Yoga& game)
    {
        if (!yogatest::pageWaitingForOk(game).empty())
        {
            clickOk(game);
            return;
        }
        if (!game.isActive() || !game.isInputOn())
            return;
        const int limb = yogatest::firstLimbOff(game);
        if (limb >= 0)
            clickAt(game.clickPointOf(limb));
        else if (game.getReady()->isEnabled())
            clickAt(game.readyPoint());
    }
};

TEST_F(WardDataYogaTest, TheYogaGameOpensAtTheScalesIsPlayedByMouseAndTheWardGoesOn)
{
    CareLevel* shift = nullptr;
    Yoga* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "YOGA");
    EXPECT_TRUE(game->isTutorialMode());
    ASSERT_TRUE(stepUntil(
        [&]
        {
            playYogaByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_TRUE(profile->getMgTutStat().count("YOGA") > 0);
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'Yoga')"), 2);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// At the top level every limb is moved; each logged point takes exactly the limb its line names in
// every position of every limb, and clicked as often as the line says it puts the limb right.
TEST_F(WardDataYogaTest, TheLoggedPointsTakeTheirLimbsInTheRealFigure)
{
    profile->getMgTutStat().insert("YOGA");
    run("ward.getMiniGameLevel = function() return 5 end");
    CareLevel* shift = nullptr;
    Yoga* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    ASSERT_EQ(game->getLevel(), 4);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    std::istringstream lines(takeLog());
    std::string line;
    int count = 0;
    Tovan2::Point_t<float> ready(-1.0f, -1.0f);
    std::vector<std::pair<Tovan2::Point_t<float>, int>> clicks;
    while (std::getline(lines, line))
    {
        int number = -1;
        int times = -1;
        Tovan2::Point_t<float> at;
        if (std::sscanf(line.c_str(), "Yoga: limb %d at %f,%f needs %d clicks", &number, &at.x, &at.y,
                        &times) == 4)
        {
            ++count;
            ASSERT_GE(number, 1);
            ASSERT_LE(number, Yoga::LIMBS);
            EXPECT_EQ(times, game->clicksNeeded(number - 1)) << line;
            // Whatever position each limb shows, the point takes this limb and no other.
            for (int f = 0; f < game->getLimb(number - 1)->getFrameCount(); ++f)
                for (int other = 0; other < Yoga::LIMBS; ++other)
                {
                    Object* limb = game->getLimb(other);
                    const int shown = limb->getFrame();
                    for (int g = 0; g < limb->getFrameCount(); ++g)
                    {
                        limb->setFrame(other == number - 1 ? f : g);
                        EXPECT_EQ(limb->isInside(at.x, at.y), other == number - 1)
                            << line << " limb " << other + 1;
                    }
                    limb->setFrame(shown);
                }
            clicks.emplace_back(at, times);
        }
        else
            std::sscanf(line.c_str(), "Yoga: ready at %f,%f", &ready.x, &ready.y);
    }
    EXPECT_EQ(count, 5);
    for (const auto& [at, times] : clicks)
        for (int k = 0; k < times; ++k)
        {
            clickAt(at);
            step(kFrame);
        }
    for (int limb = 0; limb < Yoga::LIMBS; ++limb)
        EXPECT_EQ(game->clicksNeeded(limb), 0) << limb;
    ASSERT_GE(ready.x, 0.0f) << "no ready line";
    const size_t seen = takeLog().size();
    clickAt(ready);
    EXPECT_TRUE(game->isJudged());
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(game->getRewards(), 5);
    EXPECT_NE(takeLog().find("Yoga: 5 of 5 limbs right", seen), std::string::npos);
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The first play driven only by the log, as a whole-program test drives it: each page's OK, each
// limb as many times as its line says once the play runs, then READY, all at the points the lines
// give, in the order they come.
TEST_F(WardDataYogaTest, TheFirstPlayIsPlayedFromTheLogLinesAlone)
{
    CareLevel* shift = nullptr;
    Yoga* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    size_t read = 0;
    int oks = 0;
    std::vector<std::pair<Tovan2::Point_t<float>, int>> limbs;
    Tovan2::Point_t<float> ready(-1.0f, -1.0f);
    bool played = false;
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
                int times = -1;
                Tovan2::Point_t<float> at;
                if (std::sscanf(line.c_str(),
                                "MiniGame \"YOGA\": the resident's \"%63[^\"]\" waits for \"ok\" at %f,%f",
                                page, &at.x, &at.y) == 3)
                {
                    ++oks;
                    clickAt(at);
                }
                else if (std::sscanf(line.c_str(), "Yoga: limb %d at %f,%f needs %d clicks", &number, &at.x,
                                     &at.y, &times) == 4)
                    limbs.emplace_back(at, times);
                else
                    std::sscanf(line.c_str(), "Yoga: ready at %f,%f", &ready.x, &ready.y);
            }
            // The limbs are clicked once the tutorial lets the player click.
            if (game->isActive() && !played && ready.x >= 0.0f)
            {
                played = true;
                for (const auto& [at, times] : limbs)
                    for (int k = 0; k < times; ++k)
                        clickAt(at);
                clickAt(ready);
            }
            return game->hasFinishRun();
        },
        120000))
        << takeLog();
    EXPECT_EQ(oks, 2);
    EXPECT_EQ(limbs.size(), 1u);
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_TRUE(profile->getMgTutStat().count("YOGA") > 0);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
