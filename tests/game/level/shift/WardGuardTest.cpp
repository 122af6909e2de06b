// The ward's guard of every open minigame, in each of the eleven minigames on the game's own data:
// a class "onTick" that never calls self:tick still times out and is abandoned with its one line
// when its patient goes, an "onTick" that fails every frame (the class's or a child's) leaves one
// traceback and a count, a minigame has one outcome (abandoned records nothing, even for rewards
// counted in the frame its patient goes; won keeps its win when its patient goes, and its patient's
// step is done when the station lets it go as the minigame hides), a station destroyed mid-play
// closes its minigame with one line, and a minigame taken out of the ward with its layer gives the
// ward's pause back.
#include "tests/game/level/shift/WardRowGames.h"

#include "engine/core/system/LogCapture.h"
#include "game/care/disease/Disease.h"
#include "game/care/stations/WorkStation.h"
#include "tests/support/CaseName.h"

#include <string>
#include <tuple>
#include <vector>

namespace gametest
{
namespace
{

// What a script does to the row's minigame.
enum class Fault
{
    // The class's "onTick" never calls self:tick; nobody plays.
    CLASS_TICK_SKIPPED,
    // The same, and its patient is removed while it is open.
    CLASS_TICK_SKIPPED_PATIENT_GONE,
    // The class's "onTick" fails every frame without calling self:tick.
    CLASS_TICK_ERRS,
    // A child's "onTick" fails every frame.
    CHILD_TICK_ERRS,
    // Its patient is removed; once it is abandoned, every reward of its goal is counted and its
    // play ends.
    REWARDED_AFTER_ABANDON,
    // Its patient is removed and every reward of its goal is counted in the same frame, before the
    // guard's check.
    REWARDED_AS_PATIENT_GOES,
    // Won, then its patient is removed during the end screen.
    PATIENT_GONE_AFTER_WIN,
    // Won, and its station lets its patient go in the minigame's "onHide".
    LET_GO_AS_IT_HIDES_AFTER_WIN,
    // Its station is destroyed while it is played.
    STATION_DESTROYED,
    // The layer that holds it is taken out of the level.
    LAYER_TAKEN_OUT,
};

const Fault kFaults[] = {
    Fault::CLASS_TICK_SKIPPED,     Fault::CLASS_TICK_SKIPPED_PATIENT_GONE, Fault::CLASS_TICK_ERRS,
    Fault::CHILD_TICK_ERRS,        Fault::REWARDED_AFTER_ABANDON,          Fault::REWARDED_AS_PATIENT_GOES,
    Fault::PATIENT_GONE_AFTER_WIN, Fault::LET_GO_AS_IT_HIDES_AFTER_WIN,    Fault::STATION_DESTROYED,
    Fault::LAYER_TAKEN_OUT,
};

const char* faultName(Fault fault)
{
    switch (fault)
    {
    case Fault::CLASS_TICK_SKIPPED:
        return "class onTick without tick";
    case Fault::CLASS_TICK_SKIPPED_PATIENT_GONE:
        return "class onTick without tick and patient gone";
    case Fault::CLASS_TICK_ERRS:
        return "class onTick errs";
    case Fault::CHILD_TICK_ERRS:
        return "child onTick errs";
    case Fault::REWARDED_AFTER_ABANDON:
        return "rewarded after abandon";
    case Fault::REWARDED_AS_PATIENT_GOES:
        return "rewarded as its patient goes";
    case Fault::PATIENT_GONE_AFTER_WIN:
        return "patient gone after win";
    case Fault::LET_GO_AS_IT_HIDES_AFTER_WIN:
        return "let go as it hides after win";
    case Fault::STATION_DESTROYED:
        return "station destroyed";
    case Fault::LAYER_TAKEN_OUT:
        return "its layer taken out";
    }
    return "";
}

using Row = std::tuple<RowGame, Fault>;

void PrintTo(Fault fault, std::ostream* out)
{
    *out << faultName(fault);
}

// Game time the row's minigame may take to close: its time limit and end screen, well inside the
// ward's usual tail.
constexpr int kUsualTail = 150000;

class WardGuard : public WardRowGameTest, public ::testing::WithParamInterface<Row>
{
protected:
    // Every reward of the goal counted, at the middle of its play field.
    static void rewardGoal(MiniGame& game)
    {
        for (int i = 0; i < game.getGoal(); ++i)
            game.addReward(Tovan2::Point_t<float>(400.0f, 300.0f));
    }
};

TEST_P(WardGuard, OneCloseOneOutcomeAndThePauseGivenBack)
{
    const RowGame& row = std::get<0>(GetParam());
    const Fault fault = std::get<1>(GetParam());
    const std::string cls = row.luaClass;
    const std::string quoted = std::string("\"") + row.id + "\"";
    CareLevel* shift = beginRowShift(row);
    ASSERT_NE(shift, nullptr) << takeLog();
    if (fault == Fault::CLASS_TICK_SKIPPED || fault == Fault::CLASS_TICK_SKIPPED_PATIENT_GONE)
        run("getClass('" + cls + "').onTick = function(self, ms) end");
    if (fault == Fault::CLASS_TICK_ERRS)
        run("getClass('" + cls + "').onTick = function(self, ms) error('no frame') end");

    WorkStation* station = openStationGame(*shift, row.id);
    ASSERT_NE(station, nullptr) << row.id << ": no station opened it\n" << takeLog();
    auto* game = dynamic_cast<MiniGame*>(station->getMiniGameDialog());
    ASSERT_NE(game, nullptr);
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    Tovan2::WeakRef<WorkStation> stationAlive(station);
    setGlobal("game", game);
    setGlobal("station", station);
    setGlobal("patient", game->stationPatient());
    setGlobal("scene", scene.get());
    const int idx = game->getMiniGameIdx();
    ASSERT_GE(idx, 0) << row.id;
    const int bestBefore = profile->getGameStats().maxMinigameLevel[static_cast<size_t>(idx)];
    Tovan2::SmartPtr<Patient> treated(game->stationPatient());
    ASSERT_NE(treated, nullptr) << row.id;
    const int heartsBefore = treated->getHealth();
    const int stepBefore = treated->getDisease()->getStep();
    const std::string treatment = treated->getCurStepValue();
    Tovan2::LogCapture reports;

    // Its play begins (its show animation ends) before the row acts, unless the row's fault stops it.
    stepUntil([&] { return game->isActive() || game->isFinished(); }, 10000);
    int savesBefore = players->saves;
    switch (fault)
    {
    case Fault::CLASS_TICK_SKIPPED_PATIENT_GONE:
        run("patient:removeFromParent()");
        break;
    case Fault::CHILD_TICK_ERRS:
        run("game:getChild('RESIDENT').onTick = function(self, ms) error('no child frame') end");
        break;
    case Fault::REWARDED_AFTER_ABANDON:
        // What a late callback of its play does once it is abandoned: rewards, then the end.
        run("patient:removeFromParent()");
        ASSERT_TRUE(stepUntil([&] { return game->isAbandoned(); }, 1000)) << row.id << "\n" << takeLog();
        rewardGoal(*game);
        game->finish();
        break;
    case Fault::REWARDED_AS_PATIENT_GOES:
        run("patient:removeFromParent()");
        rewardGoal(*game);
        break;
    case Fault::PATIENT_GONE_AFTER_WIN:
        rewardGoal(*game);
        ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 10000)) << row.id << "\n" << takeLog();
        run("patient:removeFromParent()");
        break;
    case Fault::LET_GO_AS_IT_HIDES_AFTER_WIN:
        run("game.onHide = function(self) station:leave(patient) end");
        rewardGoal(*game);
        break;
    case Fault::STATION_DESTROYED:
        // Removed during its frame: the tree lets it go at the frame's end, after its minigame ran.
        run("game.onTick = once(function(self) station:removeFromParent() station = nil end)");
        break;
    case Fault::LAYER_TAKEN_OUT:
        run("game:getParent():removeFromParent()");
        // Given back at once, not only when the minigame ends out there.
        EXPECT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 1000))
            << row.id << ": the ward's pause is " << shift->getPausedForMinigame();
        EXPECT_FALSE(game->isFinished()) << row.id;
        break;
    default:
        break;
    }

    // The ward's pause is given back and the station stops waiting within the usual tail.
    const bool released = stepUntil(
        [&]
        {
            WorkStation* at = stationAlive.peek();
            return game->isFinished() && shift->getPausedForMinigame() == 0 && !(at && at->hasOpenMiniGame());
        },
        kUsualTail);
    // The ward goes on a while: a patient sent back would be on its way to the station again.
    if (fault == Fault::LET_GO_AS_IT_HIDES_AFTER_WIN)
        stepUntil([] { return false; }, 3000);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(released) << row.id << ": the ward's pause is " << shift->getPausedForMinigame()
                          << (game->isFinished() ? "" : ", the minigame still open") << "\n"
                          << takeLog();
    const int abandoned = countLines(lines, {quoted, "closes as abandoned"});
    const int won = countLines(lines, {quoted + ": won at level"});
    const int lost = countLines(lines, {quoted + ": lost at level"});
    const int best = profile->getGameStats().maxMinigameLevel[static_cast<size_t>(idx)];
    switch (fault)
    {
    case Fault::CLASS_TICK_SKIPPED:
        EXPECT_EQ(won + lost, 1) << row.id << ": it ends once\n" << takeLog();
        EXPECT_EQ(abandoned, 0) << row.id;
        break;
    case Fault::CLASS_TICK_SKIPPED_PATIENT_GONE:
    case Fault::REWARDED_AFTER_ABANDON:
    case Fault::REWARDED_AS_PATIENT_GOES:
        EXPECT_EQ(abandoned, 1) << row.id << "\n" << takeLog();
        EXPECT_EQ(won + lost, 0) << row.id << ": abandoned, it has no other outcome\n" << takeLog();
        EXPECT_EQ(best, bestBefore) << row.id << ": the profile keeps no level of it";
        EXPECT_EQ(players->saves, savesBefore) << row.id << ": nothing of it is saved";
        if (fault == Fault::REWARDED_AS_PATIENT_GOES)
        {
            EXPECT_EQ(game->getRewards(), 0) << row.id << ": a reward for a patient gone counts for nothing";
            EXPECT_EQ(treated->getHealth(), heartsBefore) << row.id << ": no bonus heart for a patient gone";
        }
        break;
    case Fault::CLASS_TICK_ERRS:
    case Fault::CHILD_TICK_ERRS:
        EXPECT_EQ(countLines(lines, {"a Lua error:"}), 1) << row.id << ": one traceback";
        EXPECT_GE(countLines(lines, {quoted, "more errors of its script calls (the last in \"onTick\")"}), 1)
            << row.id << ": the rest counted\n"
            << takeLog();
        EXPECT_EQ(won + lost, 1) << row.id << ": it ends once\n" << takeLog();
        break;
    case Fault::PATIENT_GONE_AFTER_WIN:
        EXPECT_EQ(won, 1) << row.id << "\n" << takeLog();
        EXPECT_EQ(abandoned, 0) << row.id << ": won, it keeps its win\n" << takeLog();
        break;
    case Fault::LET_GO_AS_IT_HIDES_AFTER_WIN:
        EXPECT_EQ(won, 1) << row.id << "\n" << takeLog();
        EXPECT_EQ(won + lost + abandoned, 1) << row.id << ": one outcome\n" << takeLog();
        EXPECT_EQ(treated->getDisease()->getStep(), stepBefore + 1) << row.id << ": its step is done\n"
                                                                    << takeLog();
        EXPECT_EQ(countLines(lines, {"patient " + treated->getName() + " ",
                                     "goes back to wait for \"" + treatment + "\""}),
                  0)
            << row.id << ": sent back for the step it has done\n"
            << takeLog();
        break;
    case Fault::STATION_DESTROYED:
        EXPECT_EQ(stationAlive.peek(), nullptr) << row.id << ": the station outlived its removal";
        EXPECT_EQ(abandoned, 1) << row.id << ": one line for its close\n" << takeLog();
        EXPECT_EQ(won + lost, 0) << row.id;
        break;
    case Fault::LAYER_TAKEN_OUT:
        EXPECT_EQ(countLines(lines, {quoted, "the pause is given back"}), 1) << row.id << "\n" << takeLog();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Games, WardGuard,
                         ::testing::Combine(::testing::ValuesIn(kRowGames), ::testing::ValuesIn(kFaults)),
                         [](const ::testing::TestParamInfo<Row>& info)
                         {
                             return testsupport::caseName(std::string(std::get<0>(info.param).id) + " " +
                                                          faultName(std::get<1>(info.param)));
                         });

} // namespace
} // namespace gametest
