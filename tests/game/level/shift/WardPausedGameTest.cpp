// The minigame at play is the player's, in the game's own ward with the shipped display and input
// routing: under a script's pause of the level (taken while it is open, or in the very call that
// opened it) it plays and its clock runs; its own rules and time limit end it, the script's hold
// (which waited on it) is given back, and the shift goes on to its results. For each of the eleven
// minigames.
#include "engine/core/system/LogCapture.h"
#include "game/care/stations/WorkStation.h"
#include "game/minigames/MiniGame.h"
#include "tests/game/level/shift/WardRefereeTest.h"
#include "tests/game/level/shift/WardRowGames.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardPausedGame : public WardRefereeTest, public ::testing::WithParamInterface<RowGame>
{
protected:
    // The minigame among the scene's dialogs; null when none is.
    MiniGame* openedGame() const
    {
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (auto* played = dynamic_cast<MiniGame*>(dialog.get()))
                return played;
        return nullptr;
    }

    // Nobody plays the minigame under the script's pause of the level: its own rules and time limit
    // end it, once; the hold, which waited on it, is given back, and the shift goes on to its results.
    void endsByItsLimitAndTheShiftFinishes(CareLevel& shift, MiniGame& played, const std::string& id,
                                           Tovan2::LogCapture& reports)
    {
        ASSERT_TRUE(shift.clock().isPaused());
        const int limit = played.getTimeLimit();
        ASSERT_GT(limit, 0) << id;
        EXPECT_TRUE(stepUntil([&] { return played.isFinished(); }, limit + 20000))
            << id << ": its clock stands at " << played.getElapsed() << " of " << limit << " ms\n"
            << takeLog();
        EXPECT_FALSE(played.isAbandoned()) << id;
        // The shift's own minigames that follow are not this one.
        const std::vector<std::string> lines = reports.takeLines();
        const std::string quoted = "\"" + id + "\"";
        const int lost = countLines(lines, {quoted + ": lost at level"});
        EXPECT_EQ(lost + countLines(lines, {quoted + ": won at level"}), 1) << id << "\n"
                                                                            << testing::PrintToString(lines);
        // Lost, it timed out when its limit had passed (one its own rules win for nobody, such as a
        // heartbeat held in view, may end sooner).
        if (lost == 1)
        {
            EXPECT_GT(played.getElapsed() + played.getPenaltyTime(), limit) << id;
        }
        playsMiniGames = true;
        EXPECT_TRUE(playToResults(shift, 2 * kUsualTail)) << id << "\n" << takeLog();
    }
};

// The minigame a station opens for the player, and a script's pause of the level taken while it is
// open, for each of the eleven.
TEST_P(WardPausedGame, EndsByItsTimeLimitAndTheShiftFinishes)
{
    const RowGame& row = GetParam();
    CareLevel* shift = startWithDisplay("", row.room, row.shift);
    ASSERT_NE(shift, nullptr);
    routeInput();
    playsMiniGames = false;
    // Its tutorial seen: the play is timed.
    profile->getMgTutStat().insert(row.id);
    WorkStation* station = openStationGame(*shift, row.id);
    ASSERT_NE(station, nullptr) << takeLog();
    const Tovan2::SmartPtr<MiniGame> played(dynamic_cast<MiniGame*>(station->getMiniGameDialog()));
    ASSERT_NE(played.get(), nullptr);
    Tovan2::LogCapture reports;
    run("shift:incPaused()");
    endsByItsLimitAndTheShiftFinishes(*shift, *played, row.id, reports);
}

// A script opens the bandage game and takes the level's pause in the same call.
TEST_F(WardPausedGame, TheBandageGameAScriptOpensUnderItsOwnPauseEndsByItsTimeLimit)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    routeInput();
    playsMiniGames = false;
    profile->getMgTutStat().insert("BANDAID");
    run(kDescribeMiniGame);
    Tovan2::LogCapture reports;
    run("opened = scene:createDialog(describe('Bandaid')); scene:openDialog(opened); shift:incPaused()");
    const Tovan2::SmartPtr<MiniGame> played(openedGame());
    ASSERT_NE(played.get(), nullptr) << takeLog();
    endsByItsLimitAndTheShiftFinishes(*shift, *played, "BANDAID", reports);
}

INSTANTIATE_TEST_SUITE_P(Games, WardPausedGame, ::testing::ValuesIn(kRowGames),
                         [](const ::testing::TestParamInfo<RowGame>& info)
                         { return std::string(info.param.id); });

} // namespace
} // namespace gametest
