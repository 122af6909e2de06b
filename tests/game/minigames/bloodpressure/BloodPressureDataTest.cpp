// The blood pressure minigame opened from the game's own tables for its first play, with the
// resident's balloons made by the game's scripts: the reminder to keep pumping goes again.
#include "tests/game/minigames/MiniGameDataTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr minigametest::MiniGameName kBloodPressure = {"BloodPressure", "BLOODPRESSURE"};

std::string page(int number)
{
    return BloodPressure::TUTORIAL_TEXT_PREFIX + std::to_string(number);
}

class BloodPressureDataTest : public minigametest::MiniGameDataTest
{
};

// The reminder that an idle pump brings goes when the player pumps again (the first page comes
// back), and when the valve opens it does not stay under the next page.
TEST_F(BloodPressureDataTest, TheReminderToPumpGoesWithThePumpOrThePage)
{
    auto* game = dynamic_cast<BloodPressure*>(openFromData(kBloodPressure, 1, false));
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 10000));
    ASSERT_TRUE(game->isTutorialMode());
    const std::string reminder = page(7);

    game->pump();
    step(BloodPressure::IDLE_HINT_MS + 100);
    ASSERT_TRUE(game->findMessageDialog(reminder));
    game->pump();
    ASSERT_TRUE(game->isPumping()) << "the valve opened already";
    EXPECT_FALSE(game->findMessageDialog(reminder));
    EXPECT_TRUE(game->findMessageDialog(page(1)));

    step(BloodPressure::IDLE_HINT_MS + 100);
    ASSERT_TRUE(game->findMessageDialog(reminder));
    for (int i = 0; i < 40 && game->isPumping(); ++i)
        game->pump();
    ASSERT_FALSE(game->isPumping());
    EXPECT_TRUE(game->findMessageDialog(page(2)));
    EXPECT_FALSE(game->findMessageDialog(reminder));
    EXPECT_FALSE(game->findMessageDialog(page(1)));
}

} // namespace
