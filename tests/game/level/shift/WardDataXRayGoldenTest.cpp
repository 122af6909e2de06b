// The X-ray puzzle as the player meets it in room 3's first shift, from the data folder, drawn
// through the Direct3D back end over the software device and held against
// tests/game/level/shift/golden/minigame_xray_*.png: in play (a piece dragged over the light box,
// another lit under the pointer's way, the tray's others waiting) and the resident's first tutorial
// page (also with the Chinese patch's texts and fonts). LARKSPUR_UPDATE_GOLDEN=1 writes a missing
// reference (look at it before committing it).
#include "tests/game/level/shift/MiniGameGoldenFixture.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataXRayGolden : public MiniGameGoldenFixture<WardDataMiniGameTest>,
                           public ::testing::WithParamInterface<const GoldenLanguage*>
{
protected:
    // Room 3's first shift with its X-ray puzzle open; the player has seen the game's tutorial
    // unless told otherwise.
    XRay* openGame(bool tutorialSeen = true)
    {
        CareLevel* made = openShift(3, 1, "XRAY", tutorialSeen);
        return made ? hold(openXRayGame(*made)) : nullptr;
    }
};

TEST_F(WardDataXRayGolden, InPlayAPieceIsDraggedOverTheLightBox)
{
    ASSERT_NE(setup.renderer, nullptr);
    // The fourth level: five pieces on the tray.
    run("ward.getMiniGameLevel = function() return 4 end");
    XRay* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    ASSERT_EQ(game->getLoosePieces().size(), 5);
    // The first piece placed; the next one carried most of the way to its place.
    XRay::Move move = game->nextMove();
    ASSERT_TRUE(move.place);
    xraytest::dragPiece(*game, move.from, move.to);
    stepFor(600);
    move = game->nextMove();
    ASSERT_NE(move.piece, nullptr);
    const Tovan2::Point_t<float> near((move.from.x + move.to.x) / 2.0f, (move.from.y + move.to.y) / 2.0f);
    mouse(Mouse::Move, move.from);
    mouse(Mouse::LeftDown, move.from);
    mouse(Mouse::Move, Tovan2::Point_t<float>(move.from.x - 40.0f, move.from.y));
    mouse(Mouse::Move, near);
    stepFor(150);
    expectFrame("minigame_xray_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The resident's first page, in English and with the Chinese patch.
TEST_P(WardDataXRayGolden, TheResidentPointsAtALoosePiece)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    XRay* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_XRAY_TUT1"); }, 5000));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    expectFrame(chinese ? "minigame_xray_tutorial_zh" : "minigame_xray_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataXRayGolden, ::testing::Values(&kEnglishGolden, &kChineseGolden),
                         goldenLanguageName);

} // namespace
} // namespace gametest
