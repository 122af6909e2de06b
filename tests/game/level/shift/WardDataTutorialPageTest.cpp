// A player reading a minigame's tutorial page is never cut short: the blood pressure game, opened at
// its chair for the first time in the game's own ward with the shipped heads-up display and story
// bar, waits on its first page for three minutes. The page, the tutorial, the minigame and the
// ward's pause all stand, the shift's clock stays where it was and nothing is logged as a fault;
// the player then reads on and plays the game through to its end, and the ward goes on.
#include "tests/game/level/shift/WardDataBloodPressure.h"

#include "engine/core/system/LogCapture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

using WardDataTutorialPageTest = WithBloodPressure<WardDataMiniGameTest>;

constexpr int kTutorialPageReadMs = 3 * 60 * 1000;

int tutorialPageFaults(const std::vector<std::string>& lines)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [](const std::string& line)
                                          { return line.find("Error: ") != std::string::npos; }));
}

// The resident's tutorial page on show; empty when none.
std::string tutorialPageShown(BloodPressure& game)
{
    for (int page = 1; page <= 6; ++page)
        if (const std::string id = BloodPressure::TUTORIAL_TEXT_PREFIX + std::to_string(page);
            game.findMessageDialog(id))
            return id;
    return {};
}

TEST_F(WardDataTutorialPageTest, ATutorialPageReadForThreeMinutesIsNotCutShort)
{
    playsMiniGames = false;
    profile->setShiftIdAndFile(4, 1);
    CareLevel* shift = buildShiftWithDisplay("script/shifts/shift4_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    BloodPressure* game = openPressureGame(*shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    ASSERT_TRUE(stepUntil([&] { return !tutorialPageShown(*game).empty(); }, 30000)) << takeLog();
    const std::string page = tutorialPageShown(*game);
    const float clock = shift->clock().getElapsedTime();

    Tovan2::LogCapture reading;
    stepUntil([] { return false; }, kTutorialPageReadMs);
    const std::vector<std::string> lines = reading.takeLines();
    EXPECT_EQ(tutorialPageFaults(lines), 0) << testing::PrintToString(lines);
    EXPECT_EQ(tutorialPageShown(*game), page);
    EXPECT_TRUE(game->isTutorialMode());
    EXPECT_FALSE(game->isFinished());
    EXPECT_FALSE(game->isObsolete());
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_FLOAT_EQ(shift->clock().getElapsedTime(), clock) << "the shift's clock ran under the page";

    // Read on: the tutorial and the game go on to their end, and so does the ward.
    ASSERT_TRUE(stepUntil(
        [&]
        {
            playPressureByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_TRUE(profile->getMgTutStat().count("BLOODPRESSURE") > 0);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
