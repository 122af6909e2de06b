// The game's own ward, from the data folder: the walk-in clinic's shifts build from their scripts
// with every picture they name, and a player who uses the rules' clicks (pick a waiting patient,
// click the station of its treatment) plays them from the begin card to the results: patients
// arrive, walk to their stations, are treated by the nurse, recover, pay at the check-out and
// leave, and the hearts they pay reach the shift's target. The trophies the ward's scripts give
// come when their shift is won or their room's guest is looked after, and not otherwise. The
// minigames the treatments open are played by quick players: each room's games are met, their
// tutorials played the first time, and what they leave in the profile is kept.
#include "game/care/characters/Patient.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/world/events/TriggerSystem.h"
#include "game/world/stations/Desk.h"
#include "tests/game/level/shift/WardDataRoomGames.h"
#include "tests/game/level/shift/WardDataTest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// The player of the tests, as a script: every frame it picks the patient who has waited longest
// among those whose next station can take them now, and clicks that station. Each pick and click
// goes through the rules' own functions, as the level's and the station's click handlers call them.
const char* kPlayer = R"(
testPlayer = { clicks = 0, seen = {}, skipGuests = false }
function testPlayer.turn()
    for _, patient in ipairs(level.patients) do
        testPlayer.seen[patient:getName()] = true
        if ward.canPick(patient) and not (testPlayer.skipGuests and patient.special) then
            local station = level:getObject(patient.curStepValue)
            if station and not station.workOrdered and (patient.station == station or station:canPlace(patient)) then
                testPlayer.clicks = testPlayer.clicks + 1
                if level:onClick(patient) and level:getSelectedObject() == patient then
                    station:onClick()
                end
                return true
            end
        end
    end
    return false
end
)";

class WardDataShiftTest : public WardDataTest
{
protected:
    bool hasTrophy(int number) const
    {
        const CareTrophyManager* trophies = profile ? profile->getTrophyManager() : nullptr;
        return trophies && trophies->isAwarded(number);
    }

    // Frames until the shift's results are written (or the limit), the player taking a turn in
    // each; the ward is checked for pictures once a patient sits on a station.
    bool playToResults(CareLevel* shift, int limitMs, std::vector<std::string>* unshownMidShift = nullptr)
    {
        bool looked = false;
        return stepUntil(
            [&]
            {
                run("testPlayer.turn()");
                // A story moment (the guest's thanks) goes on with a click.
                if (shift->story().isInStoryMode())
                    clickStory(shift);
                if (unshownMidShift && !looked &&
                    truth("ward.treated == 0 and #level.patients > 0 and "
                          "level:getObject('bandage'):getOccupant(0) ~= nil"))
                {
                    looked = true;
                    collectUnshown(shift->layers().getGameLayer(), *unshownMidShift);
                }
                return shift->flow().getShiftState() >= CareLevel::FINISHING;
            },
            limitMs);
    }
};

