// The bandage game as the player meets it in the walk-in clinic's fifth shift, from the data folder,
// drawn through the Direct3D back end over the software device and held against
// tests/game/level/shift/golden/minigame_bandaid_*.png: in play (a piece carried over the knee with
// its shadow, two laid, the clock part-way, the patient card), the resident's first tutorial page
// (also with the Chinese patch's texts and fonts), and the end screen after a win and after a
// time-out; and the blood pressure game in the fourth room's first shift, in play and on its
// tutorial's first page (minigame_bloodpressure_*.png). LARKSPUR_UPDATE_GOLDEN=1 writes a missing
// reference (look at it before committing it).
#include "tests/game/level/shift/MiniGameGoldenFixture.h"
#include "tests/game/level/shift/WardDataBloodPressure.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataMiniGameGolden : public MiniGameGoldenFixture<WardDataMiniGameTest>
{
protected:
    // The fifth shift of the walk-in clinic with its bandage game open; the player has seen the
    // game's tutorial unless told otherwise.
    Bandaid* openGame(bool tutorialSeen = true)
    {
        CareLevel* made = openShift(1, 5, "BANDAID", tutorialSeen);
        return made ? hold(openBandageGame(*made)) : nullptr;
    }
};

TEST_F(WardDataMiniGameGolden, InPlayAPieceIsCarriedOverTheKnee)
{
    ASSERT_NE(setup.renderer, nullptr);
    Bandaid* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    // Two pieces laid, the third in hand beside the knee's middle.
    playByMouse(*game);
    playByMouse(*game);
    ASSERT_EQ(game->getPlacedCount(), 2);
    ASSERT_TRUE(takeTopPiece(*game));
    Tovan2::Sprite* knee = game->getBody();
    const Tovan2::Point_t<float> corner = knee->getScreenPoint();
    mouse(Mouse::Move, Tovan2::Point_t<float>(corner.x + 150.0f, corner.y + 300.0f));
    ASSERT_TRUE(stepUntil([&] { return game->getElapsed() * 5 >= game->getTimeLimit() * 2; }, 60000));
    ASSERT_TRUE(game->getShadow()->isVisible());
    expectFrame("minigame_bandaid_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The resident's first page, in English and with the Chinese patch.
class WardDataMiniGameTutorialGolden : public WardDataMiniGameGolden,
                                       public ::testing::WithParamInterface<const GoldenLanguage*>
{
};

TEST_P(WardDataMiniGameTutorialGolden, TheResidentShowsTheFirstPiece)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    Bandaid* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_BANDAID_TUT1"); }, 5000));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    expectFrame(chinese ? "minigame_bandaid_tutorial_zh" : "minigame_bandaid_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataMiniGameTutorialGolden,
                         ::testing::Values(&kEnglishGolden, &kChineseGolden), goldenLanguageName);

TEST_F(WardDataMiniGameGolden, TheEndScreenAfterAWinShowsTheCuredPatient)
{
    ASSERT_NE(setup.renderer, nullptr);
    Bandaid* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil(
        [&]
        {
            playByMouse(*game);
            return game->hasFinishRun();
        },
        60000));
    ASSERT_EQ(game->getRewards(), game->getGoal());
    // The heading is out, the cured patient shows over the glow and the level-up rises.
    stepFor(1900);
    expectFrame("minigame_bandaid_won");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataMiniGameGolden, TheEndScreenAfterATimeOutSaysSo)
{
    ASSERT_NE(setup.renderer, nullptr);
    Bandaid* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 120000));
    ASSERT_EQ(game->getRewards(), 0);
    // The heading holds in the middle.
    stepFor(800);
    expectFrame("minigame_bandaid_timeout");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// ---- the blood pressure game, as the player meets it in the fourth room's first shift ----

class WardDataBloodPressureGolden : public WithBloodPressure<WardDataMiniGameGolden>
{
protected:
    BloodPressure* openPressure(bool tutorialSeen = true)
    {
        CareLevel* made = openShift(4, 1, "BLOODPRESSURE", tutorialSeen);
        return made ? hold(openPressureGame(*made)) : nullptr;
    }
};

TEST_F(WardDataBloodPressureGolden, InPlayTheNeedleSinksPastItsTwitchWithTheBoxUnderThePointerLit)
{
    ASSERT_NE(setup.renderer, nullptr);
    BloodPressure* game = openPressure();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    ASSERT_TRUE(stepUntil(
        [&]
        {
            playPressureByMouse(*game);
            return !game->isPumping();
        },
        20000));
    // Just past the reading's twitch, the pointer over its box.
    ASSERT_TRUE(stepUntil([&] { return game->getNeedleAngle() < game->getTargetAngle(0) - 0.2f; }, 20000));
    mouse(Mouse::Move, BloodPressure::screenCentre(game->getCheckbox(game->getTargetCheck(0))));
    step(kFrame);
    ASSERT_TRUE(game->getMark()->isVisible());
    expectFrame("minigame_bloodpressure_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

class WardDataBloodPressureTutorialGolden : public WardDataBloodPressureGolden,
                                            public ::testing::WithParamInterface<const GoldenLanguage*>
{
};

TEST_P(WardDataBloodPressureTutorialGolden, TheResidentPointsAtThePump)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    BloodPressure* game = openPressure(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_BLOODPRESSURE_TUT1"); }, 5000));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    expectFrame(chinese ? "minigame_bloodpressure_tutorial_zh" : "minigame_bloodpressure_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataBloodPressureTutorialGolden,
                         ::testing::Values(&kEnglishGolden, &kChineseGolden), goldenLanguageName);

} // namespace
} // namespace gametest
