// A profile's lifetime record: saving in its fixed order, loading what is there, and the Lua face.
#include "game/progress/statistics/GameStatistics.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/LogCapture.h"
#include "tests/support/game/GameTest.h"

#include <string>
#include <vector>

namespace
{

// Exercises a profile's lifetime counters by driving a GameStatistics through saving, loading,
// level recording and Lua, then reading its public fields back. Saving is judged by flattening the
// written property node into one string, which compares order, kind and text together. Loading is
// fed hand-built nodes, and where its return value is checked, it is a count of damaged entries.
// The fixture adds the record's Lua class to those of the base fixture, so the last test can
// publish a record to scripts.
class GameStatisticsTest : public gametest::GameTest
{
protected:
    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        // This override replaces the base version, so without this call the base fixture's own
        // classes would go unregistered.
        gametest::GameTest::registerLuaClasses(luaState);
        GameStatistics::registerLuaClass(luaState);
    }
};

// "name:type=text" for each value, "name[...]" for each vector with its elements.
std::string describe(const Tovan2::PropertyNode& node)
{
    std::string text;
    for (const Tovan2::PropertyPtr& entry : node.getChildren())
    {
        // An entry that is neither a value nor a vector adds nothing to the text.
        if (auto* value = dynamic_cast<const Tovan2::PropertyValue*>(entry.get()))
            text += entry->getName() + ":" + entry->getType() + "=" + value->getText() + " ";
        else if (auto* list = dynamic_cast<const Tovan2::PropertyVector*>(entry.get()))
        {
            text += entry->getName() + "[";
            // The cast is to a reference, so an element that is not a value throws std::bad_cast
            // instead of being skipped.
            for (const Tovan2::PropertyPtr& element : list->getElements())
                text += element->getType() + "=" +
                        dynamic_cast<const Tovan2::PropertyValue&>(*element).getText() + ",";
            text += "] ";
        }
    }
    return text;
}

TEST_F(GameStatisticsTest, NewRecordStartsEmpty)
{
    GameStatistics stats;
    EXPECT_FLOAT_EQ(stats.getTravelProgress(), 0.0f);
    EXPECT_EQ(stats.getNumMinigamesPlayed(), 0);
    EXPECT_EQ(stats.getNumRoomsUpgraded(), 0);
    // -1 marks a minigame with no play recorded, which keeps it apart from level 0.
    for (int32_t level : stats.maxMinigameLevel)
        EXPECT_EQ(level, -1);
}

TEST_F(GameStatisticsTest, SavesInItsFixedOrderAndKinds)
{
    GameStatistics stats;
    stats.goldenPatients = 2;
    stats.patientsHealed = 31;
    // The fraction tells cutting from rounding: 123.75 must be written as 123, where rounding
    // would give 124.
    stats.pixelsTraveled = 123.75f;
    stats.firstAtWorkStation = 4;
    stats.seenCredits = true;
    // The first and last of the twelve slots are set, so a list that is shifted or cut short shows
    // up in the text.
    stats.maxMinigameLevel[0] = 3;
    stats.maxMinigameLevel[11] = 0;
    stats.allUpgrades[1] = true;
    Tovan2::PropertyNode node("profile", "CarePlayer");
    stats.save(node);
    // Top-level values carry an empty type, hence the ":=", while list elements name theirs. Slots
    // that were never set are written too, as -1 or false, so the lists keep their full length.
    EXPECT_EQ(describe(node),
              "goldenpatients:=2 patientshealed:=31 pixelstraveled:=123 firstatworkstation:=4 "
              "seenCredits:=true "
              "maxMinigameLevel[Integer=3,Integer=-1,Integer=-1,Integer=-1,Integer=-1,Integer=-1,"
              "Integer=-1,Integer=-1,Integer=-1,Integer=-1,Integer=-1,Integer=0,] "
              "allUpgrades[Boolean=false,Boolean=true,Boolean=false,Boolean=false,Boolean=false,] ");
}

TEST_F(GameStatisticsTest, RoundTripKeepsEveryValueButTheFraction)
{
    GameStatistics stats;
    stats.goldenPatients = 9;
    stats.patientsHealed = 5;
    stats.pixelsTraveled = 123.75f;
    stats.firstAtWorkStation = 8;
    stats.seenCredits = true;
    stats.maxMinigameLevel = {0, 1, 2, 3, 4, -1, 0, 1, 2, 3, 4, -1};
    stats.allUpgrades = {true, false, true, false, true};
    Tovan2::PropertyNode node("profile", "CarePlayer");
    stats.save(node);

    GameStatistics loaded;
    loaded.load(node);
    EXPECT_EQ(loaded.goldenPatients, 9);
    EXPECT_EQ(loaded.patientsHealed, 5);
    // The fraction was already lost when saving, so 123.75 comes back as 123.
    EXPECT_FLOAT_EQ(loaded.pixelsTraveled, 123.0f);
    EXPECT_EQ(loaded.firstAtWorkStation, 8);
    EXPECT_TRUE(loaded.seenCredits);
    EXPECT_EQ(loaded.maxMinigameLevel, stats.maxMinigameLevel);
    EXPECT_EQ(loaded.allUpgrades, stats.allUpgrades);
}

