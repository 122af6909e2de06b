// One shift's record: the shift's ends as they fill it, saving and loading, and the Lua face.
#include "game/progress/statistics/ShiftStatistics.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "tests/support/game/GameTest.h"

namespace
{

// Follows one shift's record from the calls made at a shift's end, through saving and loading, to
// what scripts can read. A helper replays those calls in a set order, and the tests compare the
// public fields after each end. Loading is checked for three things together: the value kept or
// clamped, the damage count returned, and whether the log names the damaged key. The fixture
// registers the record's Lua class after the base fixture's classes.
class ShiftStatisticsTest : public gametest::GameTest
{
protected:
    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        // Keeps the base fixture's registrations, which this override would otherwise replace.
        gametest::GameTest::registerLuaClasses(luaState);
        ShiftStatistics::registerLuaClass(luaState);
    }
};

// One end of the shift as the shift controller records it: target 80, expert 120.
void endShift(ShiftStatistics& record, int score, int grade)
{
    record.recordGrade(grade);
    record.recordHeartScore(score);
    // A score under 80 leaves the completed level alone. From 80 the shift is passed, and the flag
    // tells whether it reached 120: 90 gives level 1 and 130 gives level 2.
    if (score >= 80)
        record.recordPassed(score >= 120);
    record.recordFinished();
}

TEST_F(ShiftStatisticsTest, ShiftEndsFillTheRecord)
{
    // Score and grade are the input of one end; the other members are what the record must hold
    // after it.
    struct End
    {
        int score;
        int grade;
        int highest;
        int bestGrade;
        int finished;
        int completed;
    };
    // The best grade is the lowest one, so 3 does not replace 2 but 0 does. Passing with 100 after
    // 130 keeps level 2, and the last end fails yet still counts as finished.
    const End ends[] = {
        {40, 2, 40, 2, 1, 0},   {90, 3, 90, 2, 2, 1},  {130, 0, 130, 0, 3, 2},
        {100, 1, 130, 0, 4, 2}, {10, 9, 130, 0, 5, 2},
    };
    // One record lives through all rows, so each row builds on the ones before it and their order
    // matters.
    ShiftStatistics record;
    for (const End& end : ends)
    {
        endShift(record, end.score, end.grade);
        EXPECT_EQ(record.highestHeartScore, end.highest) << "score " << end.score;
        EXPECT_EQ(record.minigameGrade, end.bestGrade) << "score " << end.score;
        EXPECT_EQ(record.numTimedShiftFinished, end.finished) << "score " << end.score;
        EXPECT_EQ(record.completedLevel, end.completed) << "score " << end.score;
    }
}

TEST_F(ShiftStatisticsTest, GradeCounterIsClampedAndNewBestsAreTold)
{
    ShiftStatistics record;
    // The return value is the counter clamped to 0 to 6, so 11 gives 6 and -3 gives 0. A new
    // record has no grade yet, so even the worst one is stored, and the lower 0 then replaces it.
    EXPECT_EQ(record.recordGrade(11), 6);
    EXPECT_EQ(record.minigameGrade, 6);
    EXPECT_EQ(record.recordGrade(-3), 0);
    EXPECT_EQ(record.minigameGrade, 0);
    // The highest score starts at -1, so a first 0 is a new best. Equalling the best is not, which
    // makes the second 0 return false.
    EXPECT_TRUE(record.recordHeartScore(0)) << "any end beats never ending";
    EXPECT_FALSE(record.recordHeartScore(0));
    EXPECT_TRUE(record.recordHeartScore(5));
}

TEST_F(ShiftStatisticsTest, SavedRecordReloadsWithTheSameValues)
{
    ShiftStatistics record;
    record.foundGuineaPig = true;
    record.highestHeartScore = 130;
    record.minigameGrade = 1;
    record.numTimedShiftFinished = 7;
    record.completedLevel = 2;
    Tovan2::PropertyNode node(std::string(), "Data");
    record.save(node);
    std::string order;
    for (const Tovan2::PropertyPtr& entry : node.getChildren())
        order += entry->getName() + ":" + entry->getType() + "=" +
                 dynamic_cast<Tovan2::PropertyValue&>(*entry).getText() + " ";
    // This pins the order of the keys as well as their text, and the empty type of each value.
    EXPECT_EQ(order, "foundGuineaPig:=true highestHeartScore:=130 minigameGrade:=1 numTimedShiftFinished:=7 "
                     "completedLevel:=2 ");

    ShiftStatistics loaded;
    loaded.load(node);
    EXPECT_TRUE(loaded.foundGuineaPig);
    EXPECT_EQ(loaded.highestHeartScore, 130);
    EXPECT_EQ(loaded.minigameGrade, 1);
    EXPECT_EQ(loaded.numTimedShiftFinished, 7);
    EXPECT_EQ(loaded.completedLevel, 2);
}

