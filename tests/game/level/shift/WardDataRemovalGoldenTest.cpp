// The removal maze as the player meets it in room 3's first shift, from the data folder, drawn
// through the Direct3D back end over the software device and held against
// tests/game/level/shift/golden/minigame_removal_*.png: in play (the marble dragged through its
// first gate, the gate shrinking away, the clock part-way) and the resident's first tutorial page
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

class WardDataRemovalGolden : public MiniGameGoldenFixture<WardDataMiniGameTest>,
                              public ::testing::WithParamInterface<const GoldenLanguage*>
{
protected:
    // Room 3's first shift with its removal maze open; the player has seen the game's tutorial
    // unless told otherwise.
    Removal* openGame(bool tutorialSeen = true)
    {
        CareLevel* made = openShift(3, 1, "REMOVAL", tutorialSeen);
        return made ? hold(openRemovalGame(*made)) : nullptr;
    }

    // Hovers and presses the marble, then drags it through the logged way's points.
    void dragAlongTheWay(Removal& game)
    {
        const std::vector<Tovan2::Point_t<float>> way = game.wayToNextGate();
        ASSERT_GE(way.size(), 2u);
        mouse(Mouse::Move, way.front());
        mouse(Mouse::LeftDown, way.front());
        ASSERT_TRUE(game.isDragging());
        for (const Tovan2::Point_t<float>& point : way)
        {
            mouse(Mouse::Move, point);
            step(kFrame);
        }
    }
};

TEST_F(WardDataRemovalGolden, InPlayTheMarblePassesItsFirstGate)
{
    ASSERT_NE(setup.renderer, nullptr);
    // The third level: three gates and two germs on the walls.
    run("ward.getMiniGameLevel = function() return 3 end");
    Removal* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000)) << takeLog();
    stepFor(kHeadingMs);
    EXPECT_EQ(game->getObstacleCount(), 2);
    dragAlongTheWay(*game);
    ASSERT_EQ(game->getRewards(), 1) << takeLog();
    EXPECT_EQ(game->getPenaltyTime(), 0);
    stepFor(700);
    expectFrame("minigame_removal_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The resident's first page, in English and with the Chinese patch.
TEST_P(WardDataRemovalGolden, TheResidentPointsAtTheMarble)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    Removal* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_REMOVAL_TUT1"); }, 5000));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    expectFrame(chinese ? "minigame_removal_tutorial_zh" : "minigame_removal_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// In the real ward the tutorial's marble, sent back by a wall, is grabbed again and taken through
// its gate.
TEST_F(WardDataRemovalGolden, TheTutorialMarbleIsGrabbedAgainAfterAWallTouch)
{
    Removal* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000)) << takeLog();
    const Tovan2::Point_t<float> at = game->getMarble()->getScreenPoint();
    mouse(Mouse::Move, at);
    mouse(Mouse::LeftDown, at);
    ASSERT_TRUE(game->isDragging());
    // Straight out of the channel, across it: a wall. The maze is the ward's draw, so the way
    // across is looked for: up, down, left, right, back to the start after each way along it.
    const Tovan2::Point_t<float> ways[] = {{0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};
    for (const Tovan2::Point_t<float>& way : ways)
    {
        int moved = 0;
        for (; moved < 60 && game->isDragging(); ++moved)
        {
            mouse(Mouse::Move, {at.x + way.x * static_cast<float>(moved + 1),
                                at.y + way.y * static_cast<float>(moved + 1)});
            step(kFrame);
        }
        if (!game->isDragging())
            break;
        for (; moved > 0 && game->isDragging(); --moved)
        {
            mouse(Mouse::Move, {at.x + way.x * static_cast<float>(moved - 1),
                                at.y + way.y * static_cast<float>(moved - 1)});
            step(kFrame);
        }
    }
    EXPECT_FALSE(game->isDragging());
    EXPECT_EQ(game->getTutorialStep(), 3);
    Object* marble = game->getMarble();
    const Tovan2::Point_t<float> back = game->returnPoint();
    ASSERT_TRUE(stepUntil(
        [&] { return marble->getScaleX() == 1.0f && marble->getX() == back.x && marble->getY() == back.y; },
        3000));
    dragAlongTheWay(*game);
    EXPECT_EQ(game->getTutorialStep(), 4) << takeLog();
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataRemovalGolden,
                         ::testing::Values(&kEnglishGolden, &kChineseGolden), goldenLanguageName);

} // namespace
} // namespace gametest
