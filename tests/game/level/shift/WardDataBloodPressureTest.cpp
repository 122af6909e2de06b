// The blood pressure game in the game's own ward: a patient of the fourth room whose treatment is
// the game is sent to the blood pressure chair, the game opens over the paused ward and is played
// through by the mouse (the first time with the resident's tutorial) to its end, and the ward goes on
// with the level remembered.
#include "tests/game/level/shift/WardDataBloodPressure.h"

#include <string>

namespace gametest
{
namespace
{

using WardDataBloodPressureTest = WithBloodPressure<WardDataMiniGameTest>;

TEST_F(WardDataBloodPressureTest, TheGameOpensAtItsChairIsPlayedByMouseThroughItsTutorialAndTheWardGoesOn)
{
    playsMiniGames = false;
    profile->setShiftIdAndFile(4, 1);
    CareLevel* shift = buildShift("script/shifts/shift4_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    BloodPressure* game = openPressureGame(*shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "BLOODPRESSURE");
    EXPECT_EQ(game->getCheckCount(), 4);

    ASSERT_TRUE(stepUntil(
        [&]
        {
            playPressureByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << "phase " << game->getTutorialPhase() << ", answered " << game->answeredCount() << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_TRUE(profile->getMgTutStat().count("BLOODPRESSURE") > 0);
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'BloodPressure')"), 2);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_FALSE(game->isReleasePlaying());
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
