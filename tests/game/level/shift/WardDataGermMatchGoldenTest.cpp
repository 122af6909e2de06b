// The germ game as the player meets it in room 4's first shift, from the data folder, drawn
// through the Direct3D back end over the software device and held against
// tests/game/level/shift/golden/minigame_germmatch_*.png: in play (one germ popping, a decoy
// flashing red after a wrong click, the clock part-way) and the resident's first tutorial page
// (also with the Chinese patch's texts and fonts). LARKSPUR_UPDATE_GOLDEN=1 writes a missing
// reference (look at it before committing it).
#include "tests/game/level/shift/MiniGameGoldenFixture.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataGermMatchGolden : public MiniGameGoldenFixture<WardDataMiniGameTest>,
                                public ::testing::WithParamInterface<const GoldenLanguage*>
{
protected:
    // Room 4's first shift with its germ game open; the player has seen the game's tutorial unless
    // told otherwise.
    GermMatch* openGame(bool tutorialSeen = true)
    {
        CareLevel* made = openShift(4, 1, "GERMMATCH", tutorialSeen);
        return made ? hold(openGermGame(*made)) : nullptr;
    }
};

TEST_F(WardDataGermMatchGolden, InPlayAGermPopsAndADecoyFlushesRed)
{
    ASSERT_NE(setup.renderer, nullptr);
    // The third level: three bad germs among decoys that share one feature each.
    run("ward.getMiniGameLevel = function() return 3 end");
    GermMatch* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    ASSERT_GE(game->getGoodGermCount(), 1);
    // A wrong click on a decoy, then the first bad germ; the frame catches the germ popping and
    // the decoy red.
    const Tovan2::Point_t<float> decoy = game->getGoodGerm(0)->getScreenPoint();
    mouse(Mouse::LeftDown, decoy);
    mouse(Mouse::LeftUp, decoy);
    playGermsByMouse(*game);
    ASSERT_EQ(game->getKilled(), 1);
    stepFor(300);
    expectFrame("minigame_germmatch_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The resident's first page, in English and with the Chinese patch.
TEST_P(WardDataGermMatchGolden, TheResidentShowsTheTarget)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    GermMatch* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_GERM_TUT1"); }, 5000));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    expectFrame(chinese ? "minigame_germmatch_tutorial_zh" : "minigame_germmatch_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataGermMatchGolden,
                         ::testing::Values(&kEnglishGolden, &kChineseGolden), goldenLanguageName);

} // namespace
} // namespace gametest