TEST_F(ShiftStatisticsTest, DamagedRecordKeepsWhatIsMissingAndClampsWhatIsOutOfRange)
{
    Tovan2::PropertyNode node(std::string(), "Data");
    node.add(new Tovan2::PropertyValue("highestHeartScore", 55, true));
    node.add(new Tovan2::PropertyValue("minigameGrade", 40, true));
    node.add(new Tovan2::PropertyValue("completedLevel", -8, true));
    ShiftStatistics record;
    // The node has no entry for this counter, so the 3 must survive loading.
    record.numTimedShiftFinished = 3;
    // 40 is cut to 6 and -8 is raised to 0, one damage each. The two missing keys add nothing.
    EXPECT_EQ(record.load(node), 2) << "the grade and the passed level";
    EXPECT_FALSE(record.foundGuineaPig);
    EXPECT_EQ(record.highestHeartScore, 55);
    EXPECT_EQ(record.minigameGrade, 6);
    EXPECT_EQ(record.numTimedShiftFinished, 3);
    EXPECT_EQ(record.completedLevel, 0);
}

TEST_F(ShiftStatisticsTest, EveryValueOfAnotherKindOrOutOfRangeIsCounted)
{
    struct Case
    {
        const char* key;
        const char* text;
        // A pointer to member lets the single loop below check a different field for each row.
        int32_t ShiftStatistics::*field;
        int32_t expected; // text that is no number keeps a new record's value
        int32_t damage;
    };
    // The accepted ranges are -1 to 6 for the grade, 0 to 2 for the completed level, from -1 for
    // the score and from 0 for the finished count. A number outside is clamped and counted, even
    // one too big for 32 bits, which becomes INT32_MAX. Text such as 12abc is refused whole, not
    // read as 12.
    const Case cases[] = {
        {"minigameGrade", "77", &ShiftStatistics::minigameGrade, 6, 1},
        {"minigameGrade", "-1", &ShiftStatistics::minigameGrade, -1, 0},
        {"minigameGrade", "3", &ShiftStatistics::minigameGrade, 3, 0},
        {"completedLevel", "9", &ShiftStatistics::completedLevel, 2, 1},
        {"completedLevel", "lots", &ShiftStatistics::completedLevel, 0, 1},
        {"highestHeartScore", "-5", &ShiftStatistics::highestHeartScore, -1, 1},
        {"highestHeartScore", "-1", &ShiftStatistics::highestHeartScore, -1, 0},
        {"highestHeartScore", "99999999999999999999", &ShiftStatistics::highestHeartScore, INT32_MAX, 1},
        {"highestHeartScore", "0x10", &ShiftStatistics::highestHeartScore, 16, 0},
        {"highestHeartScore", "12abc", &ShiftStatistics::highestHeartScore, -1, 1},
        {"highestHeartScore", "", &ShiftStatistics::highestHeartScore, -1, 1},
        {"numTimedShiftFinished", "-3", &ShiftStatistics::numTimedShiftFinished, 0, 1},
        {"numTimedShiftFinished", "4", &ShiftStatistics::numTimedShiftFinished, 4, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        Tovan2::PropertyNode node(std::string(), "Data");
        // All five keys start with sound values, so damage can only come from the key the row
        // replaces.
        node.addBool("foundGuineaPig", true, true);
        node.add(new Tovan2::PropertyValue("highestHeartScore", 40, true));
        node.add(new Tovan2::PropertyValue("minigameGrade", 2, true));
        node.add(new Tovan2::PropertyValue("numTimedShiftFinished", 1, true));
        node.add(new Tovan2::PropertyValue("completedLevel", 1, true));
        // The sound entry has to go first, or the node would hold two entries under the same key.
        node.remove(c.key);
        node.add(new Tovan2::PropertyValue(c.key, std::string(), c.text));
        ShiftStatistics record;
        // Both streams are captured just before loading, so the check does not depend on which one
        // the log uses. Each capture must be fetched again below before the next row can start a
        // new one.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int32_t damage = record.load(node);
        const std::string log =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(damage, c.damage);
        EXPECT_EQ(record.*c.field, c.expected);
        // The key must appear in the log exactly when the row counts damage, so a sound value that
        // is logged fails as well.
        EXPECT_EQ(log.find(c.key) != std::string::npos, c.damage > 0) << log;
    }
}

TEST_F(ShiftStatisticsTest, ScriptsReadThreeProperties)
{
    ShiftStatistics record;
    record.foundGuineaPig = true;
    record.highestHeartScore = 77;
    record.minigameGrade = 3;
    // Pushes the record's table onto the Lua stack, and lua_setglobal then pops it into the global
    // that the scripts below use.
    record.getLuaTable().push();
    lua_setglobal(L, "record");
    EXPECT_TRUE(truth("record.foundGuineaPig == true"));
    EXPECT_EQ(number("record.highestHeartScore"), 77);
    EXPECT_EQ(number("record.minigameGrade"), 3);
    run("record.minigameGrade = 0");
    EXPECT_EQ(record.minigameGrade, 3) << "read-only";
    // Clears the global while the record it refers to still exists.
    run("record = nil");
}

} // namespace
