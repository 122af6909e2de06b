// What the minigame base shows around the play: its title by level, the level-up label of a
// success, the help button while the first-play tutorial runs, and the resident's messages that
// leave their place to the script.
#include "tests/game/minigames/MiniGameTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using minigametest::MiniGameTest;
using minigametest::ProbeMiniGame;

// The labels with the text under the node (its whole tree) that still show.
int labelsReading(Tovan2::GameNode* node, const std::string& text)
{
    int count = 0;
    for (Tovan2::GameNode* child = node ? node->firstChild() : nullptr; child; child = child->getSibling())
    {
        auto* label = dynamic_cast<Tovan2::Label*>(child);
        if (label && !label->isObsolete() && label->getText().str() == text)
            ++count;
        count += labelsReading(child, text);
    }
    return count;
}

// Above the first level the title is the "_X" text, with the level counted from 1.
TEST_F(MiniGameTest, TheTitleNamesTheLevelAboveTheFirst)
{
    tutorialSeen();
    struct Case
    {
        int level;
        const char* title;
    };
    for (const Case& c : {Case{0, "Puzzle 1"}, Case{1, "Puzzle level 2"}, Case{2, "Puzzle level 3"},
                          Case{4, "Puzzle level 5"}})
    {
        ProbeMiniGame* game = openGame("", c.level);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getTitle(), c.title) << c.level;
        auto* goal = dynamic_cast<Tovan2::Label*>(game->findChild("GOAL", true));
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->getText().str(), c.title) << c.level;
    }
}

// A success shows "Level up!" over the ward while a higher level remains; at the top it does not.
TEST_F(MiniGameTest, TheLevelUpLabelShowsOnlyBelowTheTopLevel)
{
    tutorialSeen();
    for (int level : {0, 3, 4})
    {
        ProbeMiniGame* game = openGame("duration = 60000", level, stationWithPatient());
        ASSERT_NE(game, nullptr);
        for (int reward = 0; reward <= level; ++reward)
        {
            game->addReward(Tovan2::Point_t<float>(400.0f, 300.0f));
            step(500);
        }
        ASSERT_TRUE(game->hasFinishRun()) << level;
        EXPECT_EQ(labelsReading(ward, "Level up!"), level < MiniGame::LEVEL_COUNT - 1 ? 1 : 0) << level;
        ASSERT_TRUE(
            stepUntil([&] { return game->isFinished() && labelsReading(ward, "Level up!") == 0; }, 10000));
    }
}

// While the first-play tutorial runs the help button is off and its command opens no page; once
// the tutorial is over it opens the page.
TEST_F(MiniGameTest, HelpDoesNothingWhileTheFirstPlayTutorialRuns)
{
    ProbeMiniGame* game = openGame("", 0, stationWithPatient());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    auto* help = dynamic_cast<Tovan2::Button*>(game->findChild("HELP", true));
    Tovan2::GameNode* page = game->findChild("tutorial", true);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(help->isEnabled());
    game->onCommand("HELP", help);
    step(500);
    EXPECT_FALSE(page->isVisible());

    game->endTutorial();
    EXPECT_TRUE(help->isEnabled());
    game->onCommand("HELP", help);
    step(500);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(game->isActive());
}

// Both coordinates at the largest int32 leave the place to the script: it is called without them.
// One of them given passes both.
TEST_F(MiniGameTest, AResidentMessageWithoutAPositionLeavesItToTheScript)
{
    tutorialSeen();
    run(R"(
        heard = {}
        local function listen(kind)
            return function(self, id, ...)
                heard[#heard + 1] = kind .. ' ' .. select('#', ...) .. ': ' .. table.concat({ ... }, ',')
                return self:newChild({ class = 'Sprite', name = id })
            end
        end
        speakers = { showResidentMessage = listen('message'), showResidentOk = listen('ok') }
    )");
    ProbeMiniGame* game = openGame("showResidentMessage = speakers.showResidentMessage, "
                                   "showResidentOk = speakers.showResidentOk");
    ASSERT_NE(game, nullptr);
    struct Case
    {
        int x;
        int y;
        const char* heard;
    };
    constexpr int none = MiniGame::NO_POSITION;
    for (const Case& c : {Case{none, none, "1: 3"}, Case{none, 100, "3: 3,2147483647,100"},
                          Case{640, none, "3: 3,640,2147483647"}, Case{640, 150, "3: 3,640,150"}})
    {
        run("heard = {}");
        game->showResidentMessage("HELLO", 3, c.x, c.y);
        game->showResidentOk("HELLO_OK", 3, c.x, c.y);
        EXPECT_EQ(text("table.concat(heard, '; ')"), std::string("message ") + c.heard + "; ok " + c.heard)
            << c.x << "," << c.y;
    }
}

} // namespace
