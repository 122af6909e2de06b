// The game's own shift always ends once its clock has run out: patients held by nothing leave with
// one line after a still while and the shift ends, wherever a script put them and whatever moves;
// a player in a minigame, whose nurse works, or who goes on treating patients is never cut short
// however long it takes; and a shift whose description kept no room for its patients or no nurse
// ends at once and the game goes back to the room selection.
#include "tests/game/level/shift/WardPatientsTest.h"

#include "game/level/ShiftEnd.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace gametest
{
namespace
{

constexpr const char* kWardShiftEndHelpers = R"(
    -- A patient for the treatment waiting in the line, with a patience that outlasts any wait of
    -- the test.
    function admitWaiting(name, step)
        local made = ward.admit({ look = 'MAN', steps = { step }, patience = 600000 })
        made:setName(name)
        made:enterQueue(level:getObject('reception').queue)
        made:setState('walking to queue')
        return made
    end
    -- The same, sent to its station as a player sends it.
    function admitSent(name, step, stationName)
        local made = ward.admit({ look = 'MAN', steps = { step }, patience = 600000 })
        made:setName(name)
        local at = level:getObject(stationName)
        ward.sendToStation(made, at)
        ward.orderWork(at)
        return made
    end
)";

// The shift brings nobody of its own: only the test's patients are there.
constexpr const char* kNoTimeline = "levelDesc.trigger = nil";

const char* const kStill = "nothing has gone on for 30 s; the patients still in the ward leave";

// Two patients that nobody treats, of a patience that would hold the shift for hours, wait in the
// line when the clock runs out: after the still while they leave with one line naming them and what
// they waited for, and the shift ends.
TEST_F(WardPatientsTest, PatientsHeldByNothingAfterTheClockLeaveWithOneLine)
{
    CareLevel* shift = runShift("", kWardShiftEndHelpers);
    ASSERT_NE(shift, nullptr) << takeLog();
    run("admitWaiting('held1', 'checkup') admitWaiting('held2', 'medicine')");
    ASSERT_TRUE(
        stepUntil([&] { return truthOf("level:getObject('held2').state == 'waiting in queue'"); }, 30000))
        << takeLog();
    takeLog();
    const size_t logStart = log.size();
    // Nobody plays: the shift's own patients run out of hearts and are taken away; the two stay.
    shift->clock().setLevelDuration(0);
    EXPECT_TRUE(stepUntil([&] { return shift->flow().getShiftState() >= CareLevel::FINISHING; },
                          ShiftEnd::kStillMs + kUsualTail))
        << "the shift stays in state " << shift->flow().getShiftState() << "\n"
        << takeLog();
    const std::string written = takeLog().substr(logStart);
    EXPECT_EQ(countOf(written, kStill), 1) << written;
    EXPECT_NE(written.find("held1 (waiting in queue for \"checkup\")"), std::string::npos) << written;
    EXPECT_NE(written.find("held2 (waiting in queue for \"medicine\")"), std::string::npos) << written;
}

// A nurse whose work outlasts the still while, with nothing else moving in the ward after the clock,
// finishes it: the patient is treated and pays, and nobody is sent home.
TEST_F(WardPatientsTest, ANurseWorkingAfterTheClockIsNotCutShort)
{
    run("ward.treatments.checkup.duration = 60000");
    CareLevel* shift = runShift(kNoTimeline, kWardShiftEndHelpers);
    run("ward.treatments.checkup.duration = 4000");
    ASSERT_NE(shift, nullptr) << takeLog();
    run("worked = admitSent('worked', 'checkup', 'checkup')");
    ASSERT_TRUE(stepUntil([&] { return truthOf("worked.state == 'working in station'"); }, 60000))
        << takeLog();
    takeLog();
    const size_t logStart = log.size();
    EXPECT_TRUE(endsWithin(*shift, 60000 + kUsualTail, "")) << takeLog();
    const std::string written = takeLog().substr(logStart);
    EXPECT_EQ(countOf(written, kStill), 0) << written;
    EXPECT_EQ(countOf(written, "Ward: patient worked pays"), 1) << written;
}

// A player who opens a minigame after the clock has run out and sits in it longer than the still
// while, making no move, is not cut short: the game runs to its own time limit, is not abandoned,
// and the shift ends after. (Its patient under treatment and the open minigame both count as play
// going on.)
TEST_F(WardPatientsTest, APlayerInAMinigameAfterTheClockIsNotCutShort)
{
    CareLevel* shift = runShift(kNoTimeline, kWardShiftEndHelpers);
    ASSERT_NE(shift, nullptr) << takeLog();
    run("for _, entry in ipairs(Bandaid.levels) do entry.duration = 60000 end");
    run("played = admitSent('played', 'bandaid', 'bandage')");
    shift->clock().setLevelDuration(0);
    playsMiniGames = false;
    Bandaid* game = openBandageGame(*shift);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(shift->flow().isTimeUp());
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    takeLog();
    const size_t logStart = log.size();
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 60000 + kUsualTail)) << takeLog();
    EXPECT_FALSE(game->isAbandoned());
    EXPECT_EQ(countOf(takeLog().substr(logStart), kStill), 0) << log.substr(logStart);
    playsMiniGames = true;
    EXPECT_TRUE(endsWithin(*shift, kUsualTail, "")) << takeLog();
}

