// The chart game as the player meets it at the checkup bed of the children's ward's second shift,
// from the data folder, drawn through the Direct3D back end over the software device and held
// against tests/game/level/shift/golden/minigame_chart_*.png: in play (two curves picked, their
// checks on the peaks and on the board, a bucket under the pointer, the clock part-way, the patient
// card), and the resident's first tutorial page (also with the Chinese patch's texts and fonts).
// LARKSPUR_UPDATE_GOLDEN=1 writes a missing reference (look at it before committing it).
#include "tests/game/level/shift/MiniGameGoldenFixture.h"
#include "tests/game/level/shift/WardDataChartTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataChartGolden : public MiniGameGoldenFixture<WardDataChartTest>
{
protected:
    // The chart game opened at the checkup; the player has seen its tutorial unless told otherwise.
    Chart* openGame(bool tutorialSeen = true)
    {
        CareLevel* made = openShift(2, 2, "CHART", tutorialSeen);
        return made ? hold(openChartGame(*made)) : nullptr;
    }
};

TEST_F(WardDataChartGolden, InPlayTwoCurvesArePickedAndAWrongBucketIsUnderThePointer)
{
    ASSERT_NE(setup.renderer, nullptr);
    // Two games won before: this one is played at level 3, four buckets and three picks.
    run("ward.incMiniGameLevel(nil, 'Chart') ward.incMiniGameLevel(nil, 'Chart')");
    Chart* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    ASSERT_EQ(game->getGoal(), 3);
    playByMouse(*game);
    stepFor(600);
    playByMouse(*game);
    stepFor(600);
    // A wrong bucket under the pointer, the clock part-way.
    int lowest = -1;
    for (int i = 0; i < game->getBucketCount(); ++i)
        if (game->getBucket(i)->getTag() >= 0 &&
            (lowest < 0 || game->getCurvePoints().at(i).y > game->getCurvePoints().at(lowest).y))
            lowest = i;
    ASSERT_GE(lowest, 0);
    mouse(Mouse::Move, game->getBucket(lowest)->getScreenPoint());
    ASSERT_EQ(game->getHovered(), game->getBucket(lowest));
    ASSERT_TRUE(stepUntil([&] { return game->getElapsed() * 5 >= game->getTimeLimit() * 2; }, 60000));
    expectFrame("minigame_chart_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The resident's first page, in English and with the Chinese patch.
class WardDataChartTutorialGolden : public WardDataChartGolden,
                                    public ::testing::WithParamInterface<const GoldenLanguage*>
{
};

TEST_P(WardDataChartTutorialGolden, TheResidentIntroducesTheChart)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    Chart* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_CHART_TUT1"); }, 5000));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    expectFrame(chinese ? "minigame_chart_tutorial_zh" : "minigame_chart_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataChartTutorialGolden,
                         ::testing::Values(&kEnglishGolden, &kChineseGolden), goldenLanguageName);

} // namespace
} // namespace gametest