TEST_F(GameStatisticsTest, LoadingReadsOnlyWhatIsThere)
{
    GameStatistics stats;
    stats.patientsHealed = 6;
    Tovan2::PropertyNode node("profile", "CarePlayer");
    // Text with a 0x prefix is read as hexadecimal, so this loads as 16.
    node.add(new Tovan2::PropertyValue("goldenpatients", std::string("0x10"), false));
    node.add(new Tovan2::PropertyValue("pixelstraveled", std::string(""), false));
    node.add(new Tovan2::PropertyValue("seenCredits", std::string("false"), false));
    // Three levels for twelve slots: the first three are replaced and the other nine stay at -1.
    Tovan2::PropertyVectorPtr levels = node.addVector("maxMinigameLevel");
    for (int level : {2, 0, 4})
        levels->add(new Tovan2::PropertyValue(std::string(), level));
    stats.load(node);
    EXPECT_EQ(stats.goldenPatients, 16);
    EXPECT_EQ(stats.patientsHealed, 6) << "a missing key keeps the value";
    EXPECT_FLOAT_EQ(stats.pixelsTraveled, 0.0f);
    EXPECT_FALSE(stats.seenCredits);
    EXPECT_EQ(stats.maxMinigameLevel, (std::array<int32_t, 12>{2, 0, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(stats.allUpgrades, (std::array<bool, 5>{}));
}

TEST_F(GameStatisticsTest, OversizeAndOddListsAreCutToTheRecord)
{
    Tovan2::PropertyNode node("profile", "CarePlayer");
    Tovan2::PropertyVectorPtr levels = node.addVector("maxMinigameLevel");
    for (int k = 0; k < 40; ++k)
        levels->add(new Tovan2::PropertyValue(std::string(), 3));
    Tovan2::PropertyVectorPtr rooms = node.addVector("allUpgrades");
    // The node takes up position 0 of the list, so the flags after it land in slots 1 to 4 and
    // slot 0 stays false.
    rooms->addNode("odd", "Node");
    for (int k = 0; k < 9; ++k)
        rooms->addBool(true);
    GameStatistics stats;
    // A list that is too long counts once, however many entries are left over: one for the 40
    // levels, one for the 10 upgrade entries and one for the node among them.
    EXPECT_EQ(stats.load(node), 3) << "two lists too long, one entry no value";
    for (int32_t level : stats.maxMinigameLevel)
        EXPECT_EQ(level, 3);
    EXPECT_EQ(stats.allUpgrades, (std::array<bool, 5>{false, true, true, true, true})) << "a node is no flag";
}

TEST_F(GameStatisticsTest, DistancesThatAreNoDistanceLoadAsNothingAndSaveSafely)
{
    // The text goes into the node; the other members are the field after loading, the text a later
    // save writes, and the damage count load returns.
    struct Stored
    {
        const char* text;
        float loaded;
        const char* saved;
        int32_t damage;
    };
    // A distance must be a number, not negative, and fit a 32-bit integer once its fraction is
    // cut. 1e40 is beyond a float, while 1e30 and 3e9 fit a float but exceed 2147483647.
    // 2147483520 is the largest float below that limit, so it is kept.
    const Stored cases[] = {
        {"1e40", 0.0f, "0", 1},   {"nan", 0.0f, "0", 1},
        {"-25", 0.0f, "0", 1},    {"77.5", 77.5f, "77", 0},
        {"walked", 0.0f, "0", 1}, {"3e9", 0.0f, "0", 1},
        {"1e30", 0.0f, "0", 1},   {"2147483520", 2147483520.0f, "2147483520", 0},
    };
    for (const Stored& stored : cases)
    {
        Tovan2::PropertyNode node("profile", "CarePlayer");
        node.add(new Tovan2::PropertyValue("pixelstraveled", std::string(stored.text), false));
        GameStatistics stats;
        // Starting from 10 shows that a bad distance is replaced by 0, unlike a missing key, which
        // would leave the 10.
        stats.pixelsTraveled = 10.0f;
        EXPECT_EQ(stats.load(node), stored.damage) << stored.text;
        EXPECT_FLOAT_EQ(stats.pixelsTraveled, stored.loaded) << stored.text;
        Tovan2::PropertyNode saved("profile", "CarePlayer");
        stats.save(saved);
        EXPECT_EQ(saved.getString("pixelstraveled"), stored.saved) << stored.text;
    }
}

TEST_F(GameStatisticsTest, KeysOfAnotherKindAreDamageAndKeepTheValue)
{
    Tovan2::PropertyNode node("profile", "CarePlayer");
    // Each of the first four entries has the wrong shape for its key: a list and a node where
    // single values belong, then single values where lists belong. Each adds one to the damage.
    node.addVector("goldenpatients")->add(new Tovan2::PropertyValue(std::string(), 7));
    node.addNode("seenCredits", "Node");
    node.add(new Tovan2::PropertyValue("maxMinigameLevel", 5));
    node.add(new Tovan2::PropertyValue("allUpgrades", std::string("true")));
    node.add(new Tovan2::PropertyValue("patientshealed", 4));
    GameStatistics stats;
    // These differ from a new record's values, so a field that was kept can be told from one that
    // was reset.
    stats.goldenPatients = 2;
    stats.seenCredits = true;
    EXPECT_EQ(stats.load(node), 4);
    EXPECT_EQ(stats.goldenPatients, 2);
    EXPECT_TRUE(stats.seenCredits);
    EXPECT_EQ(stats.getNumMinigamesPlayed(), 0);
    EXPECT_EQ(stats.getNumRoomsUpgraded(), 0);
    EXPECT_EQ(stats.patientsHealed, 4) << "the sound key is still read";
}

TEST_F(GameStatisticsTest, BestLevelKeepsTheBetterPlay)
{
    GameStatistics stats;
    stats.recordMinigameLevel(4, 2);
    // Level 1 is below the stored 2 and changes nothing. Indexes 12 and -1 lie outside the slots 0
    // to 11 and are ignored, so one minigame counts as played and none at level 3.
    stats.recordMinigameLevel(4, 1);
    stats.recordMinigameLevel(12, 3);
    stats.recordMinigameLevel(-1, 3);
    EXPECT_EQ(stats.maxMinigameLevel[4], 2);
    EXPECT_EQ(stats.getNumMinigamesPlayed(), 1);
    EXPECT_EQ(stats.getNumMinigamesAtLevel(2), 1);
    EXPECT_EQ(stats.getNumMinigamesAtLevel(3), 0);
}

TEST_F(GameStatisticsTest, TravelProgressReachesOneAtTheWholeWalk)
{
    struct Walk
    {
        float pixels;
        float progress;
    };
    // The whole walk is 540096 pixels, so 270048 gives exactly one half.
    for (const Walk& walk : {Walk{270048.0f, 0.5f}, Walk{540096.0f, 1.0f}, Walk{0.0f, 0.0f}})
    {
        GameStatistics stats;
        stats.pixelsTraveled = walk.pixels;
        EXPECT_FLOAT_EQ(stats.getTravelProgress(), walk.progress) << walk.pixels;
    }
    GameStatistics almost;
    // Floats of this size are 0.0625 apart, so this is stored as 540095.875. The progress falls
    // about 0.0000002 short of 1 and must not be rounded up to it.
    almost.pixelsTraveled = 540095.9f;
    EXPECT_LT(almost.getTravelProgress(), 1.0f);
}

// Scripts read the counters; the healed count comes from the check-out alone, and a script's
// raise is refused with a line.
TEST_F(GameStatisticsTest, ScriptsReadTheCountersButCountNoHealedPatients)
{
    GameStatistics stats;
    stats.pixelsTraveled = 270048.0f;
    stats.firstAtWorkStation = 3;
    stats.patientsHealed = 2;
    stats.getLuaTable().push();
    lua_setglobal(L, "stats");
    {
        // The capture spans this one call, so the single line must come from the refused raise.
        Tovan2::LogCapture lines;
        run("stats:incPatientsHealed()");
        EXPECT_EQ(lines.takeLines().size(), 1u);
    }
    EXPECT_EQ(stats.patientsHealed, 2);
    EXPECT_EQ(number("stats.patientsHealed"), 2);
    EXPECT_EQ(number("stats.firstAtWorkStation"), 3);
    EXPECT_DOUBLE_EQ(number("stats.travelProgress"), 0.5);
    run("stats.patientsHealed = 50");
    EXPECT_EQ(stats.patientsHealed, 2) << "read-only";
    // The record is a local of this test, so the global is cleared before the record is destroyed.
    run("stats = nil");
}

} // namespace
