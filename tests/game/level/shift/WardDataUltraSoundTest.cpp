// The ultrasound game in the game's own ward: in room 4's planned shifts the first ultrasound a
// patient needs is given in the ultrasound game; it opens at the ultrasound bed over the paused ward,
// is played through by the mouse (the first time with the resident's tutorial) following the baby
// as it wriggles, to its end screen, and the ward goes on with the level remembered in the profile.
// The first play can be driven from the game's log lines alone.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace gametest
{
namespace
{

class WardDataUltraSoundTest : public WardDataMiniGameTest
{
protected:
    // Room 4's first shift with its ultrasound game open; the room's other games that come first
    // are played by their quick players.
    UltraSound* openGame(CareLevel*& shift)
    {
        playsMiniGames = false;
        profile->setShiftIdAndFile(4, 1);
        shift = buildShift("script/shifts/shift4_1.lua");
        if (!shift)
            return nullptr;
        endBeginCard(shift);
        return openUltraSoundGame(*shift);
    }

    // One move by the mouse: the OK of the tutorial's last page, or the pointer to where the baby
    // comes into the window.
    void playUltraSoundByMouse(UltraSound& game)
    {
        if (game.isTutorialMode() && game.findMessageDialog(UltraSound::LAST_TUTORIAL_TEXT))
        {
            clickOk(game);
            return;
        }
        if (game.isActive())
            mouse(Mouse::Move, game.pointerForBaby());
    }
};

TEST_F(WardDataUltraSoundTest, TheGameOpensAtTheUltrasoundBedIsPlayedByMouseAndTheWardGoesOn)
{
    CareLevel* shift = nullptr;
    UltraSound* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "ULTRASOUND");
    EXPECT_TRUE(game->isTutorialMode());
    ASSERT_TRUE(stepUntil(
        [&]
        {
            playUltraSoundByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_TRUE(profile->getMgTutStat().count("ULTRASOUND") > 0);
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'UltraSound')"), 2);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_FALSE(game->isHeartbeatPlaying());
    EXPECT_FALSE(game->getHideCursor().isActive());
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The top level from the log alone: the pointer goes where the latest line says, a move a frame;
// the baby wriggles fastest there, yet following the lines earns every heartbeat.
TEST_F(WardDataUltraSoundTest, TheTopLevelIsPlayedFromTheLogLinesAlone)
{
    profile->getMgTutStat().insert("ULTRASOUND");
    run("ward.getMiniGameLevel = function() return 5 end");
    CareLevel* shift = nullptr;
    UltraSound* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    ASSERT_EQ(game->getLevel(), 4);
    size_t read = 0;
    int lines = 0;
    const Tovan2::Point_t<float> babyAtStart = game->getBaby()->getScreenPoint();
    ASSERT_TRUE(stepUntil(
        [&]
        {
            const std::string log = takeLog();
            std::istringstream text(log.substr(read));
            read = log.size();
            std::string line;
            Tovan2::Point_t<float> at(-1.0f, -1.0f);
            while (std::getline(text, line))
                if (std::sscanf(line.c_str(),
                                "UltraSound: the baby comes into view with the pointer at %f,%f", &at.x,
                                &at.y) == 2)
                    ++lines;
            if (at.x >= 0.0f)
                mouse(Mouse::Move, at);
            return game->hasFinishRun();
        },
        60000))
        << takeLog();
    EXPECT_GT(lines, 5);
    EXPECT_NE(game->getBaby()->getScreenPoint().x, babyAtStart.x) << "the baby wriggled";
    EXPECT_EQ(game->getRewards(), 5);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
