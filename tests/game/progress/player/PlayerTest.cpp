/*
 * Tests how a player's profile moves through rooms and shifts, and what it reports to game code
 * and Lua scripts. A won shift goes into unlockNext, which opens the next shift or room, runs the
 * matching hook and saves the player list. A chosen level id, room or shift ends up as a script
 * path, either read from the fixture's Lua list or built from the two numbers. Tests that need
 * other list entries or script functions change the Lua globals before the profile reads them.
 */
#include "tests/game/progress/player/ProfileTest.h"

#include <vector>

namespace progresstest
{
namespace
{

// Records the unlock hooks in the order they run, with the open room and shift at that moment.
class HookedPlayer : public CarePlayer
{
public:
    void onRoomUnlocked(int32_t room) override
    {
        // The getter is read inside the hook, so the text tells whether the new room was already
        // stored. The cases expect "room 3 at 2": the hook runs while room 2 is still the open
        // one.
        hooks.push_back("room " + std::to_string(room) + " at " + std::to_string(getUnlockedRoom()));
    }
    void onShiftUnlocked(int32_t shift) override
    {
        hooks.push_back("shift " + std::to_string(shift) + " at " + std::to_string(getUnlockedShift()));
    }
    std::vector<std::string> hooks;
};

struct UnlockCase
{
    const char* name;
    int32_t unlockedRoom;
    int32_t unlockedShift;
    int32_t wonRoom;
    int32_t wonShift;
    int32_t expectedRoom;
    int32_t expectedShift;
    // Compared as a whole list, so an extra hook or another order fails too. Empty means that
    // neither hook may run.
    std::vector<std::string> hooks;
};

class UnlockTest : public ProfileTest, public testing::WithParamInterface<UnlockCase>
{
};

TEST_P(UnlockTest, WinningAShiftOpensWhatFollowsIt)
{
    const UnlockCase& c = GetParam();
    HookedPlayer profile;
    Tovan2::PropertyNode node;
    node.add(new Tovan2::PropertyValue("unlockedRoom", c.unlockedRoom, true));
    node.add(new Tovan2::PropertyValue("unlockedShift", c.unlockedShift, true));
    profile.loadFromProperties(node);
    // Set to zero after loading, so that the count at the end covers unlockNext alone.
    players->saves = 0;

    profile.unlockNext(c.wonRoom, c.wonShift);
    EXPECT_EQ(profile.getUnlockedRoom(), c.expectedRoom);
    EXPECT_EQ(profile.getUnlockedShift(), c.expectedShift);
    EXPECT_EQ(profile.hooks, c.hooks);
    // Holds as well for replayed shifts, where neither number changes and no hook runs.
    EXPECT_EQ(players->saves, 1) << "every win saves the player list";
}

// There are five rooms of five shifts. In NumbersAreClamped the win of room 0, shift 9 is taken as
// room 1, shift 5, the last of its room, so room 2 opens at shift 1. In LaterRoomIsReached the
// profile stands at room 1, shift 3 and wins room 2, shift 1: it first moves to room 2, shift 1
// without a room hook, then opens shift 2, which is why the hook sees shift 1 and not 3.
INSTANTIATE_TEST_SUITE_P(
    Wins, UnlockTest,
    testing::Values(UnlockCase{"FirstShift", 1, 1, 1, 1, 1, 2, {"shift 2 at 1"}},
                    UnlockCase{"LastShiftOpensNextRoom", 2, 5, 2, 5, 3, 1, {"room 3 at 2"}},
                    UnlockCase{"LastShiftOfAnOpenRoomStillOpensTheNext", 2, 3, 2, 5, 3, 1, {"room 3 at 2"}},
                    UnlockCase{"LastShiftOfTheLastRoom", 5, 5, 5, 5, 5, 5, {}},
                    UnlockCase{"ReplayedShiftOpensNothingNew", 3, 4, 3, 2, 3, 4, {}},
                    // An earlier room's shift never opens a shift of the last room.
                    UnlockCase{"EarlierRoomLeavesTheOpenShift", 3, 1, 1, 2, 3, 1, {}},
                    UnlockCase{"EarlierRoomsLastShift", 3, 2, 2, 5, 3, 2, {}},
                    // A later room than the open one is taken as reached first.
                    UnlockCase{"LaterRoomIsReached", 1, 3, 2, 1, 2, 2, {"shift 2 at 1"}},
                    UnlockCase{"NumbersAreClamped", 1, 1, 0, 9, 2, 1, {"room 2 at 1"}},
                    UnlockCase{"NegativeNumbersAreClamped", 1, 1, -4, -4, 1, 2, {"shift 2 at 1"}}),
    [](const testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, NewProfileHasOpenedOnlyTheFirstShift)
{
    CarePlayer profile;
    EXPECT_FALSE(profile.hasUnlockedSomething());
    // The open room reports the open shift, which is 1 in a new profile.
    EXPECT_EQ(profile.getMaxShift(1), 1);
    // Every room but the open one reports all five shifts, also one not reached yet.
    EXPECT_EQ(profile.getMaxShift(2), 5);
    EXPECT_EQ(profile.getLevelId(), 1);
    // A new profile stands at level 1, yet has no room until a level, room or shift is set.
    EXPECT_EQ(profile.getRoomId(), -1);
    EXPECT_EQ(profile.getDifficulty(), 1);
    EXPECT_TRUE(profile.getShowHints());
    profile.unlockNext(1, 1);
    EXPECT_TRUE(profile.hasUnlockedSomething());
    // Room 2 at shift 1 must count as progress, so looking at the shift number alone would not be
    // enough.
    EXPECT_TRUE(loaded({{"unlockedRoom", 2}, {"unlockedShift", 1}})->hasUnlockedSomething());
}

// A directly chosen shift has no story position, so the level id becomes -1. The next incLevel
// asks the script for it: (3 - 1) * 5 + 4 = 14, and one more gives 15, the entry for shift3_5.
// Room and shift are then read back out of that path.
TEST_F(ProfileTest, ChosenShiftThenStoryGoesOnAfterIt)
{
    CarePlayer profile;
    profile.setShiftIdAndFile(3, 4);
    EXPECT_EQ(profile.getLevelFile(), "script/shifts/shift3_4.lua");
    EXPECT_EQ(profile.getLevelId(), -1);
    EXPECT_EQ(profile.getRoomId(), 3);
    EXPECT_EQ(profile.getShiftId(), 4);

    profile.incLevel();
    EXPECT_EQ(profile.getLevelId(), 15);
    EXPECT_EQ(profile.getLevelFile(), "script/shifts/shift3_5.lua");
    EXPECT_EQ(profile.getRoomId(), 3);
    EXPECT_EQ(profile.getShiftId(), 5);
    profile.incLevel();
    EXPECT_EQ(profile.getLevelFile(), "script/shifts/shift4_1.lua");
    EXPECT_EQ(profile.getLevelName(), "level16");
}

// The list ends at 25. The id still moves on to 26, which lets a caller see that the story is
// over, while file and room stay those of the last entry.
TEST_F(ProfileTest, StoryPastTheEndKeepsTheLastLevelFile)
{
    CarePlayer profile;
    profile.setLevelIdAndFile(25);
    profile.incLevel();
    EXPECT_EQ(profile.getLevelId(), 26);
    EXPECT_GT(profile.getLevelId(), Player::getNumShifts());
    EXPECT_EQ(profile.getLevelFile(), "script/shifts/shift5_5.lua");
    EXPECT_EQ(profile.getRoomId(), 5);
}

TEST_F(ProfileTest, StoryEntryNotOfTheShiftFormLeavesRoomAndShiftUnset)
{
    run(R"(shifts[3] = "script/shifts/intro.lua"; shifts[4] = "script/shifts/shift2_x.lua"; shifts[5] = 7)");
    CarePlayer profile;
    // Sets both numbers first, so that the -1 read below shows a reset and not the values of a new
    // profile.
    profile.setShiftIdAndFile(1, 1);
    profile.setLevelIdAndFile(3);
    EXPECT_EQ(profile.getLevelFile(), "script/shifts/intro.lua");
    EXPECT_EQ(profile.getRoomId(), -1);
    EXPECT_EQ(profile.getShiftId(), -1);
    profile.setLevelIdAndFile(4);
    // Each number is read on its own: "shift2_x" gives room 2, while the shift stays unset.
    EXPECT_EQ(profile.getRoomId(), 2);
    EXPECT_EQ(profile.getShiftId(), -1);
    profile.setLevelIdAndFile(5); // a number, not a path
    EXPECT_EQ(profile.getLevelId(), 5);
    EXPECT_EQ(profile.getLevelFile(), "script/shifts/shift2_x.lua");
}

TEST_F(ProfileTest, StoryRestartsWhenTheScriptGivesNoPosition)
{
    // A word in place of a number. With the fixture's function the chosen shift would be position
    // 7 and the story would go on at 8.
    run("function getLevelIdxFromShiftIdx(room, shift) return 'far' end");
    CarePlayer profile;
    profile.setShiftIdAndFile(2, 2);
    profile.incLevel();
    EXPECT_EQ(profile.getLevelId(), 1);
    EXPECT_EQ(profile.getLevelFile(), "script/shifts/shift1_1.lua");
}

TEST_F(ProfileTest, WithoutStoryListNothingButTheLevelIdChanges)
{
    run("shifts = nil");
    CarePlayer profile;
    // Choosing by room and shift builds the path without the list, so it works here. The level id
    // set next finds no entry and leaves that path as it was.
    profile.setShiftIdAndFile(2, 3);
    EXPECT_EQ(Player::getNumShifts(), 0);
    profile.setLevelIdAndFile(4);
    EXPECT_EQ(profile.getLevelId(), 4);
    EXPECT_EQ(profile.getLevelFile(), "script/shifts/shift2_3.lua");
    // Two named keys and one list entry make three, where Lua's length operator would give 1.
    run("shifts = { a = 'x', b = 'y', 'z' }");
    EXPECT_EQ(Player::getNumShifts(), 3) << "every pair counts, not only the list part";
}

struct ChoiceCase
{
    const char* name;
    int32_t room;
    int32_t shift; // 0: choose by room alone
    // For a refused choice this is the path from before it, shift2_2.
    const char* expectedFile;
    int32_t expectedShift;
};

class LevelChoiceTest : public ProfileTest, public testing::WithParamInterface<ChoiceCase>
{
};

TEST_P(LevelChoiceTest, ChoosesOnlyRoomsAndShiftsThatExist)
{
    const ChoiceCase& c = GetParam();
    std::shared_ptr<CarePlayer> profile = loaded({{"unlockedRoom", 2}, {"unlockedShift", 3}});
    // Position 7 is room 2, shift 2, as (2 - 1) * 5 + 2 = 7. A refused choice must leave exactly
    // this state.
    profile->setLevelIdAndFile(7);
    if (c.shift == 0)
        profile->setRoomIdAndFile(c.room);
    else
        profile->setShiftIdAndFile(c.room, c.shift);
    EXPECT_EQ(profile->getLevelFile(), c.expectedFile);
    EXPECT_EQ(profile->getShiftId(), c.expectedShift);
    // An accepted choice clears the level id, a refused one keeps 7. The expected path tells the
    // two apart, so no accepted case may expect shift2_2.
    const bool changed = std::string(c.expectedFile) != "script/shifts/shift2_2.lua";
    EXPECT_EQ(profile->getLevelId(), changed ? -1 : 7);
}

// The profile has room 2 open at shift 3. Only the range 1 to 5 limits a choice: room 4 is
// accepted although it is not unlocked.
INSTANTIATE_TEST_SUITE_P(
    Choices, LevelChoiceTest,
    testing::Values(ChoiceCase{"OpenRoomTakesItsOpenShift", 2, 0, "script/shifts/shift2_3.lua", 3},
                    ChoiceCase{"EarlierRoomTakesShiftFive", 1, 0, "script/shifts/shift1_5.lua", 5},
                    ChoiceCase{"RoomSix", 6, 0, "script/shifts/shift2_2.lua", 2},
                    ChoiceCase{"RoomZero", 0, 0, "script/shifts/shift2_2.lua", 2},
                    ChoiceCase{"Shift", 4, 1, "script/shifts/shift4_1.lua", 1},
                    ChoiceCase{"ShiftInRoomZero", 0, 2, "script/shifts/shift2_2.lua", 2},
                    ChoiceCase{"ShiftSix", 3, 6, "script/shifts/shift2_2.lua", 2}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, UpgradeLevelFallsBackToTheLevelsFirstStep)
{
    level.startAtZero = {"plant"};
    CarePlayer profile;
    // Not bought yet, an object reports 0 if the level names it as starting at zero, else 1.
    // Buying counts on from there, so plant goes to 1 and bed to 2.
    EXPECT_EQ(profile.upgradeLevel("plant", 2), 0);
    EXPECT_EQ(profile.upgradeLevel("bed", 2), 1);
    profile.incUpgradeLevel("plant", 2);
    profile.incUpgradeLevel("bed", 2);
    EXPECT_EQ(profile.upgradeLevel("plant", 2), 1);
    EXPECT_EQ(profile.upgradeLevel("bed", 2), 2);
    // Bought levels belong to their room.
    EXPECT_EQ(profile.upgradeLevel("plant", 3), 0);
    // Counts rooms, not objects: plant and bed share room 2, and asking about room 3 added no
    // entry.
    EXPECT_EQ(profile.getUnlockedUpgrades().size(), 1u);
}

TEST_F(ProfileTest, UpgradeLevelWithoutLevelCountsAsBought)
{
    Tovan2::ScopedService<iProgressLevelServices> noLevel(nullptr);
    CarePlayer profile;
    EXPECT_EQ(profile.upgradeLevel("plant", 1), 1);
    EXPECT_EQ(profile.upgradeLevel("TROPHY2", Player::TROPHY_COUNTER_ROOM), 1);
}

TEST_F(ProfileTest, HintsNeverShownAgainAreListedOnce)
{
    Tovan2::PropertyNode node;
    node.addVector("dont_show_hints")->add(new Tovan2::PropertyValue(std::string(), 4, true));
    CarePlayer profile;
    profile.loadFromProperties(node);
    // canShowHint looks at both lists: hint 4 comes from the loaded one, hint 7 from
    // setNeverShowHint.
    EXPECT_FALSE(profile.canShowHint(4));
    EXPECT_TRUE(profile.canShowHint(7));
    profile.setNeverShowHint(7);
    profile.setNeverShowHint(7);
    EXPECT_FALSE(profile.canShowHint(7));
    EXPECT_EQ(profile.getNeverShowHints().size(), 1);
    EXPECT_EQ(profile.getDontShowHints().size(), 1);
}

TEST_F(ProfileTest, LevelNamesAreValuesOfTheirOwn)
{
    CarePlayer first;
    CarePlayer second;
    second.setLevelIdAndFile(12);
    const std::string firstName = first.getLevelName();
    const std::string secondName = second.getLevelName();
    EXPECT_EQ(firstName, "level1");
    EXPECT_EQ(secondName, "level12");
}

TEST_F(ProfileTest, DifficultyStaysInItsRange)
{
    CarePlayer profile;
    // The range is 0 to 2, and a number outside it goes to the nearer end.
    for (auto [set, expected] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {2, 2}, {3, 2}, {-1, 0}})
    {
        profile.setDifficulty(set);
        EXPECT_EQ(profile.getDifficulty(), expected) << set;
    }
}

TEST_F(ProfileTest, ScriptsReadAndChooseThroughTheLuaFace)
{
    level.startAtZero = {"plant"};
    // The script's "player" is the current profile, so it has to be added and selected before the
    // script runs.
    std::shared_ptr<CarePlayer> profile = addCurrent("Ann");
    profile->unlockNext(1, 1);
    run(R"(
        result = table.concat({
            player:getName(), player.unlockedRoom, player.unlockedShift, tostring(player:hasUnlockedSomething()),
            player:getMaxShift(), player:getMaxShift(1), player:getMaxShift(3), getClass("Player").roomCount, player.shiftCount,
            player:upgradeLevel("plant", 2), player:upgradeLevel("bed", 2)}, ",")
        player:setShiftIdAndFile(2, 4)
        result = result .. ";" .. player.room .. "," .. player.shift
        player:setRoomIdAndFile(1)
        result = result .. ";" .. player.room .. "," .. player.shift
        player:setLevelIdAndFile(6)
        result = result .. ";" .. player.room .. "," .. player.shift
        player:setNeverShowHint(9)
    )");
    EXPECT_EQ(lastOutput, "");
    // getMaxShift without a number asks for the profile's own room (-1: not the open room).
    EXPECT_EQ(run("return result").toString(), "Ann,1,2,true,5,2,5,5,5,0,1;2,4;1,2;2,1");
    EXPECT_FALSE(profile->canShowHint(9));
    // The calls from Lua must leave the stack balanced.
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
} // namespace progresstest
