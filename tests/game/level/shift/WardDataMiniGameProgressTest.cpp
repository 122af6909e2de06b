// The minigames across the game's own ward and what they leave in the player's profile: every
// minigame has its own best-level slot, its level hint in both languages and a room whose shifts
// give it; the trophies that count the minigames come in play when the last condition is met, and
// the difficulty's extra time lengthens every minigame.
#include "game/progress/trophies/CareTrophyManager.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"
#include "tests/game/level/shift/WardDataRoomGames.h"
#include "tests/support/SourceFiles.h"

#include <tinyxml.h>

#include <map>
#include <set>
#include <string>

namespace gametest
{
namespace
{

// The String entries of a string table in the source tree, by id.
std::map<std::string, std::string> stringTable(const std::string& relative)
{
    std::map<std::string, std::string> table;
    const std::string xml = testsupport::readSourceFile(relative);
    TiXmlDocument document;
    document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* entry = root ? root->FirstChildElement("String") : nullptr; entry;
         entry = entry->NextSiblingElement("String"))
        if (entry->Attribute("id"))
            table[entry->Attribute("id")] = entry->GetText() ? entry->GetText() : "";
    return table;
}

class WardDataMiniGameProgressTest : public WardDataMiniGameTest
{
protected:
    bool hasTrophy(int number) const
    {
        const CareTrophyManager* trophies = profile->getTrophyManager();
        return trophies && trophies->isAwarded(number);
    }

    // The minigame's level in the ward's scripts raised to the top (5).
    void atTopLevel(const std::string& name)
    {
        run("for _ = 1, ward.MINIGAME_TOP_LEVEL do ward.incMiniGameLevel(level, '" + name + "') end");
    }

    // The ids of the minigames the shift script's patients are given (its plan, not played).
    std::set<std::string> plannedMiniGames(const std::string& script)
    {
        run("levelDesc = nil");
        host->doFile(script, 0);
        const std::string list = text(R"((function()
            local ids = {}
            for _, t in ipairs(levelDesc.trigger.triggers) do
                for _, step in ipairs(t.steps or {}) do
                    local game = ward.miniGameTreatments[step]
                    if game then ids[#ids + 1] = MiniGame[game.miniGame].minigameID end
                end
            end
            return table.concat(ids, ' ')
        end)())");
        return words(list);
    }

    // The ids of the minigames the shift's level has treatment steps for.
    std::set<std::string> treatmentMiniGames()
    {
        return words(text(R"((function()
            local ids = {}
            for _, step in pairs(levelDesc.treatments) do
                if step.miniGame then ids[#ids + 1] = MiniGame[step.miniGame].minigameID end
            end
            return table.concat(ids, ' ')
        end)())"));
    }

    static std::set<std::string> words(const std::string& list)
    {
        std::set<std::string> found;
        size_t start = 0;
        while (start < list.size())
        {
            size_t end = list.find(' ', start);
            if (end == std::string::npos)
                end = list.size();
            if (end > start)
                found.insert(list.substr(start, end - start));
            start = end + 1;
        }
        return found;
    }

    static std::string shiftScript(int room, int shift)
    {
        return "script/shifts/shift" + std::to_string(room) + "_" + std::to_string(shift) + ".lua";
    }
};

TEST_F(WardDataMiniGameProgressTest, EveryMinigameHasItsSlotItsLevelHintAndARoomThatGivesIt)
{
    const std::map<std::string, int> games = describedMiniGames(text(kDescribedMiniGamesLua));
    ASSERT_EQ(games.size(), 11u);
    const auto english = stringTable("data/engine/commontext.xml");
    const auto chinese = stringTable("data-patch/engine/commontext.xml");
    std::set<int> slots;
    std::set<std::string> inSomeRoom;
    for (const auto& [room, ids] : kRoomMiniGames)
        inSomeRoom.insert(ids.begin(), ids.end());
    for (const auto& [id, index] : games)
    {
        SCOPED_TRACE(id);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, GameStatistics::NUM_MINIGAMES);
        EXPECT_TRUE(slots.insert(index).second) << "slot " << index << " taken twice";
        const std::string hint = "HINT_" + std::to_string(100 + index);
        EXPECT_FALSE(english.count(hint) == 0 || english.at(hint).empty()) << hint;
        EXPECT_FALSE(chinese.count(hint) == 0 || chinese.at(hint).empty()) << hint;
        EXPECT_EQ(inSomeRoom.count(id), 1u) << "no room gives it";
    }
    // The trophy for playing them all counts what the game offers; the one for the top level asks
    // for ten of them.
    EXPECT_EQ(profile->getTrophyManager()->getGoal("TROPHY13", 0), static_cast<int>(games.size()));

