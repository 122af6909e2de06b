// The game's own shift always ends once its clock has run out: patients held by nothing leave with
// one line after a still while and the shift ends; a player in a minigame, or whose nurse works,
// is never cut short however long it takes; and a shift whose description kept no room for its
// patients or no nurse ends at once and the game goes back to the room selection.
#include "tests/game/level/shift/WardPatientsTest.h"

#include "game/level/ShiftEnd.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <string>

namespace gametest
{
namespace
{

constexpr const char* kHelpers = R"(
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
    CareLevel* shift = runShift("", kHelpers);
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
    CareLevel* shift = runShift(kNoTimeline, kHelpers);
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
    CareLevel* shift = runShift(kNoTimeline, kHelpers);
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
