// The counting checks: each leaves its trophy alone one step short of its rule and grants it
// (variant 1, once) when the rule is met.
#include "tests/game/progress/trophies/TrophyTest.h"
#include "tests/support/CaseName.h"

namespace
{

using testsupport::operator<<;
using trophytest::Popup;
using trophytest::TrophyTest;

// Declared ahead because the two types need each other: a case's function takes the fixture, and
// the fixture takes the case as its parameter.
class TrophyCheckTest;

// One row of the table. The lambdas below capture nothing, so they convert to the plain function
// pointer held here.
struct CheckCase
{
    const char* name;
    int trophy;
    // Sets up the profile one step short of the rule (reach false) or meeting it, then runs the check.
    void (*run)(TrophyCheckTest& test, bool reach);
};

// The lambdas of the table are not members of the fixture, so they can use only what is public
// here.
class TrophyCheckTest : public TrophyTest, public testing::WithParamInterface<CheckCase>
{
public:
    // The fixture's members, for the cases.
    trophytest::TestTrophyProfile& theProfile() { return profile; }
    trophytest::RecordingTrophyManager& theManager() { return *manager; }
    trophytest::TestTrophyServices& theServices() { return services; }
};

// Every shift record of the profile.
template <class Visit> void eachShift(trophytest::TestTrophyProfile& profile, Visit visit)
{
    for (ShiftStatistics& record : profile.shifts)
        visit(record);
}

trophytest::TestTrophyProfile& profileOf(TrophyCheckTest& test)
{
    return test.theProfile();
}
// Hands out the base type, so the cases call the checks as the game does and leave the recorded
// popups to the test body.
CareTrophyManager& managerOf(TrophyCheckTest& test)
{
    return test.theManager();
}

// Every case writes the inputs its rule reads for both values of reach, because the test runs it
// three times on one fixture: short, met, and met again. A case that set them only when reach is
// true would rely on what the fixture happens to hold.
const CheckCase CHECK_CASES[] = {
    {"FullyDecorated", 7,
     [](TrophyCheckTest& t, bool reach)
     {
         // Four of the five upgrades are there in both runs, and reach supplies the fifth.
         profileOf(t).gameStats.allUpgrades = {true, true, true, true, reach};
         managerOf(t).checkFullyDecoratedTrophy();
     }},
    {"ShiftValue", 9,
     [](TrophyCheckTest& t, bool reach) { managerOf(t).checkShiftValueTrophy(reach ? 3 : 2); }},
    {"GoldenPatient", 10,
     [](TrophyCheckTest& t, bool reach) { managerOf(t).checkGoldenPatientTrophy(reach ? 4 : 3); }},
    {"PresentsFirstGoal", 11,
     [](TrophyCheckTest& t, bool reach) { managerOf(t).checkPresentsTrophy(reach ? 3 : 2); }},
    {"TimedShiftMoreThanFive", 12,
     [](TrophyCheckTest& t, bool reach)
     {
         // The rule is more than five, so 5 is still short and 6 is the first count that wins. The
         // check must be asked about the same room and shift as the record.
         profileOf(t).getShiftStatistics(2, 3)->numTimedShiftFinished = reach ? 6 : 5;
         managerOf(t).checkTimedShiftTrophy(2, 3);
     }},
    {"AllMiniGamesPlayed", 13,
     [](TrophyCheckTest& t, bool reach)
     {
         profileOf(t).gameStats.maxMinigameLevel.fill(0);
         // A level of 0 counts as played and -1 as never played, so a single -1 among the games
         // holds the trophy back.
         profileOf(t).gameStats.maxMinigameLevel[7] = reach ? 0 : -1;
         managerOf(t).checkAllMiniGamesPlayedTrophy();
     }},
    {"FirstAtWorkStation", 16,
     [](TrophyCheckTest& t, bool reach)
     {
         profileOf(t).gameStats.firstAtWorkStation = reach ? 5 : 4;
         managerOf(t).checkFirstAtWorkStationTrophy();
     }},
    {"MiniGameGradeZeroEverywhere", 17,
     [](TrophyCheckTest& t, bool reach)
     {
         eachShift(profileOf(t), [](ShiftStatistics& record) { record.minigameGrade = 0; });
         // Has to follow the loop that gives every record grade 0, or the loop would overwrite it.
         // The one record at -1 shows that the last shift of the last room is looked at too.
         profileOf(t).getShiftStatistics(5, 5)->minigameGrade = reach ? 0 : -1;
         managerOf(t).checkMiniGameGradeTrophy();
     }},
    {"MiniGameLevelTenAtFour", 18,
     [](TrophyCheckTest& t, bool reach)
     {
         // Nine games stand at level 4 and reach decides the tenth. The last two stay below 4 in
         // both runs, so ten games are enough and not all twelve are needed.
         profileOf(t).gameStats.maxMinigameLevel = {4, 4, 4, 4, 4, 4, 4, 4, 4, reach ? 4 : 3, 3, 2};
         managerOf(t).checkMiniGameLevelTrophy();
     }},
    {"PatientHealed", 19,
     [](TrophyCheckTest& t, bool reach)
     {
         profileOf(t).gameStats.patientsHealed = reach ? 7 : 6;
         managerOf(t).checkPatientHealedTrophy();
     }},
    {"ComboCheckout", 20,
     [](TrophyCheckTest& t, bool reach) { managerOf(t).checkComboCheckoutTrophy(reach ? 6 : 5); }},
    {"LevelConditionAllStationsFilled", 26,
     [](TrophyCheckTest& t, bool reach)
     {
         t.theServices().stationsFilled = reach;
         managerOf(t).checkLevelConditionTrophy();
     }},
    {"RoomTrophyOfRoomThree", 4,
     [](TrophyCheckTest& t, bool reach)
     {
         for (int shift = 1; shift <= 5; ++shift)
             profileOf(t).getShiftStatistics(3, shift)->completedLevel = 1;
         // Takes back one shift in the middle of the room after all five were passed. The trophy's
         // number is the room's plus one, so room 3 gives TROPHY4.
         profileOf(t).getShiftStatistics(3, 2)->completedLevel = reach ? 1 : 0;
         managerOf(t).checkRoomTrophy(3);
     }},
    {"Completion", 29,
     [](TrophyCheckTest& t, bool reach)
     {
         // The guinea pigs lie in records 0 to 11 and the expert passes in records 12 to 23. The
         // two counts of 12 are thus met by different shifts, and no shift has to satisfy both.
         for (int k = 0; k < 12; ++k)
         {
             profileOf(t).shifts[k].foundGuineaPig = true;
             profileOf(t).shifts[k + 12].completedLevel = 2;
         }
         profileOf(t).gameStats.allUpgrades = {false, true, false, true, false};
         // The other three counts are at their goals in both runs: 12 guinea pigs, 12 expert
         // shifts and 2 decorated rooms. Only the fifth collectible is in question.
         profileOf(t).brindleObjects = reach ? 5 : 4;
         managerOf(t).checkCompletionTrophy();
     }},
};

TEST_P(TrophyCheckTest, GrantsItsTrophyOnlyWhenTheRuleIsMet)
{
    const CheckCase& check = GetParam();
    const std::string id = "TROPHY" + std::to_string(check.trophy);
    // The short run comes first on the same manager, so it also shows that a failed check leaves
    // nothing behind that would spoil the later grant.
    check.run(*this, false);
    EXPECT_FALSE(manager->isAwarded(check.trophy)) << "one step short";
    EXPECT_TRUE(manager->popups.empty());

    check.run(*this, true);
    EXPECT_TRUE(manager->isAwarded(check.trophy));
    EXPECT_EQ(manager->popups, (std::vector<Popup>{{id, 1}}));

    // Won trophies are not granted again.
    check.run(*this, true);
    EXPECT_EQ(manager->popups.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rules, TrophyCheckTest, testing::ValuesIn(CHECK_CASES), testsupport::NameField());

// The completion trophy needs all four counts; each one short keeps it back.
TEST_F(TrophyTest, CompletionNeedsEveryCount)
{
    struct Shortfall
    {
        const char* name;
        int guineaPigs;
        int decoratedRooms;
        int expertShifts;
        int collectibles;
    };
    // Each row has three counts exactly at their goals and one a single step below, so a check
    // that forgot one of the four would grant in that count's row.
    const Shortfall cases[] = {
        {"guinea pigs", 11, 2, 12, 5},
        {"decorated rooms", 12, 1, 12, 5},
        {"expert shifts", 12, 2, 11, 5},
        {"collectibles", 12, 2, 12, 4},
    };
    for (const Shortfall& shortfall : cases)
    {
        // A new profile for each row, since counts left from the row before would fill the gap
        // under test. The manager stays the same, so a wrong grant in one row would show in the
        // later rows too.
        trophytest::TestTrophyProfile fresh;
        for (int k = 0; k < shortfall.guineaPigs; ++k)
            fresh.shifts[k].foundGuineaPig = true;
        // Passed at expert counts; passed plainly does not.
        for (int k = 0; k < 25; ++k)
            fresh.shifts[k].completedLevel = k < shortfall.expertShifts ? 2 : 1;
        for (int k = 0; k < shortfall.decoratedRooms; ++k)
            fresh.gameStats.allUpgrades[k] = true;
        fresh.brindleObjects = shortfall.collectibles;
        manager->setProfile(&fresh);
        manager->checkCompletionTrophy();
        EXPECT_FALSE(manager->isAwarded(29)) << shortfall.name;
    }
}

// The presents trophy runs on after its first stage: goal 2 upgrades it once.
TEST_F(TrophyTest, PresentsCountsWalkThroughBothStages)
{
    struct Step
    {
        int count;
        std::vector<Popup> popups;
    };
    // The goals are 3 and 10. Counts 4 and 9 lie between the stages, and 11 and 30 lie past both,
    // where an upgrade that was not remembered would show again.
    const Step steps[] = {
        {1, {}},  {2, {}},  {3, {{"TROPHY11", 1}}}, {4, {}}, {9, {}}, {10, {{"TROPHY11", 2}}},
        {11, {}}, {30, {}},
    };
    for (const Step& step : steps)
    {
        // Cleared before each step, so the comparison sees only what this count brought.
        manager->popups.clear();
        manager->checkPresentsTrophy(step.count);
        EXPECT_EQ(manager->popups, step.popups) << "count " << step.count;
    }
    // The profile, not the trophy, holds the stage reached; the trophy itself knows only that it
    // is won.
    EXPECT_EQ(profile.upgradeLevel("TROPHY11", 10), 2);
    EXPECT_TRUE(manager->isAwarded(11));
}

TEST_F(TrophyTest, PresentsFirstCountAtTheSecondGoalShowsBothStages)
{
    // 10 meets both goals in one call. The first stage must not be skipped, and its popup has to
    // come before the second's.
    manager->checkPresentsTrophy(10);
    EXPECT_EQ(manager->popups, (std::vector<Popup>{{"TROPHY11", 1}, {"TROPHY11", 2}}));
    manager->popups.clear();
    manager->checkPresentsTrophy(12);
    EXPECT_TRUE(manager->popups.empty());
}

TEST_F(TrophyTest, RoomPassedAtExpertAtOnceShowsBothStagesThenNothing)
{
    // Four of five shifts at level 2. Even expert passes give neither stage while one shift of the
    // room is open.
    for (int number = 1; number <= 4; ++number)
        shift(5, number).completedLevel = 2;
    manager->checkRoomTrophy(5);
    EXPECT_TRUE(manager->popups.empty()) << "the fifth shift is not passed yet";

    shift(5, 5).completedLevel = 2;
    manager->checkRoomTrophy(5);
    EXPECT_EQ(manager->popups, (std::vector<Popup>{{"TROPHY6", 1}, {"TROPHY6", 2}}));
    EXPECT_EQ(profile.upgradeLevel("TROPHY6", 10), 2);

    manager->popups.clear();
    // Asked twice with nothing changed: both stages are on record, so neither comes again.
    manager->checkRoomTrophy(5);
    manager->checkRoomTrophy(5);
    EXPECT_TRUE(manager->popups.empty());
}

TEST_F(TrophyTest, SecondStageOfARoomClearsShownSoTheRoomPresentsItAgain)
{
    for (int number = 1; number <= 5; ++number)
        shift(1, number).completedLevel = 1;
    manager->checkRoomTrophy(1);
    ASSERT_EQ(manager->popups, (std::vector<Popup>{{"TROPHY2", 1}}));
    // Stands for the trophy room having presented the first stage. Without it the check at the end
    // would hold even if the second stage cleared nothing.
    manager->getTrophy("TROPHY2")->shown = true;

    for (int number = 1; number <= 5; ++number)
        shift(1, number).completedLevel = 2;
    manager->checkRoomTrophy(1);
    // The list was not cleared in between, so the first entry is still the popup of stage 1 and
    // only the second is new.
    EXPECT_EQ(manager->popups, (std::vector<Popup>{{"TROPHY2", 1}, {"TROPHY2", 2}}));
    EXPECT_FALSE(manager->getTrophy("TROPHY2")->shown);
    EXPECT_TRUE(manager->isAwarded(2));
}

TEST_F(TrophyTest, RoomOutsideTheFiveRoomsChecksNothing)
{
    // Rooms run from 1 to 5. These values lie just outside at both ends, and there are no shift
    // records to look up for them; the timed check gets room 6 for the same reason.
    for (int room : {0, 6, -1})
        manager->checkRoomTrophy(room);
    manager->checkTimedShiftTrophy(6, 1);
    EXPECT_TRUE(manager->popups.empty());
}

// Reaching or passing the goal earns it: a profile that already played more minigames than the
// goal is not locked out.
TEST_F(TrophyTest, AllMiniGamesPlayedIsEarnedPastItsGoalToo)
{
    run("trophyDesc.trophies[13][2] = {5}");
    manager = makeManager();
    // Six games have a level of 0 or more, one above the goal of 5. A check for exactly 5 would
    // never grant here.
    profile.gameStats.maxMinigameLevel = {0, 1, 2, 3, 4, 0, -1, -1, -1, -1, -1, -1};
    manager->checkAllMiniGamesPlayedTrophy();
    EXPECT_TRUE(manager->isAwarded(13));
}

TEST_F(TrophyTest, LastTrophyFollowsTheOtherTwentyNine)
{
    awardRange(1, 28);
    EXPECT_FALSE(manager->isAwarded(30));
    manager->awardTrophy(29, 1);
    // awardRange leaves no popups in the record, so these two come from the one call for 29: its
    // own first, then the last trophy's as the 29th of the others falls into place.
    EXPECT_EQ(manager->popups, (std::vector<Popup>{{"TROPHY29", 1}, {"TROPHY30", 1}}));
    EXPECT_TRUE(manager->isAwarded(30));
}

TEST_F(TrophyTest, LastTrophyNeverComesWhileOneIsMissingFromTheDescription)
{
    // The entries after it move down one place in the table, but each carries its own id, so only
    // TROPHY21 is gone. Awarding number 21 then finds nothing, and the last trophy lacks one of
    // its 29.
    run("table.remove(trophyDesc.trophies, 21)");
    manager = makeManager();
    ASSERT_FALSE(manager->getTrophy("TROPHY21"));
    awardRange(1, 29);
    EXPECT_FALSE(manager->isAwarded(30));
}

TEST_F(TrophyTest, ChecksWithoutAProfileDoNothing)
{
    manager->setProfile(nullptr);
    // 100 is well past the goal of 7. A manager that still held the fixture's profile would grant
    // now.
    profile.gameStats.patientsHealed = 100;
    manager->checkPatientHealedTrophy();
    manager->checkCompletionTrophy();
    manager->checkMiniGameGradeTrophy();
    EXPECT_TRUE(manager->popups.empty());
}

} // namespace