    // Each room's shifts give its games, and its levels have treatments for those games only (the
    // shift's end counts the games of these treatments played at the top level).
    for (const auto& [room, ids] : kRoomMiniGames)
    {
        SCOPED_TRACE("room " + std::to_string(room));
        std::set<std::string> planned;
        for (int shift = 1; shift <= 5; ++shift)
        {
            const std::set<std::string> inShift = plannedMiniGames(shiftScript(room, shift));
            // Every shift but the game's very first gives a minigame.
            if (shift > 1 || room > 1)
            {
                EXPECT_FALSE(inShift.empty()) << "shift " << shift;
            }
            planned.insert(inShift.begin(), inShift.end());
            EXPECT_EQ(treatmentMiniGames(), ids) << "shift " << shift;
        }
        EXPECT_EQ(planned, ids);
    }
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The profile has played every other minigame, nine of them at the top level; the bandage game
// played at the top level is the last new one and the tenth at the top.
TEST_F(WardDataMiniGameProgressTest, TheLastNewMinigamePlayedAtTheTopLevelGivesBothMinigameTrophies)
{
    const std::map<std::string, int> games = describedMiniGames(text(kDescribedMiniGamesLua));
    int others = 0;
    for (const auto& [id, index] : games)
        if (id != "BANDAID")
            profile->getGameStats().recordMinigameLevel(index, ++others < 10 ? 4 : 0);
    profile->getMgTutStat().insert("BANDAID");
    profile->setShiftIdAndFile(1, 5);
    CareLevel* shift = buildShift(shiftScript(1, 5));
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    atTopLevel("Bandaid");
    Bandaid* game = openBandageGame(*shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_EQ(game->getLevel(), 4);
    EXPECT_FALSE(hasTrophy(13));
    EXPECT_FALSE(hasTrophy(18));

    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 120000)) << takeLog();
    EXPECT_EQ(profile->getGameStats().maxMinigameLevel[0], 4);
    EXPECT_EQ(profile->getGameStats().getNumMinigamesPlayed(), 11);
    EXPECT_TRUE(hasTrophy(13));
    EXPECT_TRUE(hasTrophy(18));
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// Every other shift of the game was once ended with every minigame won; this one's end completes
// the set.
TEST_F(WardDataMiniGameProgressTest, AShiftEndedWithEveryMinigameWonCompletesThePerfectGradesTrophy)
{
    for (int room = 1; room <= 5; ++room)
        for (int n = 1; n <= 5; ++n)
            if (room != 1 || n != 5)
                profile->getShiftStats(room, n).minigameGrade = 0;
    profile->setShiftIdAndFile(1, 5);
    CareLevel* shift = buildShift(shiftScript(1, 5));
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    defineSender();
    ASSERT_TRUE(stepUntil(
        [&]
        {
            run("sendOne()");
            if (shift->story().isInStoryMode())
                clickStory(shift);
            return shift->flow().getShiftState() >= CareLevel::FINISHING;
        },
        400000))
        << takeLog();
    EXPECT_GE(profile->getGameStats().maxMinigameLevel[0], 0);
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(profile->getShiftStats(1, 5).minigameGrade, 0);
    EXPECT_TRUE(hasTrophy(17));
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// Three minigames at the top level at a shift's end give the trophy, when the room gives them: the
// walk-in clinic gives the bandage game only, whatever the player reached elsewhere.
TEST_F(WardDataMiniGameProgressTest, ThreeOfTheRoomsMinigamesAtTheTopLevelAtTheShiftsEndGiveTheTrophy)
{
    struct Case
    {
        int room;
        std::vector<std::string> atTop;
        bool awarded;
    } cases[] = {
        {1, {"Bandaid", "Removal", "GermMatch"}, false},
        {3, {"Bandaid", "Removal"}, false},
        {3, {"Bandaid", "Removal", "XRay"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("room " + std::to_string(c.room) + ", " + std::to_string(c.atTop.size()) +
                     " at the top");
        profile->setShiftIdAndFile(c.room, 1);
        CareLevel* shift = buildShift(shiftScript(c.room, 1));
        ASSERT_NE(shift, nullptr) << takeLog();
        endBeginCard(shift);
        for (const std::string& name : c.atTop)
            atTopLevel(name);
        shift->flow().shiftFinish();
        EXPECT_EQ(hasTrophy(9), c.awarded);
        scene->removeAllDialogs();
        levels->context.releaseCurrent();
        step(0);
    }
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The player's difficulty adds its extra time to the minigame's own limit.
TEST_F(WardDataMiniGameProgressTest, TheDifficultysExtraTimeIsAddedToTheMinigamesLimit)
{
    profile->getMgTutStat().insert("BANDAID");
    const int ownLimit = static_cast<int>(number("MiniGame.Bandaid.levels[1].duration"));
    std::map<int, int> limits;
    for (int difficulty : {0, 1, 2})
    {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        profile->setDifficulty(difficulty);
        profile->setShiftIdAndFile(1, 5);
        CareLevel* shift = buildShift(shiftScript(1, 5));
        ASSERT_NE(shift, nullptr) << takeLog();
        endBeginCard(shift);
        Bandaid* game = openBandageGame(*shift);
        ASSERT_NE(game, nullptr) << takeLog();
        limits[difficulty] = game->getTimeLimit();
        scene->removeAllDialogs();
        levels->context.releaseCurrent();
        step(0);
    }
    // The easiest gives ten seconds more, the normal four, the hardest none.
    EXPECT_EQ(limits[0], ownLimit + 10000);
    EXPECT_EQ(limits[1], ownLimit + 4000);
    EXPECT_EQ(limits[2], ownLimit);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
