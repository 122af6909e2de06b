// The player's difficulty reaches every minigame's clock: with the ward's own difficulty table each
// game, at its first and last level, gives its level's duration plus the difficulty's
// "miniGameTime", so that the hard difficulty leaves less time than the easy one.
#include "tests/game/minigames/MiniGameDataTest.h"

#include <string>

namespace
{

using namespace minigametest;

constexpr int kEasy = 0;
constexpr int kHard = 2;

class MiniGameDifficultyTime : public MiniGameDataTest
{
protected:
    void SetUp() override
    {
        MiniGameDataTest::SetUp();
        if (HasFatalFailure())
            return;
        host->doFile("script/ward/shifts.lua", 0);
        ward->getLuaTable()["difficultySettings"] = run("return ward.difficultySettings");
    }

    // The time limit the game opens with at the level (1 … 5) for a player of the difficulty.
    int limitAt(const MiniGameName& name, int gameLevel, int difficulty)
    {
        profile->setDifficulty(difficulty);
        MiniGame* made = openFromData(name, gameLevel);
        const int limit = made ? made->getTimeLimit() : -1;
        releaseOpened();
        step(kFrame);
        return limit;
    }

    int extraAt(int difficulty)
    {
        return static_cast<int>(
            run("return ward.difficultySettings[" + std::to_string(difficulty + 1) + "].miniGameTime")
                .toNumber());
    }
};

TEST_F(MiniGameDifficultyTime, HardGivesEveryMiniGameLessTimeThanEasy)
{
    ASSERT_LT(extraAt(kHard), extraAt(kEasy)) << "the ward's difficulties give the same minigame time";
    for (const MiniGameName& name : kMiniGames)
        for (int gameLevel : {1, MiniGame::LEVEL_COUNT})
        {
            const std::string what = std::string(name.table) + " level " + std::to_string(gameLevel);
            const int duration = static_cast<int>(run("return " + std::string(name.table) + ".levels[" +
                                                      std::to_string(gameLevel) + "].duration")
                                                      .toNumber());
            const int easy = limitAt(name, gameLevel, kEasy);
            const int hard = limitAt(name, gameLevel, kHard);
            EXPECT_EQ(easy, duration + extraAt(kEasy)) << what;
            EXPECT_EQ(hard, duration + extraAt(kHard)) << what;
            EXPECT_LT(hard, easy) << what;
        }
}

} // namespace
