// The shift's course ends by its own rules, in shift 1_5 with the shipped display and story bar: the
// course goes one way in its tail too, nobody new is admitted once the clock has run out, the tail
// has a bound of its own, a stop taken as the clock runs out is judged, the shop waits for an open
// minigame, a later stop of its own is cleared again, and a bare hold does not age while a player's
// own wait (the pause menu, a minigame a script opened) is open.
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/ShiftEnd.h"
#include "game/level/ShiftWaits.h"
#include "tests/game/level/shift/WardRefereeTest.h"
#include "tests/support/CaseName.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Whether a dialog of the name is open in the current scene.
bool isDialogOpen(const char* name)
{
    Tovan2::Scene* scene = Tovan2::currentScene();
    const Tovan2::Dialog* dialog = scene ? scene->findDialog(name) : nullptr;
    return dialog && shiftwaits::isOpen(dialog);
}

// ---- the course in its tail ----

struct TailCourseRow
{
    const char* name;
    // Lua run once the clock has run out (the row's tail state), then the deed refused.
    const char* first;
    const char* deed;
    const char* line;
};

void PrintTo(const TailCourseRow& row, std::ostream* out)
{
    *out << row.name;
}

const TailCourseRow kTailCourse[] = {
    {"shiftStart after the time is up", "", "shift:shiftStart()",
     "shiftStart while the shift is under way; refused"},
    {"shiftStart while the ward empties", "shift:shiftPendingFinish()", "shift:shiftStart()",
     "shiftStart while the shift is under way; refused"},
    {"setSpecialState after the time is up", "", "shift:setSpecialState()",
     "setSpecialState once the shift has begun; refused"},
    {"shiftStartEnd while the ward empties", "shift:shiftPendingFinish()", "shift:shiftStartEnd()",
     "shiftStartEnd while the ward empties for the end; refused"},
};

class WardTailCourse : public WardRefereeTest, public ::testing::WithParamInterface<TailCourseRow>
{
};

TEST_P(WardTailCourse, RefusedWithOneLineAndTheStateKept)
{
    const TailCourseRow& row = GetParam();
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    shift->clock().setLevelDuration(static_cast<long long>(shift->clock().getElapsedTime()));
    ASSERT_TRUE(stepUntil([&] { return shift->flow().isTimeUp(); }, 1000));
    run(row.first);
    const int state = shift->flow().getShiftState();
    run(row.deed);
    EXPECT_EQ(shift->flow().getShiftState(), state);
    const bool ended = playToResults(*shift, kUsualTail, -1);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeCount(lines, row.line), 1) << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Tail, WardTailCourse, ::testing::ValuesIn(kTailCourse),
                         [](const ::testing::TestParamInfo<TailCourseRow>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- what the tail may not be held by ----

// A script that brings a patient every 20 s once the clock has run out: each is refused (one line),
// and the results card comes within the usual tail.
TEST_F(WardRefereeTest, ArrivalsAfterTheClockAreRefusedAndTheResultsCome)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    run("beat = 0; arrivals = 0");
    const bool ended =
        playToResults(*shift, kUsualTail, 0,
                      "if shift.elapsedTime >= shift.levelDuration then beat = beat + 50 end\n"
                      "if beat >= 20000 then beat = 0; arrivals = arrivals + 1\n"
                      "    ward.fireTrigger(shift, 'patient', { look = 'MAN', steps = { 'bandage' } })\n"
                      "end");
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_GE(run("return arrivals").toInt(), 2);
    EXPECT_EQ(refereeCount(lines, "a patient arrives after the shift's time is up; refused"), 1)
        << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
}

// A script's card closed and opened again every 50 s in the tail, its patients left waiting: the
// tail holds until its own bound, then the patients go home with one line, and the results card
// comes with the card closed.
TEST_F(WardRefereeTest, TheTailEndsAtItsBound)
{
    CareLevel* shift = startWithDisplay("levelDesc.patience = 100000000");
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    shift->clock().setLevelDuration(0);
    run(kRefereeCard);
    run("beat = 0");
    const bool ended =
        playToResults(*shift, ShiftEnd::kTailMs + kUsualTail, 0,
                      "beat = beat + 50\n"
                      "if beat == 50000 then scene:removeDialog(card)\n"
                      "elseif beat >= 50050 then beat = 0; card = scene:createDialog('SCRIPT_CARD')\n"
                      "    scene:openDialog(card) end",
                      false);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(
        refereeCount(lines, "the bound of its tail, whatever goes on; the patients still in the ward leave"),
        1)
        << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
    EXPECT_FALSE(isDialogOpen("SCRIPT_CARD")) << "the results card opened over the card";
}

// The level suspended and a hint no player can close opened in the frame the clock runs out: the
// tail is judged all the same; the stop is cleared with one line, the shift ends, and the results
// card opens with the hint closed.
TEST_F(WardRefereeTest, AStopTakenAsTheClockRunsOutEnds)
{
    CareLevel* shift = startWithDisplay("levelDesc.patience = 100000000");
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    shift->clock().setLevelDuration(static_cast<long long>(shift->clock().getElapsedTime()));
    run("dialogs.DIALOG_HINT = { class = 'Dialog', x = 300, y = 250, width = 300, height = 200 }\n"
        "hint = scene:createDialog('DIALOG_HINT'); scene:openDialog(hint); shift.suspended = true");
    const bool ended = playToResults(*shift, kUsualTail + ShiftProgress::STALL_MS, -1);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeCount(lines, "it is put back in motion: the scripts' holds (the level's suspension)"), 1)
        << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
    EXPECT_FALSE(isDialogOpen("DIALOG_HINT")) << "the results card opened over the hint";
}