TEST_F(WardDataShiftTest, TheFirstShiftPlaysFromItsBeginCardToItsResults)
{
    CareLevel* shift = buildShift("script/shifts/shift1_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    // The script starts the shift: its begin card is up.
    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::STARTING);
    ASSERT_NE(openDialog<Tovan2::Dialog>("DIALOG_SHIFTBEGIN"), nullptr);
    EXPECT_EQ(shift->score().getTargetScore(), 15);
    EXPECT_EQ(shift->score().getExpertScore(), 22);
    ASSERT_NE(shift->tasks().getHero(), nullptr);
    ASSERT_NE(shift->getResident(), nullptr);
    endBeginCard(shift);
    run(kPlayer);

    std::vector<std::string> unshown;
    collectUnshown(shift->layers().getGameLayer(), unshown);
    EXPECT_TRUE(unshown.empty()) << "without a picture at the start: " << ::testing::PrintToString(unshown);
    unshown.clear();
    ASSERT_TRUE(playToResults(shift, 240000, &unshown)) << takeLog();
    EXPECT_TRUE(unshown.empty()) << "without a picture mid-shift: " << ::testing::PrintToString(unshown);

    // Everyone came, was treated, paid and went home; nobody was lost.
    EXPECT_EQ(number("ward.admitted"), 5);
    EXPECT_EQ(number("ward.treated"), 5);
    EXPECT_TRUE(shift->collectPatients(false).empty());
    auto* card = openDialog<TestShiftEndCard>("DIALOG_SHIFTEND");
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->results.size(), 1u);
    EXPECT_GE(card->results[0].score, shift->score().getTargetScore());
    EXPECT_EQ(card->results[0].score, shift->heartScore().getScore().getTarget());
    // The card shows the resident's portrait of that kind ("RESIDENT_doctor" of the cards).
    EXPECT_EQ(card->results[0].residentKind, "doctor");
    EXPECT_EQ(shift->score().getPatientsHelped(), 5);
    EXPECT_EQ(profile->getShiftStats(1, 1).completedLevel >= 1, true);
    // The first shift won: "First Day".
    EXPECT_TRUE(hasTrophy(1));
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataShiftTest, AShiftThatEndsShortOfItsTargetGivesNoTrophy)
{
    CareLevel* shift = buildShift("script/shifts/shift1_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    shift->flow().shiftFinish();
    ASSERT_NE(openDialog<TestShiftEndCard>("DIALOG_SHIFTEND"), nullptr);
    EXPECT_LT(shift->heartScore().getScore().getTarget(), shift->score().getTargetScore());
    EXPECT_FALSE(hasTrophy(1));
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataShiftTest, AGuestLeftWaitingUntilItIsLostGivesNoTrophy)
{
    profile->setShiftIdAndFile(1, 4);
    CareLevel* shift = buildShift("script/shifts/shift1_4.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run(kPlayer);
    run("testPlayer.skipGuests = true");
    ASSERT_TRUE(playToResults(shift, 400000)) << takeLog();
    EXPECT_EQ(number("ward.treated"), number("ward.admitted") - 1);
    EXPECT_FALSE(hasTrophy(21));
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The number of patients the ward announces at a shift's start is the number its timeline brings
// while the shift's clock runs: no arrival is left out, none is timed after the clock ends.
TEST_F(WardDataShiftTest, EveryShiftAnnouncesThePatientsItsTimelineBringsBeforeItsClockEnds)
{
    std::string table;
    for (int room = 1; room <= 5; ++room)
        for (int n = 1; n <= 5; ++n)
        {
            const std::string name = std::to_string(room) + "_" + std::to_string(n);
            SCOPED_TRACE("shift " + name);
            profile->setShiftIdAndFile(room, n);
            CareLevel* shift = buildShift("script/shifts/shift" + name + ".lua");
            ASSERT_NE(shift, nullptr) << takeLog();
            const TriggerSystem* timeline = shift->triggers().getTriggerSystem();
            ASSERT_NE(timeline, nullptr);
            int arrivals = 0;
            int inTime = 0;
            for (int i = 0; i < timeline->getTriggerCount(); ++i)
            {
                const Trigger* trigger = timeline->getTrigger(i);
                if (trigger->getName() != "patient")
                    continue;
                ++arrivals;
                inTime += trigger->getTime() < shift->clock().getLevelDuration() ? 1 : 0;
            }
            const int announced = static_cast<int>(number("level.patientsDue"));
            table += name + ": " + std::to_string(announced) + " announced, " + std::to_string(arrivals) +
                     " on the timeline, " + std::to_string(inTime) + " before the clock ends\n";
            EXPECT_EQ(announced, arrivals);
            EXPECT_EQ(inTime, arrivals);
            EXPECT_NE(takeLog().find("Ward: " + std::to_string(announced) + " patients are due"),
                      std::string::npos);
            levels->context.releaseCurrent();
            step(0);
            scene->removeAllDialogs();
        }
    std::printf("%s", table.c_str());
}

// A patient who finds the waiting line full leaves at once, and says so in the log: whoever
// counts the patients who came by the ward's lines (paid, out of hearts, turned away) finds them
// all. The walk-in clinic's last shift, left alone, fills its line at the rush hour.
TEST_F(WardDataShiftTest, APatientTurnedAwayAtTheDoorIsLoggedAsOneWhoCame)
{
    profile->setShiftIdAndFile(1, 5);
    CareLevel* shift = buildShift("script/shifts/shift1_5.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    ASSERT_TRUE(stepUntil([&] { return number("ward.turnedAway") >= 1; }, 120000)) << takeLog();
    step(kFrame);
    const std::string log = takeLog();
    EXPECT_NE(log.find("finds the waiting line full and leaves"), std::string::npos) << log;
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The five shifts of one room, one after the other as the game scene builds them.
class WardDataRoomTest : public WardDataShiftTest, public ::testing::WithParamInterface<int>
{
protected:
    // How many minigames the log reports lost from its character `from` on.
    int lostMiniGamesSince(size_t from)
    {
        const std::string text = takeLog();
        int lost = 0;
        for (size_t at = text.find("\": lost at level", from); at != std::string::npos;
             at = text.find("\": lost at level", at + 1))
            ++lost;
        return lost;
    }

    // The ids of the minigames the profile has a best level of.
    std::set<std::string> playedMiniGames()
    {
        std::set<std::string> played;
        for (const auto& [id, index] : describedMiniGames(text(kDescribedMiniGamesLua)))
            if (index >= 0 && index < GameStatistics::NUM_MINIGAMES &&
                profile->getGameStats().maxMinigameLevel[static_cast<size_t>(index)] >= 0)
                played.insert(id);
        return played;
    }

    // The lines of the log in which the shift's referee stepped in: a deadline, a hold given back,
    // a tail cut short, a minigame closed, started or ended by its guard, a stalled shift moved on, a
    // step of its course or a run-time value refused, its nurse gone, patients sent home at the
    // finish. Normal play writes none.
    std::vector<std::string> refereeLines()
    {
        static const char* const kParts[] = {"has not called self:tick",
                                             "has not started the game",
                                             "has been starting for",
                                             "has been finishing for",
                                             "the heart bar has not settled",
                                             "that a script took",
                                             "in a call that failed; it is given back",
                                             "nothing has gone on for",
                                             "could not walk out",
                                             "closes as abandoned",
                                             "its show did not end within",
                                             "its hide did not end within",
                                             "while it held the ward's pause",
                                             "it is put back in motion",
                                             "has stood still again",
                                             "; refused",
                                             "is no speed from",
                                             "is ticked by",
                                             "the nurse has gone",
                                             "its outcome is decided",
                                             "was cancelled; it",
                                             "the shift finishes with"};
        std::vector<std::string> found;
        std::istringstream in(takeLog());
        for (std::string line; std::getline(in, line);)
            for (const char* part : kParts)
                if (line.find(part) != std::string::npos)
                {
                    found.push_back(line);
                    break;
                }
        return found;
    }
};

TEST_P(WardDataRoomTest, EveryShiftOfTheRoomIsWonByAPlayerWhoTreatsEveryPatient)
{
    const int room = GetParam();
    for (int n = 1; n <= 5; ++n)
    {
        SCOPED_TRACE("shift " + std::to_string(room) + "_" + std::to_string(n));
        profile->setShiftIdAndFile(room, n);
        const std::string script =
            "script/shifts/shift" + std::to_string(room) + "_" + std::to_string(n) + ".lua";
        CareLevel* shift = buildShift(script);
        ASSERT_NE(shift, nullptr) << takeLog();
        EXPECT_EQ(shift->getLevelId(), n + 10 * room);
        std::vector<std::string> unshown;
        collectUnshown(shift->layers().getGameLayer(), unshown);
        EXPECT_TRUE(unshown.empty()) << "without a picture: " << ::testing::PrintToString(unshown);
        endBeginCard(shift);
        run(kPlayer);
        const size_t logBefore = takeLog().size();
        // The fourth shift brings the room's guest, a grandparent; looked after, it gives the
        // room's guest trophy.
        const bool guestShift = n == 4;
        EXPECT_EQ(hasTrophy(20 + room), n > 4);
        bool guestCame = false;
        ASSERT_TRUE(stepUntil(
            [&]
            {
                run("testPlayer.turn()");
                if (shift->story().isInStoryMode())
                    clickStory(shift);
                if (truth("#level.specialPatients > 0"))
                    guestCame = truth("level.specialPatients[1].baseAnimation:find('GRAND') ~= nil");
                return shift->flow().getShiftState() >= CareLevel::FINISHING;
            },
            400000))
            << takeLog();
        EXPECT_EQ(guestCame, guestShift);
        EXPECT_EQ(hasTrophy(20 + room), n >= 4);
        const std::string tally = text("string.format('%d admitted, %d treated, %d turned away, %d drooled', "
                                       "ward.admitted, ward.treated, ward.turnedAway, ward.drooled)");
        EXPECT_EQ(number("ward.treated"), number("ward.admitted")) << tally;
        EXPECT_GE(shift->heartScore().getScore().getTarget(), shift->score().getTargetScore()) << tally;
        EXPECT_GT(shift->score().getTargetScore(), 0);
        EXPECT_GT(shift->score().getExpertScore(), shift->score().getTargetScore());
        // The shift's quick-care grade counts its lost minigames; the results card and the
        // profile's record of the shift show it.
        const int grade = std::min(lostMiniGamesSince(logBefore), 6);
        // A grade is shown only for a shift where a minigame came to its end (room 1's first has
        // none).
        const std::string played = takeLog().substr(logBefore);
        const bool miniGameEnded = played.find("\": won at level") != std::string::npos ||
                                   played.find("\": lost at level") != std::string::npos;
        EXPECT_EQ(miniGameEnded, !(room == 1 && n == 1));
        EXPECT_EQ(shift->score().getMiniGameGrade(), grade);
        auto* card = openDialog<TestShiftEndCard>("DIALOG_SHIFTEND");
        ASSERT_NE(card, nullptr);
        ASSERT_FALSE(card->results.empty());
        EXPECT_EQ(card->results.back().minigameGrade, grade);
        EXPECT_EQ(card->results.back().miniGamePlayed, miniGameEnded);
        EXPECT_EQ(profile->getShiftStats(room, n).minigameGrade, grade);
        // The next shift is built in place of this one, as the game scene does.
        levels->context.releaseCurrent();
        step(0);
        scene->removeAllDialogs();
    }
    // The room's minigames were all met, each first with its tutorial, and have a best level.
    const std::set<std::string>& games = kRoomMiniGames.at(room);
    EXPECT_EQ(playedMiniGames(), games);
    for (const std::string& id : games)
        EXPECT_EQ(profile->getMgTutStat().count(id), 1u) << id;
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
    EXPECT_EQ(refereeLines(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Rooms, WardDataRoomTest, ::testing::Range(1, 6));

TEST_F(WardDataShiftTest, TheStoryListsTheRoomsShiftsAndTheIntroductionsComeInOrder)
{
    EXPECT_EQ(number("#shifts"), 25);
    EXPECT_EQ(text("shifts[1]"), "script/shifts/shift1_1.lua");
    EXPECT_EQ(text("shifts[6]"), "script/shifts/shift2_1.lua");
    EXPECT_EQ(text("shifts[25]"), "script/shifts/shift5_5.lua");
    EXPECT_EQ(number("getLevelIdxFromShiftIdx(3, 4)"), 14);
    for (int n = 1; n <= 25; ++n)
        EXPECT_TRUE(std::filesystem::exists(
            testsupport::sourcePath("data/" + text("shifts[" + std::to_string(n) + "]"))))
            << n;
    CareLevel* shift = buildShift("script/shifts/shift1_1.lua");
    ASSERT_NE(shift, nullptr);
    struct Case
    {
        const char* name;
        bool introducedInFirstShift;
    } cases[] = {
        {"treatmentCounter", false}, {"doubleHearts", false}, {"goldenHearts", false}, {"entertain1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(shift->isIntroduced(c.name), c.introducedInFirstShift) << c.name;
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The second shift carries its own difficulty table: its patients wait 11 s a heart on the normal
// difficulty and nearly as long as in the first shift on the easy one. A patient left waiting in
// the line keeps its hearts until then and loses one just after.
TEST_F(WardDataShiftTest, TheSecondShiftsPatientsWaitLongerOnTheEasyDifficulty)
{
    struct Case
    {
        int difficulty;
        int patienceMs;
    } cases[] = {{0, 19000}, {1, 11000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
        profile->setShiftIdAndFile(1, 2);
        profile->setDifficulty(c.difficulty);
        CareLevel* shift = buildShift("script/shifts/shift1_2.lua");
        ASSERT_NE(shift, nullptr) << takeLog();
        endBeginCard(shift);
        ASSERT_TRUE(stepUntil(
            [&]
            {
                return truth("level.patients[1] ~= nil and level.patients[1].state == "
                             "'waiting in queue'");
            },
            20000));
        const auto frames = [&](int ms)
        {
            for (int elapsed = 0; elapsed < ms; elapsed += kFrame)
                step(kFrame);
        };
        const std::string health = text("level.patients[1].health");
        frames(c.patienceMs - 500);
        EXPECT_EQ(text("level.patients[1].health"), health);
        frames(1000);
        EXPECT_NE(text("level.patients[1].health"), health);
        levels->context.releaseCurrent();
        step(0);
        scene->removeAllDialogs();
    }
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// Each room's guest is announced by the notice between the results of the shift before it and
// the guest's own shift, with the picture of the grandparent who comes; once per player.
TEST_F(WardDataShiftTest, EachRoomsGuestIsAnnouncedBeforeTheShiftThatBringsIt)
{
    for (int room = 1; room <= 5; ++room)
    {
        const std::string prefix = "script/shifts/shift" + std::to_string(room) + "_";
        SCOPED_TRACE(prefix);
        // The look of the guest the fourth shift brings.
        run("levelDesc = nil");
        host->doFile(prefix + "4.lua", 0);
        const std::string guest = text("(function() for _, t in ipairs(levelDesc.trigger.triggers) do "
                                       "if t.guest then return t.look end end return '' end)()");
        ASSERT_FALSE(guest.empty());
        for (int visit = 0; visit < 2; ++visit)
        {
            profile->setShiftIdAndFile(room, 3);
            CareLevel* shift = buildShift(prefix + "3.lua");
            ASSERT_NE(shift, nullptr) << takeLog();
            shift->flow().showUnlockOrContinue();
            auto* notice = openDialog<TestUnlockNotice>("DIALOG_UNLOCKED");
            ASSERT_EQ(notice != nullptr, visit == 0) << "visit " << visit;
            if (notice)
            {
                EXPECT_EQ(notice->introduction["levelId"].value().toNumber(), 4 + 10 * room);
                EXPECT_EQ(notice->introduction["imageId"].value().asStdString(),
                          "PORTRAIT_PATIENT_" + guest + "_NORMAL");
                EXPECT_EQ(notice->introduction["textId"].value().asStdString(),
                          "UNLOCK_GUEST_" + guest + "_TEXT");
                EXPECT_EQ(profile->getSeenUnlockDialog().count("guest" + std::to_string(room)), 1u);
            }
            scene->removeAllDialogs();
            levels->context.releaseCurrent();
            step(0);
        }
    }
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataShiftTest, AStationThatDoesNotTreatThePickedPatientTurnsItAway)
{
    CareLevel* shift = buildShift("script/shifts/shift1_1.lua");
    ASSERT_NE(shift, nullptr);
    endBeginCard(shift);
    // The first patient needs a bandage; it waits in the reception's line.
    ASSERT_TRUE(stepUntil(
        [&] { return truth("#level.patients == 1 and level.patients[1]:getState() == 'waiting in queue'"); },
        20000));
    run("first = level.patients[1]; level:onClick(first)");
    EXPECT_TRUE(truth("level:getSelectedObject() == first"));
    EXPECT_FALSE(truth("level:getObject('checkup'):onClick()"));
    EXPECT_TRUE(truth("first:getState() == 'waiting in queue'"));
    EXPECT_TRUE(truth("level:getObject('bandage'):onClick()"));
    EXPECT_TRUE(truth("first:getState() == 'walking to station'"));
    // The patient sits down on the station, and the nurse comes over and treats it.
    ASSERT_TRUE(stepUntil([&] { return truth("first:getState() == 'working in station'"); }, 20000));
    EXPECT_TRUE(truth("first.station == level:getObject('bandage')"));
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataShiftTest, ThePlayerPicksAPatientAndItsStationWithTheMouse)
{
    CareLevel* shift = buildShift("script/shifts/shift1_1.lua");
    ASSERT_NE(shift, nullptr);
    endBeginCard(shift);
    ASSERT_TRUE(stepUntil(
        [&] { return truth("#level.patients == 1 and level.patients[1]:getState() == 'waiting in queue'"); },
        20000));
    run("first = level.patients[1]");
    // A click on the patient's body picks it: the level's click reaches the rules.
    const float x = static_cast<float>(number("first.worldX"));
    const float y = static_cast<float>(number("first.worldY")) - 50.0f;
    moveTo(shift, x, y);
    press(shift, x, y);
    release(shift, x, y);
    EXPECT_TRUE(truth("level:getSelectedObject() == first"));
    // A click on the bandage table sends it there, and the nurse follows.
    moveTo(shift, 360.0f, 490.0f);
    press(shift, 360.0f, 490.0f);
    release(shift, 360.0f, 490.0f);
    EXPECT_TRUE(truth("first:getState() == 'walking to station'"));
    EXPECT_TRUE(truth("level:getSelectedObject() == nil"));
    ASSERT_TRUE(stepUntil([&] { return truth("first:getState() == 'working in station'"); }, 20000));
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataShiftTest, TheWardWithoutAPlayerShowsItsPeopleAndNoClock)
{
    // Nobody plays: no player manager answers.
    installedPlayers.reset();
    CareLevel* shift = buildShift("script/shifts/intro.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::SPECIAL);
    EXPECT_EQ(number("#level.patients"), 2);
    for (int frame = 0; frame < 100; ++frame)
        step(kFrame);
    std::vector<std::string> unshown;
    collectUnshown(shift->layers().getGameLayer(), unshown);
    EXPECT_TRUE(unshown.empty()) << ::testing::PrintToString(unshown);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
