// The bandage game in the game's own ward: a patient whose treatment is the bandage game is sent to
// the bandage station, the game opens over the paused ward, is played through by the mouse (the
// first time with the resident's tutorial) to its end screen, and the ward goes on with the level
// remembered in the profile.
#include "tests/game/level/shift/WardDataMiniGameTest.h"
#include "game/care/characters/Patient.h"

#include <string>

namespace gametest
{
namespace
{

TEST_F(WardDataMiniGameTest, TheBandageGameOpensAtItsStationIsPlayedByMouseAndTheWardGoesOn)
{
    playsMiniGames = false;
    profile->setShiftIdAndFile(1, 5);
    CareLevel* shift = buildShift("script/shifts/shift1_5.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    Bandaid* game = openBandageGame(*shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "BANDAID");
    EXPECT_GE(game->getSpotCount(), 1);
    EXPECT_GE(game->getPieceCount(), 2);

    // Played by the mouse until the end screen comes.
    ASSERT_TRUE(stepUntil(
        [&]
        {
            playByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << "placed " << game->getPlacedCount() << " of " << game->getPieceCount() << takeLog();
    EXPECT_EQ(game->getPlacedCount(), game->getPieceCount());
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_TRUE(profile->getMgTutStat().count("BANDAID") > 0);
    EXPECT_EQ(profile->getGameStats().getNumMinigamesPlayed(), 1);
    // Won at level 1: the next game is played at level 2.
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'Bandaid')"), 2);

    // The end screen goes by itself, and the ward runs again.
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_TRUE(game->isObsolete() || !game->getParent());
    // A won game leaves the shift's quick care perfect.
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataMiniGameTest, ABandageGameLeftToRunOutLowersTheShiftsQuickCareGrade)
{
    playsMiniGames = false;
    profile->getMgTutStat().insert("BANDAID");
    profile->setShiftIdAndFile(1, 5);
    CareLevel* shift = buildShift("script/shifts/shift1_5.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    Bandaid* game = openBandageGame(*shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    // Nobody touches it: the clock runs out and the end screen says so.
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 120000)) << takeLog();
    EXPECT_EQ(game->getRewards(), 0);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    // The shift's only minigame lost: its quick care is the worst grade ("Keep practising"), not
    // the one a single loss among many would earn.
    EXPECT_EQ(shift->score().getMiniGamesPlayed(), 1);
    EXPECT_EQ(shift->score().getMiniGameGrade(), CareLevelScore::MAX_MINI_GAME_GRADE);
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'Bandaid')"), 1);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
