// The checks that award trophies at fixed moments of the game, each reading the profile's
// statistics and flags.
#include "engine/core/context/Services.h"
#include "game/progress/context/TrophyServices.h"
#include "game/progress/statistics/GameStatistics.h"
#include "game/progress/statistics/ShiftStatistics.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/progress/trophies/TrophyProfile.h"

#include <algorithm>

namespace
{

// Together with SHIFTS this gives the 25 records that the grade check expects.
constexpr int ROOMS = 5;
constexpr int SHIFTS = 5;

// Each value is the number in a trophy's id, so 7 stands for "TROPHY7"; the values must agree with
// the ids in the Lua description. The five room trophies take 2 to 6, which is why the next entry
// is 7.
enum TrophyNumber
{
    FIRST_ROOM_TROPHY = 2,
    FULLY_DECORATED = 7,
    SHIFT_VALUE = 9,
    GOLDEN_PATIENT = 10,
    PRESENTS = 11,
    TIMED_SHIFT = 12,
    ALL_MINIGAMES_PLAYED = 13,
    FIRST_AT_WORK_STATION = 16,
    MINIGAME_GRADE = 17,
    MINIGAME_LEVEL = 18,
    PATIENT_HEALED = 19,
    COMBO_CHECKOUT = 20,
    LEVEL_CONDITION = 26,
    COMPLETION = 29,
    ALL_TROPHIES = 30,
};

// Calls the visitor with every shift record of the profile.
template <class Visit> void forEachShift(iTrophyProfile& profile, Visit visit)
{
    // Rooms and shifts count from 1. A record the profile does not have is skipped, so it adds
    // nothing to a caller's tally.
    for (int room = 1; room <= ROOMS; ++room)
        for (int shift = 1; shift <= SHIFTS; ++shift)
            if (ShiftStatistics* record = profile.getShiftStatistics(room, shift))
                visit(*record);
}

} // namespace

void CareTrophyManager::checkRoomTrophy(int room)
{
    iTrophyProfile* profile = currentProfile();
    if (!profile || room < 1 || room > ROOMS)
        return;
    // Room 1 gives trophy 2 and room 5 gives trophy 6; the range test above keeps the number from
    // running into the next trophies.
    const int number = FIRST_ROOM_TROPHY + room - 1;
    if (!getTrophy("TROPHY" + std::to_string(number)))
        return;
    switch (profile->getRoomCompletion(room))
    {
    // Runs harmlessly on each later check, since awardTrophy does nothing once the trophy is won.
    case 1:
        awardTrophy(number, 1);
        break;
    // A room can reach completion 2 without a check at 1; grantSecondStage then grants the first
    // stage as well.
    case 2:
        grantSecondStage(number, *profile);
        break;
    default:
        break;
    }
}

void CareTrophyManager::checkFullyDecoratedTrophy()
{
    iTrophyProfile* profile = currentProfile();
    if (!profile || !unwon(FULLY_DECORATED))
        return;
    if (profile->getGameStatistics().getNumRoomsUpgraded() == GameStatistics::NUM_ROOMS)
        grantTrophy(FULLY_DECORATED, 1);
}

void CareTrophyManager::checkShiftValueTrophy(int value)
{
    // unwon returns an empty pointer for a trophy that is absent or already won, so this one test
    // also stops a second popup.
    if (TrophyPtr trophy = unwon(SHIFT_VALUE); trophy && value >= trophy->getGoal(1))
        grantTrophy(SHIFT_VALUE, 1);
}

void CareTrophyManager::checkGoldenPatientTrophy(int count)
{
    if (TrophyPtr trophy = unwon(GOLDEN_PATIENT); trophy && count >= trophy->getGoal(1))
        grantTrophy(GOLDEN_PATIENT, 1);
}

void CareTrophyManager::checkPresentsTrophy(int count)
{
    // Runs on after the first stage: the second stage needs the higher goal.
    TrophyPtr trophy = getTrophy("TROPHY" + std::to_string(PRESENTS));
    if (!trophy)
        return;
    // The higher goal is tested first, because a count that reaches it also reaches the lower one.
    // With goals of 10 and 25, for example, a count of 30 takes this branch and a count of 12 the
    // next.
    if (count >= trophy->getGoal(2))
    {
        // Does nothing if the first stage was won earlier. The second stage needs a profile, as
        // its mark is stored there.
        awardTrophy(PRESENTS, 1);
        if (iTrophyProfile* profile = currentProfile())
            grantSecondStage(PRESENTS, *profile);
    }
    else if (count >= trophy->getGoal(1) && !trophy->awarded)
    {
        grantTrophy(PRESENTS, 1);
    }
}