// ---- a minigame, whoever opened it ----

// The shop asked for while a station's minigame is open is refused with its line: the player's
// shift and the scene stay.
TEST_F(WardRefereeTest, TheShopAskedForDuringAMiniGameIsRefused)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    playsMiniGames = false;
    ASSERT_NE(openStationGame(*shift, "BANDAID"), nullptr) << takeLog();
    ASSERT_TRUE(shift->isMiniGameOpen());
    Tovan2::LogCapture reports;
    run("shift:enterShop(nil, 1, 2)");
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(refereeCount(lines, "enterShop while a minigame is open; the shop does not open"), 1)
        << testing::PrintToString(lines);
    EXPECT_EQ(profile->getShiftId(), 5);
    EXPECT_TRUE(shift->isMiniGameOpen());
    EXPECT_FALSE(shift->flow().isExiting());
}

// ---- stops of their own ----

// The timer stopped with nothing open, put back in motion; much later stopped again: a stop of its
// own, put back in motion with its own line, and the shift plays to its clock's end.
TEST_F(WardRefereeTest, TwoSeparateStopsAreEachPutBackInMotion)
{
    CareLevel* shift = startWithDisplay("levelDesc.patience = 100000000");
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    const float start = shift->clock().getElapsedTime();
    const int duration = static_cast<int>(start) + ShiftProgress::STALL_MS + 30000;
    shift->clock().setLevelDuration(duration);
    for (int stop = 0; stop < 2; ++stop)
    {
        run("shift:setTimerActive(false)");
        EXPECT_TRUE(stepUntil([&] { return shift->clock().isTimerActive(); }, ShiftProgress::STALL_MS + 1000))
            << takeLog();
        // The shift plays on for longer than a stop may last.
        if (stop == 0)
            playToResults(*shift, ShiftProgress::STALL_MS + 5000, -1);
    }
    const bool ended = playToResults(*shift, kUsualTail + 30000, -1);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_GE(shift->clock().getElapsedTime(), static_cast<float>(duration))
        << "the shift did not play to its end";
    EXPECT_EQ(refereeCount(lines, "it is put back in motion: the stopped timer"), 2)
        << testing::PrintToString(lines);
    EXPECT_EQ(refereeCount(lines, "it finishes now"), 0) << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 2) << testing::PrintToString(lines);
}

// ---- a bare hold under a player's own wait ----

struct WaitRow
{
    const char* name;
    // Lua that opens the player's own wait; the game's own level pause with it; Lua that closes it.
    const char* open;
    bool gamePause;
    const char* close;
    // The dialog opened (as "shown") is one of the game's own screens: the game marks it as it opens
    // it, and takes it away itself.
    bool gamesOwn = false;
};

void PrintTo(const WaitRow& row, std::ostream* out)
{
    *out << row.name;
}

const WaitRow kWaits[] = {
    {"the pause menu",
     "dialogs.DIALOG_MENU = { class = 'Dialog', x = 300, y = 250, width = 300, height = 200 }\n"
     "shown = scene:createDialog('DIALOG_MENU'); scene:openDialog(shown)",
     true, "", true},
    {"a minigame", "shown = scene:createDialog(describe('Bandaid')); scene:openDialog(shown)", false,
     "scene:removeDialog(shown)"},
};

class WardBareHoldUnderAWait : public WardRefereeTest, public ::testing::WithParamInterface<WaitRow>
{
};

// The level's pause taken with nothing open, then the wait open for longer than a bare hold's bound:
// the hold is kept and nothing is written; the wait closed, the hold is given back after the rest of
// its bound, with its line.
TEST_P(WardBareHoldUnderAWait, DoesNotAge)
{
    const WaitRow& row = GetParam();
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    run(kDescribeMiniGame);
    playsMiniGames = false;
    Tovan2::LogCapture reports;
    run("shift:incPaused()");
    stepUntil([] { return false; }, 2 * WardHolds::OWNER_FOUND_MS);
    run(row.open);
    Tovan2::Dialog* gamesOwn = row.gamesOwn ? scene->findDialog("DIALOG_MENU") : nullptr;
    if (row.gamesOwn)
    {
        ASSERT_NE(gamesOwn, nullptr);
        gamesOwn->markPlayersOwn();
    }
    if (row.gamePause)
        shift->incPaused();
    stepUntil([] { return false; }, WardHolds::UNANSWERED_MS + 10000);
    std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(shift->holds().count(Level::HoldKind::LEVEL_PAUSE), 1) << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
    if (row.gamePause)
        shift->decPaused();
    if (gamesOwn)
        scene->removeDialog(gamesOwn);
    else
        run(row.close);
    EXPECT_TRUE(stepUntil([&] { return shift->holds().count(Level::HoldKind::LEVEL_PAUSE) == 0; },
                          WardHolds::UNANSWERED_MS));
    lines = reports.takeLines();
    EXPECT_EQ(refereeCount(lines, "with nothing open for it to wait on; it is given back"), 1)
        << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Waits, WardBareHoldUnderAWait, ::testing::ValuesIn(kWaits),
                         [](const ::testing::TestParamInfo<WaitRow>& info)
                         { return testsupport::caseName(info.param.name); });

} // namespace
} // namespace gametest
