// A tutorial's last page promises only what comes: each minigame's first play, at level 1 in the
// shift that brings it with the shipped heads-up display, played through its pages until the last
// one shows. Its words, as the balloon shows them, promise more play in this round exactly when
// its OK leaves play to go on; at level 1 the OK ends the play as won, with the level's goal met.
#include "tests/game/level/shift/WardRowGames.h"

#include "engine/text/labels/Label.h"
#include "tests/support/CaseName.h"
#include "tests/support/SourceFiles.h"

#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Game time until the last page shows, the tutorial's moves made by the quick players.
constexpr int kPagesWithinMs = 180000;
// Game time from the OK until the play ends or shows it goes on.
constexpr int kAfterOkMs = 10000;

struct TutorialEnd
{
    RowGame game;
    const char* lastPage;
};

// The hair planting game has no tutorial.
const TutorialEnd kTutorialEnds[] = {
    {kRowGames[0], Bandaid::LAST_TUTORIAL_TEXT},    {kRowGames[1], Chart::LAST_TUTORIAL_TEXT},
    {kRowGames[2], SoreSpot::LAST_TUTORIAL_TEXT},   {kRowGames[3], Yoga::LAST_TUTORIAL_TEXT},
    {kRowGames[4], Removal::LAST_TUTORIAL_TEXT},    {kRowGames[5], XRay::LAST_TUTORIAL_TEXT},
    {kRowGames[6], "MINIGAME_BLOODPRESSURE_TUT5"},  {kRowGames[7], GermMatch::LAST_TUTORIAL_TEXT},
    {kRowGames[8], UltraSound::LAST_TUTORIAL_TEXT}, {kRowGames[9], Laser::LAST_TUTORIAL_TEXT},
};

void PrintTo(const TutorialEnd& row, std::ostream* out)
{
    *out << row.game.id;
}

// Words that send the player on to more play in the same round.
bool promisesMorePlay(const std::string& words)
{
    for (const char* promise : {"Ready", "on your own", "the others", "the rest", "before the time runs out"})
        if (words.find(promise) != std::string::npos)
            return true;
    return false;
}

// The open minigame of the id in the shift's minigame layer; null when none.
MiniGame* openGame(CareLevel& shift, const std::string& id)
{
    Tovan2::GameNode* layer = shift.layers().getLayer(Level::MINI_GAME_LAYER);
    for (Tovan2::GameNode* child = layer ? layer->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<MiniGame*>(child);
            game && !game->isObsolete() && game->getMiniGameId() == id)
            return game;
    return nullptr;
}

// The words of the resident's balloons on show under the node.
void balloonWords(Tovan2::GameNode& node, std::vector<std::string>& words)
{
    for (Tovan2::GameNode* child = node.firstChild(); child; child = child->getSibling())
    {
        if (child->isObsolete() || !child->isVisible())
            continue;
        if (auto* label = dynamic_cast<Tovan2::Label*>(child); label && child->getName() == "MESSAGE_TEXT")
            words.push_back(label->getText().str());
        balloonWords(*child, words);
    }
}

class WardTutorialPromise : public WardRowGameTest, public ::testing::WithParamInterface<TutorialEnd>
{
protected:
    void SetUp() override
    {
        WardRowGameTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* name : {"hud", "default"})
        {
            ASSERT_TRUE(art->load(name, 2000)) << name;
            DataSections::handOn(art->section(name), resources, level);
        }
        // The shipped string table: the balloons show its words.
        TiXmlDocument document;
        const std::string table = testsupport::readSourceFile("data/engine/commontext.xml");
        document.Parse(table.c_str(), nullptr, TIXML_ENCODING_UTF8);
        const TiXmlElement* top = document.RootElement();
        for (const TiXmlElement* entry = top ? top->FirstChildElement("String") : nullptr; entry;
             entry = entry->NextSiblingElement("String"))
            if (entry->Attribute("id"))
                texts[entry->Attribute("id")] = entry->GetText() ? entry->GetText() : "";
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            const auto found = texts.find(id);
            if (found == texts.end())
                return false;
            out = found->second;
            return true;
        };
    }

    void TearDown() override
    {
        context->textLookup = nullptr;
        WardRowGameTest::TearDown();
    }

    std::map<std::string, std::string> texts;
};

TEST_P(WardTutorialPromise, TheLastPageAtLevelOnePromisesOnlyWhatComes)
{
    const TutorialEnd& row = GetParam();
    playsMiniGames = false;
    // Every other minigame of the rooms is known: the row's game is the first play.
    for (const RowGame& other : kRowGames)
        if (std::string(other.id) != row.game.id)
            profile->getMgTutStat().insert(other.id);
    profile->setShiftIdAndFile(row.game.room, row.game.shift);
    CareLevel* shift = buildShiftWithDisplay("script/shifts/shift" + std::to_string(row.game.room) + "_" +
                                             std::to_string(row.game.shift) + ".lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    ASSERT_NE(openStationGame(*shift, row.game.id), nullptr) << takeLog();
    MiniGame* game = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (game = openGame(*shift, row.game.id)) != nullptr; }, 10000))
        << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    ASSERT_TRUE(game->isTutorialMode());
    ASSERT_EQ(game->getLevel(), 0) << "the first play is at level 1";

    // The pages read and the moves they ask for made, up to the last page.
    Tovan2::GameNode* layer = shift->layers().getLayer(Level::MINI_GAME_LAYER);
    ASSERT_TRUE(stepUntil(
        [&]
        {
            if (game->findMessageDialog(row.lastPage))
                return true;
            playOpenMiniGames(layer);
            return false;
        },
        kPagesWithinMs))
        << takeLog();
    step(1000);
    std::vector<std::string> words;
    balloonWords(*game, words);
    ASSERT_EQ(words.size(), 1u) << testing::PrintToString(words);
    ASSERT_EQ(words[0], texts[row.lastPage]);
    const bool promised = promisesMorePlay(words[0]);

    // Its OK, clicked as a player does: play goes on, or the round ends.
    clickOk(*game);
    ASSERT_TRUE(stepUntil([&] { return !game->isTutorialMode(); }, kAfterOkMs)) << takeLog();
    const bool goesOn = game->isActive() && game->getRewards() < game->getGoal();
    EXPECT_EQ(promised, goesOn) << "\"" << words[0] << "\"";
    // At level 1 the tutorial's own success is the goal: the round ends won.
    EXPECT_FALSE(goesOn);
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, kAfterOkMs)) << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
}

INSTANTIATE_TEST_SUITE_P(Games, WardTutorialPromise, ::testing::ValuesIn(kTutorialEnds),
                         [](const ::testing::TestParamInfo<TutorialEnd>& info)
                         { return testsupport::caseName(info.param.game.id); });

} // namespace
} // namespace gametest
