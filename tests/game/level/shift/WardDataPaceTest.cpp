// The game's own ward played through every shift by two scripted players, each on the normal
// difficulty and on the easy one: a quick one who acts the moment something can be done, and a
// slow one who takes a moment to react before each click and plays the minigames at a few moves a
// second. Each shift prints a row (stdout): when its last patient paid and when its clock ran out,
// on the shift's clock (which stands still while a minigame is open), the idle time between them,
// and the hearts earned against the shift's target and expert score. The rows are a report for
// tuning the shifts' tables; what is checked is that each shift is played to its results with
// every patient accounted for, and that the quick player wins it. A hundred whole shifts take long
// in the sanitizer build, so the report runs only when asked (instances /0 to /4 are the quick
// player on normal in rooms 1 to 5, then the slow one, then both on easy):
//   test_game --gtest_also_run_disabled_tests --gtest_filter='*WardDataPaceTest*'
#include "tests/game/level/shift/WardDataTest.h"

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace gametest
{
namespace
{

// The player as a script. Each frame it looks for the patient who has waited longest among those
// whose next station can take them now; after its reaction delay it picks it, and after the delay
// once more it clicks the station. Without a delay both clicks come in the frame it sees the move.
const char* kPacePlayer = R"(
pacePlayer = { delay = 0, waited = 0, picked = nil }
local function canGo(patient)
    if not ward.canPick(patient) then
        return nil
    end
    local station = level:getObject(patient.curStepValue)
    if station and not station.workOrdered and (patient.station == station or station:canPlace(patient)) then
        return station
    end
    return nil
end
function pacePlayer.turn(ms)
    local patient, station = pacePlayer.picked, nil
    if patient then
        station = canGo(patient)
        if not station or level:getSelectedObject() ~= patient then
            -- The moment passed (another patient took the station): look again.
            if level:getSelectedObject() == patient then
                level:resetSelectedObject()
            end
            pacePlayer.picked, pacePlayer.waited = nil, 0
            return
        end
    else
        for _, waiting in ipairs(level.patients) do
            station = canGo(waiting)
            if station then
                patient = waiting
                break
            end
        end
        if not patient then
            pacePlayer.waited = 0
            return
        end
    end
    pacePlayer.waited = pacePlayer.waited + ms
    if pacePlayer.waited < pacePlayer.delay then
        return
    end
    pacePlayer.waited = 0
    if pacePlayer.picked then
        pacePlayer.picked = nil
        station:onClick()
    elseif level:onClick(patient) and level:getSelectedObject() == patient then
        if pacePlayer.delay > 0 then
            pacePlayer.picked = patient
        else
            station:onClick()
        end
    end
end
)";

struct Pace
{
    const char* name;
    int reactionMs;            // before each click in the ward
    int miniGameFramesPerMove; // of the test's 50 ms frames
    int difficulty;            // the player's: 0 easy, 1 normal
};

const Pace kPaces[] = {
    {"best", 0, 1, 1}, {"slow", 1750, 6, 1}, {"easy-best", 0, 1, 0}, {"easy-slow", 1750, 6, 0}};

// One instance per pace and room; the player starts a new profile in each, so that the minigames'
// levels and tutorials come as they come to a new player of the room.
class WardDataPaceTest : public WardDataTest, public ::testing::WithParamInterface<std::tuple<int, int>>
{
};

TEST_P(WardDataPaceTest, DISABLED_EveryShiftOfTheRoomIsPlayedToItsResults)
{
    const Pace& pace = kPaces[std::get<0>(GetParam())];
    const int room = std::get<1>(GetParam());
    miniGameFramesPerMove = pace.miniGameFramesPerMove;
    profile->setDifficulty(pace.difficulty);
    for (int n = 1; n <= 5; ++n)
    {
        SCOPED_TRACE(std::string(pace.name) + " shift " + std::to_string(room) + "_" + std::to_string(n));
        profile->setShiftIdAndFile(room, n);
        CareLevel* shift =
            buildShift("script/shifts/shift" + std::to_string(room) + "_" + std::to_string(n) + ".lua");
        ASSERT_NE(shift, nullptr) << takeLog();
        endBeginCard(shift);
        run(kPacePlayer);
        run("pacePlayer.delay = " + std::to_string(pace.reactionMs));
        double treated = 0;
        float lastPaid = 0.0f;
        ASSERT_TRUE(stepUntil(
            [&]
            {
                run("pacePlayer.turn(" + std::to_string(kFrame) + ")");
                // A story moment (the guest's thanks) goes on with a click.
                if (shift->story().isInStoryMode())
                    clickStory(shift);
                if (number("ward.treated") != treated)
                {
                    treated = number("ward.treated");
                    lastPaid = shift->clock().getElapsedTime();
                }
                return shift->flow().getShiftState() >= CareLevel::FINISHING;
            },
            600000))
            << takeLog();
        const int lost = static_cast<int>(number("ward.drooled + ward.turnedAway"));
        EXPECT_EQ(static_cast<int>(treated) + lost, static_cast<int>(number("ward.admitted")));
        const int hearts = shift->heartScore().getScore().getTarget();
        if (pace.reactionMs == 0)
        {
            EXPECT_GE(hearts, shift->score().getTargetScore());
        }
        const float end = static_cast<float>(shift->clock().getLevelDuration());
        std::printf("pace %s shift %d_%d: last paid %5.1f s, clock ends %5.1f s, idle %5.1f s, "
                    "closed %5.1f s; %2d of %2d patients; hearts %3d, target %3d, expert %3d\n",
                    pace.name, room, n, lastPaid / 1000.0f, end / 1000.0f, (end - lastPaid) / 1000.0f,
                    shift->clock().getElapsedTime() / 1000.0f, static_cast<int>(treated),
                    static_cast<int>(number("ward.admitted")), hearts, shift->score().getTargetScore(),
                    shift->score().getExpertScore());
        std::fflush(stdout);
        levels->context.releaseCurrent();
        step(0);
        scene->removeAllDialogs();
    }
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(PacesAndRooms, WardDataPaceTest,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Range(1, 6)));

} // namespace
} // namespace gametest