void CareTrophyManager::checkTimedShiftTrophy(int room, int shift)
{
    iTrophyProfile* profile = currentProfile();
    if (!profile || !unwon(TIMED_SHIFT))
        return;
    ShiftStatistics* record = profile->getShiftStatistics(room, shift);
    // The sixth end of the same shift earns the trophy; five are not enough. Failed shifts count
    // too, and recordFinished must have run for the latest end to be included.
    if (record && record->numTimedShiftFinished > 5)
        grantTrophy(TIMED_SHIFT, 1);
}

void CareTrophyManager::checkAllMiniGamesPlayedTrophy()
{
    iTrophyProfile* profile = currentProfile();
    TrophyPtr trophy = unwon(ALL_MINIGAMES_PLAYED);
    if (!profile || !trophy)
        return;
    // Reaching or passing the goal: a profile that passed it while the goal was lower still earns it.
    if (profile->getGameStatistics().getNumMinigamesPlayed() >= trophy->getGoal(1))
        grantTrophy(ALL_MINIGAMES_PLAYED, 1);
}

void CareTrophyManager::checkFirstAtWorkStationTrophy()
{
    iTrophyProfile* profile = currentProfile();
    TrophyPtr trophy = unwon(FIRST_AT_WORK_STATION);
    // The order of the tests matters: the profile and the trophy are both checked for null before
    // either is read.
    if (profile && trophy && profile->getGameStatistics().firstAtWorkStation >= trophy->getGoal(1))
        grantTrophy(FIRST_AT_WORK_STATION, 1);
}

void CareTrophyManager::checkMiniGameGradeTrophy()
{
    iTrophyProfile* profile = currentProfile();
    if (!profile || !unwon(MINIGAME_GRADE))
        return;
    int perfect = 0;
    // The comparison adds 1 or 0. A shift that never ended has grade -1 and does not count as
    // perfect.
    forEachShift(*profile,
                 [&perfect](const ShiftStatistics& record) { perfect += record.minigameGrade == 0; });
    // All 25 records must hold grade 0, so a single absent record or a grade of 1 blocks the
    // trophy.
    if (perfect == ROOMS * SHIFTS)
        grantTrophy(MINIGAME_GRADE, 1);
}

void CareTrophyManager::checkMiniGameLevelTrophy()
{
    iTrophyProfile* profile = currentProfile();
    // The limits are fixed here and not read from the trophy's goals. No unwon test is needed
    // first, because awardTrophy makes it.
    if (profile && profile->getGameStatistics().getNumMinigamesAtLevel(4) >= 10)
        awardTrophy(MINIGAME_LEVEL, 1);
}

void CareTrophyManager::checkPatientHealedTrophy()
{
    iTrophyProfile* profile = currentProfile();
    TrophyPtr trophy = unwon(PATIENT_HEALED);
    if (profile && trophy && profile->getGameStatistics().patientsHealed >= trophy->getGoal(1))
        grantTrophy(PATIENT_HEALED, 1);
}

void CareTrophyManager::checkComboCheckoutTrophy(int count)
{
    if (TrophyPtr trophy = unwon(COMBO_CHECKOUT); trophy && count >= trophy->getGoal(1))
        grantTrophy(COMBO_CHECKOUT, 1);
}

void CareTrophyManager::checkLevelConditionTrophy()
{
    if (!unwon(LEVEL_CONDITION))
        return;
    // The services are asked only while the trophy can still be won.
    iTrophyServices* services = Tovan2::findService<iTrophyServices>();
    if (services && services->areAllStationsFilled())
        grantTrophy(LEVEL_CONDITION, 1);
}

void CareTrophyManager::checkCompletionTrophy()
{
    iTrophyProfile* profile = currentProfile();
    if (!profile || !unwon(COMPLETION))
        return;
    int guineaPigs = 0;
    int expertShifts = 0;
    // One pass gathers both tallies; only level 2, a pass at expert, counts as an expert shift.
    forEachShift(*profile,
                 [&](const ShiftStatistics& record)
                 {
                     guineaPigs += record.foundGuineaPig;
                     expertShifts += record.completedLevel == 2;
                 });
    const int decorated = profile->getGameStatistics().getNumRoomsUpgraded();
    // All four conditions must hold at once: 12 guinea pigs with 11 expert shifts is not enough,
    // whatever the other two values are.
    if (guineaPigs >= 12 && decorated >= 2 && expertShifts >= 12 && profile->getNumBrindleObjectsFound() >= 5)
        grantTrophy(COMPLETION, 1);
}

void CareTrophyManager::checkAllTrophiesTrophy()
{
    // Covers trophies 1 to 29. isAwarded is false for a trophy that does not exist, so a gap in
    // the description also ends the check here.
    for (int number = 1; number < ALL_TROPHIES; ++number)
        if (!isAwarded(number))
            return;
    // This test ends the recursion: grantTrophy calls this check again after setting trophy 30 as
    // won, and unwon is then empty.
    if (unwon(ALL_TROPHIES))
        grantTrophy(ALL_TROPHIES, 1);
}
