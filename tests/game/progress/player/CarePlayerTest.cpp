/*
 * Checks a profile's counts, limits and records from three sides: the CarePlayer class itself, the
 * Lua object "player", and the PlayerProgress service. A CarePlayer made as a local variable
 * stands alone, while one made by addCurrent becomes the current profile that the static look-ups,
 * the scripts and PlayerProgress answer from. Two Lua tables feed the results: trophyDesc is set
 * before the profile is built, and levelDesc is read afresh at each look-up. Rooms and shifts both
 * count from 1 to 5, so a profile has 25 shift records.
 */
#include "engine/core/system/LogCapture.h"
#include "game/progress/PlayerProgress.h"
#include "tests/game/progress/player/ProfileTest.h"

#include <vector>

namespace progresstest
{
namespace
{

// Writes levels[0] to levels[4] into shifts 1 to 5 through the reference getShiftStats returns.
// The list must hold at least five entries, as the index is not checked. A second call for the
// same room overwrites the first.
void complete(CarePlayer& profile, int32_t room, const std::vector<int32_t>& levels)
{
    for (int32_t shift = 1; shift <= 5; ++shift)
        profile.getShiftStats(room, shift).completedLevel = levels[static_cast<size_t>(shift - 1)];
}

TEST_F(ProfileTest, NewGameProfileHasNothingYet)
{
    CarePlayer profile;
    EXPECT_EQ(profile.getMoney(), 0);
    EXPECT_EQ(profile.getNumMinigamesPlayed(), 0);
    EXPECT_EQ(profile.getNumBrindleObjectsFound(), 0);
    EXPECT_EQ(profile.getNumGuineaPigsFound(), 0);
    EXPECT_EQ(profile.getPresentsCount(), 0);
    for (int32_t room = 1; room <= 5; ++room)
        EXPECT_EQ(profile.getRoomCompletion(room), 0) << room;
    // ASSERT stops the test here, since the next line goes through the pointer.
    ASSERT_NE(profile.getTrophyManager(), nullptr) << "built from \"trophyDesc\"";
    EXPECT_EQ(profile.getTrophyManager()->trophies.size(), 30u);
    // The highest-grade count is static and reads the current profile, not the local one above, so
    // a profile has to be made current first.
    addCurrent("Ann");
    // Grade 0 is the one counted as highest, so a count of 0 also shows that new shift records do
    // not start at grade 0.
    EXPECT_EQ(CarePlayer::getNumLevelsHighestGrade(), 0);
}

TEST_F(ProfileTest, WithoutTrophyDescriptionThereIsNoTrophyManager)
{
    // Replaces the description before the profile is built: a node of another class must give no
    // manager, not one of the wrong type.
    run("trophyDesc = { class = 'GameNode' }");
    CarePlayer profile;
    EXPECT_EQ(profile.getTrophyManager(), nullptr);
    // The collectibles still count without one.
    for (int32_t index = 1; index <= 10; ++index)
        profile.foundBrindleObject(index);
    // The loop goes up to 10 because the tenth find is the one that awards the trophy, and that
    // step has to cope with a null manager.
    EXPECT_EQ(profile.getNumBrindleObjectsFound(), 10);
}

TEST_F(ProfileTest, RoomCompletionIsItsWeakestShift)
{
    CarePlayer profile;
    // The lowest value decides: shift 3 stands at 1, so the room is at 1. The count per level
    // takes shifts at that level or above: four reach 2, and all five reach 1.
    complete(profile, 4, {2, 2, 1, 2, 2});
    EXPECT_EQ(profile.getRoomCompletion(4), 1);
    EXPECT_EQ(profile.getNumShiftsDoneOnLevel(4, 2), 4);
    EXPECT_EQ(profile.getNumShiftsDoneOnLevel(4, 1), 5);
    complete(profile, 4, {2, 2, 2, 2, 2});
    EXPECT_EQ(profile.getRoomCompletion(4), 2);
    // A single shift at 0 brings the room down to 0, although the other four are at 2.
    complete(profile, 4, {2, 2, 0, 2, 2});
    EXPECT_EQ(profile.getRoomCompletion(4), 0);
    // Only the room's own shifts count.
    EXPECT_EQ(profile.getRoomCompletion(3), 0);
    EXPECT_EQ(profile.getNumShiftsDoneOnLevel(3, 1), 0);
    // There is no room 6; the answer is 0, the same as for a room not yet started.
    EXPECT_EQ(profile.getRoomCompletion(6), 0);
}

TEST_F(ProfileTest, ShiftRecordsAreOnePerRoomAndShift)
{
    CarePlayer profile;
    // Each pair gets its own value, room 2 with shift 3 giving 23. All are written before any is
    // read, so two pairs sharing a record would show the later value.
    for (int32_t room = 1; room <= 5; ++room)
        for (int32_t shift = 1; shift <= 5; ++shift)
            profile.getShiftStats(room, shift).highestHeartScore = room * 10 + shift;
    // Collects the records' addresses; 25 different ones prove that no two pairs share a record.
    std::set<const ShiftStatistics*> records;
    for (int32_t room = 1; room <= 5; ++room)
        for (int32_t shift = 1; shift <= 5; ++shift)
        {
            EXPECT_EQ(profile.getShiftStatistics(room, shift)->highestHeartScore, room * 10 + shift);
            records.insert(profile.getShiftStatistics(room, shift));
        }
    EXPECT_EQ(records.size(), 25u);
    // Unlike getShiftStats, which returns a reference, this look-up returns a pointer and answers
    // null for a room or shift outside 1 to 5.
    EXPECT_EQ(profile.getShiftStatistics(0, 1), nullptr);
    EXPECT_EQ(profile.getShiftStatistics(1, 6), nullptr);
}

TEST_F(ProfileTest, CollectiblesAreFoundOnceAndTheLastAwardsItsTrophy)
{
    CarePlayer profile;
    CareTrophyManager& trophies = *profile.getTrophyManager();
    // Object 3 counts once although it is found twice, and 0 and 11 lie outside 1 to 10, so four
    // calls leave a count of 1.
    profile.foundBrindleObject(3);
    profile.foundBrindleObject(3);
    profile.foundBrindleObject(0);
    profile.foundBrindleObject(11);
    EXPECT_EQ(profile.getNumBrindleObjectsFound(), 1);
    EXPECT_TRUE(profile.hasFoundBrindleObject(3));
    EXPECT_FALSE(profile.hasFoundBrindleObject(11));
    // Finds 1 to 9, with 3 repeated. Nine different objects must not be enough for the trophy; the
    // tenth awards it.
    for (int32_t index = 1; index <= 9; ++index)
        profile.foundBrindleObject(index);
    EXPECT_FALSE(trophies.isAwarded(CarePlayer::ALL_BRINDLE_OBJECTS_TROPHY));
    profile.foundBrindleObject(10);
    EXPECT_TRUE(trophies.isAwarded(CarePlayer::ALL_BRINDLE_OBJECTS_TROPHY));
}

TEST_F(ProfileTest, CollectiblesArePlacedByTheLevelDescription)
{
    // The table's key is the object's index and its value tells the place, so the look-up goes
    // backwards, from room and shift to the key. A place with no object gives -1.
    run(R"(levelDesc = { brindleObjects = { [4] = { room = 2, shift = 3 }, [7] = { room = 5, shift = 1 } } })");
    CarePlayer profile;
    EXPECT_EQ(CarePlayer::getBrindleObjectIndex(2, 3), 4);
    EXPECT_EQ(CarePlayer::getBrindleObjectIndex(5, 1), 7);
    EXPECT_EQ(CarePlayer::getBrindleObjectIndex(1, 1), -1);
    EXPECT_EQ(profile.getSpecialItemCount(2, 3), 1);
    EXPECT_EQ(profile.getSpecialItemCount(1, 1), 0);
    // The item count tells whether an object is placed in the shift, the points whether this
    // profile has found it. Finding object 4 raises the points of room 2, shift 3 and leaves room
    // 5, shift 1 at 0.
    EXPECT_EQ(profile.getSpecialItemPoints(2, 3), 0);
    profile.foundBrindleObject(4);
    EXPECT_EQ(profile.getSpecialItemPoints(2, 3), 1);
    EXPECT_EQ(profile.getSpecialItemPoints(5, 1), 0);
    // The existing profile is asked again after the table changes. An empty table and a missing
    // one both mean that no object is placed, without an error.
    run("levelDesc = { }");
    EXPECT_EQ(CarePlayer::getBrindleObjectIndex(2, 3), -1);
    run("levelDesc = nil");
    EXPECT_EQ(profile.getSpecialItemCount(2, 3), 0);
}

TEST_F(ProfileTest, CollectibleKeysAreReadAsNumbers)
{
    // One row: the key as written in Lua source, and the index the look-up must give for it.
    struct Key
    {
        const char* lua;
        int32_t index;
    };
    // A string key counts when the whole of it reads as a number: spaces around it and hexadecimal
    // are accepted, so ' 6 ' gives 6 and '0x4' gives 4. Trailing letters, an empty string and a
    // boolean give -1, the same answer as for no object.
    const Key keys[] = {{"3", 3},        {"'3'", 3},   {"' 6 '", 6}, {"'0x4'", 4}, {"2.0", 2},
                        {"'three'", -1}, {"'3x'", -1}, {"''", -1},   {"true", -1}};
    for (const Key& key : keys)
    {
        run(std::string("levelDesc = { brindleObjects = { [") + key.lua + "] = { room = 2, shift = 3 } } }");
        EXPECT_EQ(CarePlayer::getBrindleObjectIndex(2, 3), key.index) << key.lua;
    }
    run("levelDesc = nil");
}

TEST_F(ProfileTest, GuineaPigsCountForTheShiftBeingPlayed)
{
    CarePlayer profile;
    profile.foundGuineaPig(); // no room or shift chosen
    EXPECT_EQ(profile.getNumGuineaPigsFound(), 0);
    CareTrophyManager& trophies = *profile.getTrophyManager();
    for (int32_t room = 1; room <= 5; ++room)
        for (int32_t shift = 1; shift <= 5; ++shift)
        {
            // Checked before each find, so the last check comes with 24 shifts done and the trophy
            // still withheld.
            EXPECT_FALSE(trophies.isAwarded(CarePlayer::ALL_GUINEA_PIGS_TROPHY));
            profile.setShiftIdAndFile(room, shift);
            profile.foundGuineaPig();
            // The second find in the same shift adds nothing: 50 calls in the loop end in a count
            // of 25.
            profile.foundGuineaPig();
            EXPECT_TRUE(profile.getShiftStats(room, shift).foundGuineaPig);
        }
    EXPECT_EQ(profile.getNumGuineaPigsFound(), 25);
    EXPECT_TRUE(trophies.isAwarded(CarePlayer::ALL_GUINEA_PIGS_TROPHY));
}

// The money moves and is saved at once while it stays within 0 and its ceiling; an amount below 0,
// or one that would take it outside, is refused with a line, the money kept and nothing saved.
TEST_F(ProfileTest, MoneyStaysWithinZeroAndItsCeilingAndIsSavedAtOnce)
{
    CarePlayer profile;
    // Clears the counter so that the saves counted below come from the money calls alone.
    players->saves = 0;
    EXPECT_TRUE(profile.incMoney(30));
    EXPECT_TRUE(profile.decMoney(20));
    EXPECT_EQ(profile.getMoney(), 10);
    EXPECT_EQ(players->saves, 2);
    // One refused change: the flag picks incMoney or decMoney, and the amount is passed as it
    // stands.
    struct Refused
    {
        bool increase;
        int32_t amount;
    };
    // Every row starts from 10. Taking 50 would end at -40, and a negative amount is refused in
    // both directions. The two extremes guard the arithmetic: 10 + INT32_MAX does not fit in 32
    // bits, and INT32_MIN has no positive counterpart.
    for (const Refused& row : {Refused{false, 50}, Refused{true, -5}, Refused{false, -5},
                               Refused{true, INT32_MAX}, Refused{false, INT32_MIN}})
    {
        // A new capture for each row, so that exactly one line belongs to each refusal.
        Tovan2::LogCapture lines;
        EXPECT_FALSE(row.increase ? profile.incMoney(row.amount) : profile.decMoney(row.amount))
            << row.amount;
        EXPECT_EQ(lines.takeLines().size(), 1u) << row.amount;
        EXPECT_EQ(profile.getMoney(), 10);
    }
    EXPECT_EQ(players->saves, 2);
    // 10 + (MAX_MONEY - 10) lands exactly on the ceiling, which is itself allowed.
    EXPECT_TRUE(profile.incMoney(CarePlayer::MAX_MONEY - 10));
    EXPECT_EQ(profile.getMoney(), CarePlayer::MAX_MONEY);
}

TEST_F(ProfileTest, HighestGradesAreCountedOfTheCurrentProfile)
{
    std::shared_ptr<CarePlayer> ann = addCurrent("Ann");
    std::shared_ptr<CarePlayer> bob = addCurrent("Bob");
    // Grade 0 is the best one, so Ann has two highest grades and her 1 in room 3 does not count.
    // Bob, added last and therefore current, has one.
    ann->getShiftStats(1, 1).minigameGrade = 0;
    ann->getShiftStats(2, 5).minigameGrade = 0;
    ann->getShiftStats(3, 3).minigameGrade = 1;
    bob->getShiftStats(1, 1).minigameGrade = 0;
    EXPECT_EQ(CarePlayer::getNumLevelsHighestGrade(), 1);
    players->selectPlayer("Ann");
    EXPECT_EQ(CarePlayer::getNumLevelsHighestGrade(), 2);
    EXPECT_EQ(run("return player:getNumLevelsHighestGrade()").toInt(), 2);
}

TEST_F(ProfileTest, MinigameAndRoomCountsComeFromTheGameStatistics)
{
    CarePlayer profile;
    GameStatistics& stats = profile.getGameStats();
    // Three entries are set, so level 0 already counts as played while untouched entries do not.
    // The count at level 2 takes that level or above: 3 and 2 pass, 0 does not.
    stats.maxMinigameLevel[0] = 0;
    stats.maxMinigameLevel[4] = 3;
    stats.maxMinigameLevel[11] = 2;
    stats.allUpgrades[1] = true;
    EXPECT_EQ(profile.getNumMinigamesPlayed(), 3);
    EXPECT_EQ(profile.getNumMinigamesAtLevel(2), 2);
    EXPECT_EQ(profile.getNumMinigamesAtLevel(4), 0);
    EXPECT_EQ(profile.getNumRoomsUpgraded(), 1);
}

TEST_F(ProfileTest, EachProfileKeepsItsOwnRecordsAndScriptsReadTheCurrentOne)
{
    std::shared_ptr<CarePlayer> ann = addCurrent("Ann");
    std::shared_ptr<CarePlayer> bob = addCurrent("Bob");
    EXPECT_NE(ann->getTrophyManager(), bob->getTrophyManager());
    // Ann is changed while Bob is current; none of it may show when the script below reads Bob.
    ann->getGameStats().patientsHealed = 4;
    complete(*ann, 2, {1, 1, 1, 1, 1});
    ann->incMoney(70);
    // table.concat accepts only strings and numbers, so booleans and a possible nil go through
    // tostring first.
    run(R"(
        result = table.concat({ player:getName(), player.money, player.gameStats.patientsHealed,
                                player:getNumShiftsDoneOnLevel(2, 1), tostring(player:getShiftStats(1, 1) ~= nil),
                                tostring(player:getShiftStats(0, 1)), tostring(player.trophyManager ~= nil) }, ",")
    )");
    EXPECT_EQ(lastOutput, "");
    EXPECT_EQ(run("return result").toString(), "Bob,0,0,0,true,nil,true");
    players->selectPlayer("Ann");
    // Ann's money runs 70 + 5 - 15 = 60, and her 5 finished shifts in room 2 come from complete
    // above.
    run(R"(
        player.gameStats:incPatientsHealed()
        player:incMoney(5); player:decMoney(15)
        player:foundBrindleObject(2)
        result = table.concat({ player:getName(), player.money, player.gameStats.patientsHealed,
                                player:getNumShiftsDoneOnLevel(2, 1), player:getNumBrindleObjectsFound(),
                                tostring(player:hasFoundBrindleObject(2)), player:getPresentsCount(),
                                player:getNumRoomsUpgraded(), player:getNumMinigamesPlayed(),
                                player:getNumMinigamesAtLevel(0), player:getNumGuineaPigsFound(),
                                player:getSpecialItemCount(1, 1), player:getSpecialItemPoints(1, 1) }, ",")
    )");
    EXPECT_EQ(lastOutput, "");
    // The healed count stays at 4: a script's raise is refused, the check-out alone counts.
    EXPECT_EQ(run("return result").toString(), "Ann,60,4,5,1,true,0,0,0,0,0,0,0");
    EXPECT_EQ(bob->getMoney(), 0);
    // The script calls must leave the Lua stack as empty as they found it.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ProfileTest, ScriptsCannotOverwriteTheProfilesReadOnlyValues)
{
    std::shared_ptr<CarePlayer> profile = addCurrent("Ann");
    for (const char* property :
         {"money", "unlockedRoom", "unlockedShift", "room", "shift", "gameStats", "trophyManager"})
    {
        run(std::string("player.") + property + " = 12345");
        // rawget skips metamethods, so it shows whether the assignment left a plain field in the
        // script's table. Such a field would hide the getter from later reads.
        EXPECT_FALSE(truth(std::string("rawget(player, '") + property + "') ~= nil")) << property;
        EXPECT_FALSE(truth(std::string("player.") + property + " == 12345")) << property;
    }
    // The getters answer from the profile, not from a copy a script left behind.
    profile->setMoney(70);
    profile->setShiftIdAndFile(3, 2);
    EXPECT_EQ(number("player.money"), 70);
    EXPECT_EQ(number("player.room"), 3);
    EXPECT_EQ(number("player.shift"), 2);
    run("player.gameStats:incPatientsHealed()");
    EXPECT_EQ(profile->getGameStats().patientsHealed, 0) << "the check-out alone counts a patient";
    EXPECT_TRUE(truth("player.trophyManager:isAwarded(1) == false"));
}

// What the level and the care ask of the current profile.
TEST_F(ProfileTest, ProgressServiceAnswersFromTheCurrentProfile)
{
    // Built before any profile exists and used again after Ann is added, so it has to look up the
    // current profile at each call.
    PlayerProgress progress;
    EXPECT_FALSE(progress.hasCurrentPlayer());
    EXPECT_EQ(progress.upgradeLevel("bed", 1), 0);
    EXPECT_EQ(progress.getRoomId(), -1);
    EXPECT_EQ(progress.getShiftId(), -1);
    EXPECT_EQ(progress.getLevelName(), "");
    // Without a profile no hint is shown (the baby corner would place its arrow at every need).
    EXPECT_FALSE(progress.canShowHint(3));
    // With no profile these calls must simply do nothing. The counts checked for Ann further down
    // show that none of it is carried over to her.
    progress.setNeverShowHint(3);
    progress.addPresent("flowers");
    progress.addHeroWait();
    progress.checkLevelConditionTrophy();

    std::shared_ptr<CarePlayer> ann = addCurrent("Ann");
    ann->setShiftIdAndFile(2, 4);
    ann->setDifficulty(2);
    ann->incUpgradeLevel("bed", 2);
    EXPECT_TRUE(progress.hasCurrentPlayer());
    EXPECT_EQ(progress.upgradeLevel("bed", 2), 2);
    EXPECT_EQ(progress.getRoomId(), 2);
    EXPECT_EQ(progress.getShiftId(), 4);
    EXPECT_EQ(progress.getDifficulty(), 2);
    EXPECT_EQ(progress.getLevelName(), "level-1");
    // Set through the service and read back from the profile too, so both share one record.
    progress.setNeverShowHint(3);
    EXPECT_FALSE(progress.canShowHint(3));
    EXPECT_FALSE(ann->canShowHint(3));
    progress.addPresent("flowers");
    progress.addPresent("flowers");
    progress.addPresent("cake");
    // Presents are counted by name, and the total adds the counts rather than the names: 2 flowers
    // and 1 cake make 3.
    EXPECT_EQ(ann->getPresents().at("flowers"), 2);
    EXPECT_EQ(ann->getPresentsCount(), 3);
    progress.addHeroWait();
    EXPECT_EQ(ann->getGameStats().firstAtWorkStation, 1);
}

} // namespace
} // namespace progresstest