const char* const kTakenOut = "patients sent home could not walk out; they are taken out of the ward: ";

// A patient the test holds in the ward ("held", waiting in the line for its checkup), and what a
// script does to it or around it.
struct Holding
{
    const char* what;
    // Lua run once it waits in the line (at once, before it reaches the line, with atTheDoor).
    const char* deed;
    // Lua run in every frame after the clock has run out; empty for none.
    const char* everyFrame;
    // It cannot walk out, and is taken out after a second still while.
    bool takenOut;
    bool atTheDoor = false;
};

void PrintTo(const Holding& row, std::ostream* out)
{
    *out << row.what;
}

const Holding kHoldings[] = {
    {"moved under the hero", "held:becomeChildOf(hero)", "", false},
    {"moved under a node of a station",
     "held:becomeChildOf(level:getObject('medicine'):newChild({ class = 'GameNode', name = 'shelf' }))", "",
     false},
    {"moved under a plain node",
     "held:becomeChildOf(held.parent:newChild({ class = 'GameNode', name = 'box' }))", "", false},
    // It creeps on its walk to the line and never arrives, nor at the door.
    {"of walk speed 0", "held.walkSpeed = 0", "", true, true},
    // The script would turn it from one of its own states to the other every second; the ward refuses
    // a state of its own to a patient (one line), and the refused state holds nothing.
    {"in a script's own states after the clock", "held:setState('resting')",
     "frames = (frames or 0) + 1 if frames % 20 == 0 and (held.state == 'resting' or held.state == "
     "'reading') "
     "then held:setState(held.state == 'resting' and 'reading' or 'resting') end",
     false},
    {"waiting while a script keeps the hero moving", "",
     "frames = (frames or 0) + 1 hero:setX(hero:getX() + (frames % 2 == 0 and 0.5 or -0.5))", false},
    // The ward stands still under it: nobody walks, so it is taken out.
    {"waiting under a pause a script holds with no minigame open", "level:incPausedForMinigame()", "", true},
};

class WardShiftEndHeld : public WardPatientsTest, public ::testing::WithParamInterface<Holding>
{
};

// Whatever a script does to the patient, or to another character, the shift ends once its clock has
// run out: the patient is named in the one line that sends the ward home (and in the one that takes
// out whoever cannot walk), and the shift ends after.
TEST_P(WardShiftEndHeld, TheShiftEndsAndNamesThePatient)
{
    const Holding& row = GetParam();
    CareLevel* shift = runShift(kNoTimeline, kWardShiftEndHelpers);
    ASSERT_NE(shift, nullptr) << takeLog();
    run("held = admitWaiting('held', 'checkup')");
    if (row.atTheDoor)
        run(row.deed);
    else
        ASSERT_TRUE(stepUntil([&] { return truthOf("held.state == 'waiting in queue'"); }, 30000))
            << row.what << "\n"
            << takeLog();
    takeLog();
    const size_t logStart = log.size();
    shift->clock().setLevelDuration(0);
    step(kFrame);
    ASSERT_TRUE(shift->flow().isTimeUp()) << row.what;
    if (!row.atTheDoor)
        run(row.deed);
    const std::string everyFrame = row.everyFrame;
    EXPECT_TRUE(stepUntil(
        [&]
        {
            if (!everyFrame.empty())
                run(everyFrame);
            return shift->flow().getShiftState() >= CareLevel::FINISHING;
        },
        3 * ShiftEnd::kStillMs))
        << row.what << ": the shift stays in state " << shift->flow().getShiftState() << "\n"
        << takeLog();
    const std::string written = takeLog().substr(logStart);
    EXPECT_EQ(countOf(written, kStill), 1) << row.what << "\n" << written;
    EXPECT_EQ(countOf(written, "leave: held ("), 1) << row.what << "\n" << written;
    EXPECT_EQ(countOf(written, kTakenOut), row.takenOut ? 1 : 0) << row.what << "\n" << written;
    EXPECT_EQ(countOf(written, std::string(kTakenOut) + "held\n"), row.takenOut ? 1 : 0) << row.what << "\n"
                                                                                         << written;
}

