// The laser game as the player meets it in room 5's first shift, from the data folder, drawn
// through the Direct3D back end over the software device and held against
// tests/game/level/shift/golden/minigame_laser_*.png: in play (the first of the top level's five marks
// half burnt away with the laser firing on its path, the others waiting) and the resident's first tutorial
// page (also with the Chinese patch's texts and fonts). LARKSPUR_UPDATE_GOLDEN=1 writes a missing reference
// (look at it before committing it).
#include "tests/game/level/shift/MiniGameGoldenFixture.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataLaserGolden : public MiniGameGoldenFixture<WardDataMiniGameTest>,
                            public ::testing::WithParamInterface<const GoldenLanguage*>
{
protected:
    // Room 5's first shift with its laser game open; the player has seen the game's tutorial
    // unless told otherwise.
    Laser* openGame(bool tutorialSeen = true)
    {
        CareLevel* made = openShift(5, 1, "LASER", tutorialSeen);
        return made ? hold(openLaserGame(*made)) : nullptr;
    }
};

TEST_F(WardDataLaserGolden, InPlayTheFirstMarkIsHalfBurntWithTheLaserOn)
{
    ASSERT_NE(setup.renderer, nullptr);
    // The top level: five marks, four of the harder shapes, the item slightly turned.
    run("ward.getMiniGameLevel = function() return 5 end");
    Laser* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    LaserStroke* first = game->currentStroke();
    ASSERT_NE(first, nullptr);
    const std::vector<Tovan2::Point_t<float>> path = Laser::screenPath(*first);
    ASSERT_GE(path.size(), 4u);
    // Pressed at the start and dragged, a move a frame, halfway along with the button held.
    mouse(Mouse::Move, path.front());
    mouse(Mouse::LeftDown, path.front());
    for (size_t i = 1; i <= path.size() / 2; ++i)
    {
        step(kFrame);
        mouse(Mouse::Move, path[i]);
    }
    stepFor(300);
    ASSERT_TRUE(game->isFiring());
    ASSERT_EQ(game->currentStroke(), first);
    EXPECT_LT(first->getThreshold(), 0.7f);
    expectFrame("minigame_laser_play");
    mouse(Mouse::LeftUp, path[path.size() / 2]);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The resident's first page, in English and with the Chinese patch.
TEST_P(WardDataLaserGolden, TheResidentShowsWhereTheMarkStarts)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    Laser* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_LASER_TUT1"); }, 5000));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    expectFrame(chinese ? "minigame_laser_tutorial_zh" : "minigame_laser_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataLaserGolden, ::testing::Values(&kEnglishGolden, &kChineseGolden),
                         goldenLanguageName);

} // namespace
} // namespace gametest
