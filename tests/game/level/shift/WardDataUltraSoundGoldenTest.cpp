// The ultrasound game as the player meets it in room 4's first shift, from the data folder, drawn
// through the Direct3D back end over the software device and held against
// tests/game/level/shift/golden/minigame_ultrasound_*.png: in play (the baby in the window with its
// heartbeat on the display, the clock part-way), searching (the baby off the screen and the arrow
// pointing to it) and the resident's first tutorial page (also with the Chinese patch's texts and
// fonts). LARKSPUR_UPDATE_GOLDEN=1 writes a missing reference (look at it before committing it).
#include "tests/game/level/shift/MiniGameGoldenFixture.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataUltraSoundGolden : public MiniGameGoldenFixture<WardDataMiniGameTest>,
                                 public ::testing::WithParamInterface<const GoldenLanguage*>
{
protected:
    // Room 4's first shift with its ultrasound game open; the player has seen the game's tutorial
    // unless told otherwise.
    UltraSound* openGame(bool tutorialSeen = true)
    {
        CareLevel* made = openShift(4, 1, "ULTRASOUND", tutorialSeen);
        return made ? hold(openUltraSoundGame(*made)) : nullptr;
    }

    // The pointer where the baby shows in the window, moved off by (dx, dy).
    void pointNearBaby(UltraSound& game, float dx, float dy)
    {
        const Tovan2::Point_t<float> at = game.pointerForBaby();
        mouse(Mouse::Move, Tovan2::Point_t<float>(at.x + dx, at.y + dy));
    }
};

TEST_F(WardDataUltraSoundGolden, InPlayTheBabyShowsInTheWindow)
{
    ASSERT_NE(setup.renderer, nullptr);
    run("ward.getMiniGameLevel = function() return 3 end");
    UltraSound* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    // The baby a little off the window's middle, its heartbeat found.
    pointNearBaby(*game, 12.0f, -8.0f);
    stepFor(300);
    ASSERT_TRUE(game->isFound());
    expectFrame("minigame_ultrasound_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataUltraSoundGolden, SearchingTheArrowPointsToTheBaby)
{
    ASSERT_NE(setup.renderer, nullptr);
    UltraSound* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    // The probe far to the baby's right and below: the baby lies off the screen's top left.
    pointNearBaby(*game, 330.0f, 260.0f);
    stepFor(60);
    ASSERT_TRUE(game->getArrow()->isVisible());
    expectFrame("minigame_ultrasound_search");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The resident's first page, in English and with the Chinese patch.
TEST_P(WardDataUltraSoundGolden, TheResidentAsksForTheHeartbeat)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    UltraSound* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_ULTRASOUND_TUT1"); }, 5000));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    expectFrame(chinese ? "minigame_ultrasound_tutorial_zh" : "minigame_ultrasound_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataUltraSoundGolden,
                         ::testing::Values(&kEnglishGolden, &kChineseGolden), goldenLanguageName);

} // namespace
} // namespace gametest