INSTANTIATE_TEST_SUITE_P(Rows, WardShiftEndHeld, ::testing::ValuesIn(kHoldings),
                         [](const ::testing::TestParamInfo<Holding>& info)
                         { return testsupport::caseName(info.param.what); });

// A player who goes on sending patients and treating them long after the clock has run out, each
// a good while after the last, is never cut short: every patient is treated and pays, nobody is sent
// home, and the shift ends once the ward is empty.
TEST_F(WardPatientsTest, PatientsSentAndTreatedLongAfterTheClockAreNotSentHome)
{
    CareLevel* shift = runShift(kNoTimeline, kWardShiftEndHelpers);
    ASSERT_NE(shift, nullptr) << takeLog();
    const char* const steps[] = {"checkup", "medicine", "checkup", "medicine"};
    const int count = static_cast<int>(std::size(steps));
    for (int i = 0; i < count; ++i)
        run("admitWaiting('late" + std::to_string(i + 1) + "', '" + steps[i] + "')");
    ASSERT_TRUE(
        stepUntil([&] { return truthOf("level:getObject('late4').state == 'waiting in queue'"); }, 30000))
        << takeLog();
    takeLog();
    const size_t logStart = log.size();
    shift->clock().setLevelDuration(0);
    // One more patient sent every 36 s of game time, the last 108 s after the clock: more than the
    // still while lies between one treatment and the next, but never between one step of progress
    // (an admission, a nurse's work, a step done, a departure) and the next.
    constexpr int kEveryMs = 36000;
    int sent = 0;
    int elapsed = 0;
    const bool ended = stepUntil(
        [&]
        {
            if (sent < count && elapsed >= sent * kEveryMs)
            {
                ++sent;
                run("local p = level:getObject('late" + std::to_string(sent) +
                    "') local at = level:getObject(p.curStepValue) ward.sendToStation(p, at) "
                    "ward.orderWork(at)");
            }
            elapsed += kFrame;
            return shift->flow().getShiftState() >= CareLevel::FINISHING;
        },
        count * kEveryMs + kUsualTail);
    const std::string written = takeLog().substr(logStart);
    EXPECT_TRUE(ended) << "the shift stays in state " << shift->flow().getShiftState() << "\n" << written;
    EXPECT_EQ(sent, count);
    EXPECT_EQ(countOf(written, kStill), 0) << written;
    for (int i = 1; i <= count; ++i)
        EXPECT_EQ(countOf(written, "Ward: patient late" + std::to_string(i) + " pays"), 1) << written;
}

struct Unplayable
{
    const char* what;
    const char* edit;
    const char* kept;
};

void PrintTo(const Unplayable& row, std::ostream* out)
{
    *out << row.what;
}

const Unplayable kUnplayable[] = {
    {"no hero", "levelDesc.heroDesc = { class = 'SpriteExt', name = 'nobody' }", "no hero"},
    {"a room of no area", "levelDesc.areaId = 99", "no room for its patients"},
    {"no furniture", "levelDesc.objects = {}", "no room for its patients"},
};

class WardUnplayableShift : public WardPatientsTest, public ::testing::WithParamInterface<Unplayable>
{
};

// A shift whose description kept no room for its patients or no nurse ends on its first frame with
// one line, and the game goes back to the room selection once.
TEST_P(WardUnplayableShift, EndsAtOnceAndGoesBackToTheRoomSelection)
{
    const Unplayable& row = GetParam();
    CareLevel* shift = buildEdited(row.edit);
    ASSERT_NE(shift, nullptr) << takeLog();
    const size_t logStart = takeLog().size();
    const auto goneBack = [&]
    { return std::count(scene->commands.begin(), scene->commands.end(), std::string("map")); };
    EXPECT_TRUE(stepUntil([&] { return goneBack() > 0; }, 1000))
        << row.what << ": the shift stays in state " << shift->flow().getShiftState() << "\n"
        << takeLog();
    step(1000);
    EXPECT_EQ(goneBack(), 1) << row.what;
    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::FINISHED) << row.what;
    const std::string written = takeLog().substr(logStart);
    EXPECT_EQ(countOf(written, "the shift cannot begin: its description keeps " + std::string(row.kept)), 1)
        << row.what << "\n"
        << written;
    EXPECT_FALSE(shift->flow().areResultsWritten()) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, WardUnplayableShift, ::testing::ValuesIn(kUnplayable),
                         [](const ::testing::TestParamInfo<Unplayable>& info)
                         { return testsupport::caseName(info.param.what); });

} // namespace
} // namespace gametest
