// Every shift of the game's own ward reaches its results card, or goes back to the room selection
// with its one line, whatever its script does to the states that wait on it and to the holds of the
// ward. Two tables over shift 1_5: the level's hooks, each with a fault (its "onTick", its first
// frames, its start, its finish, its results card, its timeline, its heart bar); and the holds a
// script takes (the ward's pause, the level's pause, a suspended level, story mode), each lost to an
// error or kept for good, besides the pause a player holds with a dialog on screen, which is never
// cut short.
#include "tests/game/level/shift/WardPatientsTest.h"

#include "engine/core/system/LogCapture.h"
#include "game/level/ShiftFlow.h"
#include "game/level/WardHolds.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// How the shift ended.
enum class End
{
    NONE,
    RESULTS,
    SELECTION,
};

const char* endName(End end)
{
    switch (end)
    {
    case End::NONE:
        return "no end";
    case End::RESULTS:
        return "the results card";
    case End::SELECTION:
        return "the room selection";
    }
    return "";
}

// How the shift's start goes.
enum class Start
{
    // The begin card ends as the game's does.
    CARD_ENDS,
    // The level is left to start on its own.
    LEFT_TO_LEVEL,
    // The begin card is taken away as it shows.
    CARD_REMOVED,
};

// The lines of the capture that hold the part.
int wardHoldsCountLines(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line)
                                          { return line.find(part) != std::string::npos; }));
}

// The fault lines of the shift's own decisions about its script (the fixture loads no sounds: the
// ward's quiet loop is no decision of the shift).
int shiftFaultLines(const std::vector<std::string>& lines)
{
    return wardHoldsCountLines(lines, "Error: CareLevel:") + wardHoldsCountLines(lines, "Error: Level:") -
           wardHoldsCountLines(lines, "Error: CareLevel: no ambient sound");
}

class WardHoldsTest : public WardPatientsTest
{
protected:
    // The shift plays on (patients sent on, or in story mode the story clicked) until its results card shows
    // or the game goes back to the room selection. The clock runs out once the first patient has come (or
    // after a while when none comes); the Lua "afterClock" runs once then.
    End playToEnd(CareLevel& shift, int boundMs, const std::string& afterClock = std::string())
    {
        bool clockOut = false;
        int running = 0;
        End end = End::NONE;
        stepUntil(
            [&]
            {
                if (auto* card = openDialog<TestShiftEndCard>("DIALOG_SHIFTEND"); card && card->getParent())
                    end = End::RESULTS;
                else if (std::count(scene->commands.begin(), scene->commands.end(), std::string("map")) > 0)
                    end = End::SELECTION;
                if (end != End::NONE)
                    return true;
                if (shift.flow().getShiftState() == CareLevel::RUNNING && !clockOut)
                {
                    running += kFrame;
                    if (running >= 20000 || run("return (ward.admitted or 0) > 0").toBool())
                    {
                        shift.clock().setLevelDuration(0);
                        clockOut = true;
                        if (!afterClock.empty())
                            run(afterClock);
                    }
                }
                // In story mode a player's clicks go to the story, not to the ward.
                if (shift.story().isInStoryMode())
                    clickStory(&shift);
                else
                    run("sendOne()");
                return false;
            },
            boundMs);
        return end;
    }

    // The shift starts as the row says.
    void start(CareLevel& shift, Start how)
    {
        if (how == Start::CARD_ENDS)
            endBeginCard(&shift);
        else if (how == Start::CARD_REMOVED)
            scene->removeAllDialogs();
    }
};

// ---- the level's hooks × faults ----

struct Hook
{
    const char* name;
    // Lua run on "levelDesc" before the level is built.
    const char* edit;
    Start start;
    // Lua run once the shift runs, and once its clock has run out.
    const char* deed;
    const char* afterClock;
    // The one line of the shift's own that the row brings ("" for none).
    const char* line;
    // Script errors reported: exactly so many, or -1 for one every frame.
    int luaErrors;
    End end;
    // The row's own deadline, on top of the ward's usual tail.
    int deadlineMs;
};

void PrintTo(const Hook& row, std::ostream* out)
{
    *out << row.name;
}

constexpr const char* kOwnFrameLine = "has not called self:tick(ms)";
constexpr const char* kFirstFramesLine = "has not started the game";
constexpr const char* kStartingLine = "has been starting for";
constexpr const char* kFinishingLine = "has been finishing for";
constexpr const char* kNoResultsLine = "no dialog \"DIALOG_SHIFTEND\"";
constexpr const char* kSettleLine = "the heart bar has not settled";
constexpr const char* kRefusedLine = "heart score of";

const Hook kHooks[] = {
    {"onTick without self tick", "levelDesc.onTick = function(self, ms) end", Start::CARD_ENDS, "", "",
     kOwnFrameLine, 0, End::RESULTS, 0},
    {"onTick errs before self tick", "levelDesc.onTick = function(self, ms) error('no frame') end",
     Start::CARD_ENDS, "", "", kOwnFrameLine, -1, End::RESULTS, 0},
    {"onTick set after the clock", "", Start::CARD_ENDS, "", "level.onTick = function(self, ms) end",
     kOwnFrameLine, 0, End::RESULTS, 0},
    // The desks learn their queues first: a ward without them cannot begin anyway.
    {"onLevelInitialized errs",
     "levelDesc.onLevelInitialized = function(self) ward.onDesksReady(self); error('no start') end",
     Start::LEFT_TO_LEVEL, "", "", kFirstFramesLine, 1, End::SELECTION, ShiftFlow::FIRST_FRAMES_MS},
    {"onLevelInitialized never starts the game",
     "levelDesc.onLevelInitialized = function(self) ward.onDesksReady(self) end", Start::LEFT_TO_LEVEL, "",
     "", kFirstFramesLine, 0, End::SELECTION, ShiftFlow::FIRST_FRAMES_MS},
    {"onShiftStartBegin errs", "levelDesc.onShiftStartBegin = function(self) error('no card') end",
     Start::LEFT_TO_LEVEL, "", "", kStartingLine, 1, End::RESULTS, ShiftFlow::STARTING_MS},
    {"the start card removed as it shows", "", Start::CARD_REMOVED, "", "", kStartingLine, 0, End::RESULTS,
     ShiftFlow::STARTING_MS},
    {"createPostShiftAnimation errs",
     "levelDesc.createPostShiftAnimation = function(self) error('no show') end", Start::CARD_ENDS, "", "",
     kFinishingLine, 1, End::RESULTS, ShiftFlow::FINISHING_MS},
    {"onShiftFinish errs", "levelDesc.onShiftFinish = function(self) error('no results') end",
     Start::CARD_ENDS, "", "", kFinishingLine, 1, End::RESULTS, ShiftFlow::FINISHING_MS},
    {"no results dialog", "", Start::CARD_ENDS, "dialogs.DIALOG_SHIFTEND = nil", "", kNoResultsLine, 0,
     End::SELECTION, 0},
    {"a timeline trigger errs",
     "local fire = levelDesc.fireTrigger\n"
     "levelDesc.fireTrigger = function(self, name, data)\n"
     "    if not triggerFailed then triggerFailed = true; error('no patient') end\n"
     "    return fire(self, name, data)\n"
     "end",
     Start::CARD_ENDS, "", "", "", 1, End::RESULTS, 0},
    {"hearts that never land", "", Start::CARD_ENDS, "", "level:addHeartScore(3, false)", kSettleLine, 0,
     End::RESULTS, ShiftFlow::HEART_SETTLE_MS},
    {"a point every frame", "", Start::CARD_ENDS, "",
     "level.onTick = function(self, ms) self:tick(ms); self:addHeartScore(1, true) end", kSettleLine, 0,
     End::RESULTS, ShiftFlow::HEART_SETTLE_MS},
    {"a score beyond the bar", "", Start::CARD_ENDS, "", "level:addHeartScore(1e12, false)", kRefusedLine, 0,
     End::RESULTS, 0},
    {"a score of no number", "", Start::CARD_ENDS, "", "level:addHeartScoreWithFloater(0/0, 10, 10, false)",
     kRefusedLine, 0, End::RESULTS, 0},
};

class WardHooks : public WardHoldsTest, public ::testing::WithParamInterface<Hook>
{
};

TEST_P(WardHooks, TheShiftEndsWithItsOneLine)
{
    const Hook& row = GetParam();
    run("triggerFailed = nil\n"
        "function ward.onDesksReady(level)\n"
        "    for _, name in ipairs({ 'reception', 'checkout' }) do "
        "level:getObject(name):onLevelInitialized() end\n"
        "end");
    defineSender();
    Tovan2::LogCapture reports;
    CareLevel* shift = buildEdited(row.edit);
    ASSERT_NE(shift, nullptr) << takeLog();
    // Play's hearts stand behind the rows' own: a script's hearts are a bonus measured against them.
    shift->score().countPlayHearts(100000000);
    start(*shift, row.start);
    if (*row.deed)
        run(row.deed);
    const End end = playToEnd(*shift, kUsualTail + row.deadlineMs, row.afterClock);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(end, row.end) << row.name << ": it came to " << endName(end) << " in state "
                            << shift->flow().getShiftState() << "\n"
                            << takeLog();
    const int expected = *row.line ? 1 : 0;
    if (*row.line)
    {
        EXPECT_EQ(wardHoldsCountLines(lines, row.line), 1) << row.name << "\n" << takeLog();
    }
    EXPECT_EQ(shiftFaultLines(lines), expected) << row.name << ": the shift's lines\n" << takeLog();
    if (row.luaErrors >= 0)
    {
        EXPECT_EQ(wardHoldsCountLines(lines, "a Lua error:"), row.luaErrors) << row.name << "\n" << takeLog();
    }
    if (end == End::SELECTION)
    {
        EXPECT_EQ(std::count(scene->commands.begin(), scene->commands.end(), std::string("map")), 1)
            << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Hooks, WardHooks, ::testing::ValuesIn(kHooks),
                         [](const ::testing::TestParamInfo<Hook>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- the holds × the ways to lose them ----

struct HoldRow
{
    const char* name;
    const char* take;
    Level::HoldKind kind;
    // The hold is taken in a timeline trigger that then fails; else it is kept for good.
    bool errs;
};

void PrintTo(const HoldRow& row, std::ostream* out)
{
    *out << row.name << (row.errs ? " then an error" : " kept");
}

const HoldRow kHolds[] = {
    {"the ward's pause", "self:incPausedForMinigame()", Level::HoldKind::WARD_PAUSE, true},
    {"the ward's pause", "self:incPausedForMinigame()", Level::HoldKind::WARD_PAUSE, false},
    {"the level's pause", "self:incPaused()", Level::HoldKind::LEVEL_PAUSE, true},
    {"the level's pause", "self:incPaused()", Level::HoldKind::LEVEL_PAUSE, false},
    {"a suspended level", "self.suspended = true", Level::HoldKind::SUSPENDED, true},
    {"a suspended level", "self.suspended = true", Level::HoldKind::SUSPENDED, false},
    {"a story started", "self:startStory()", Level::HoldKind::STORY, true},
    {"a story started", "self:startStory()", Level::HoldKind::STORY, false},
};

class WardScriptHolds : public WardHoldsTest, public ::testing::WithParamInterface<HoldRow>
{
};

// The first patient's trigger takes the hold (and fails, in the error rows): the hold is given back
// with one line, at once after the error or after its unanswered while, and the shift reaches its
// results with nothing held.
TEST_P(WardScriptHolds, GivenBackWithOneLine)
{
    const HoldRow& row = GetParam();
    defineSender();
    Tovan2::LogCapture reports;
    const std::string edit = std::string("local fire = levelDesc.fireTrigger\n"
                                         "levelDesc.fireTrigger = function(self, name, data)\n"
                                         "    local result = fire(self, name, data)\n"
                                         "    if not holdTaken then\n"
                                         "        holdTaken = true\n") +
                             "        " + row.take + "\n" +
                             (row.errs ? "        error('after the hold')\n" : "") +
                             "    end\n"
                             "    return result\n"
                             "end";
    run("holdTaken = nil");
    CareLevel* shift = buildEdited(edit);
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    ASSERT_TRUE(stepUntil([&] { return run("return holdTaken == true").toBool(); }, 60000)) << takeLog();
    const End end = playToEnd(*shift, kUsualTail + (row.errs ? 0 : WardHolds::UNANSWERED_MS));
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(end, End::RESULTS) << endName(end) << ", state " << shift->flow().getShiftState() << "\n"
                                 << takeLog();
    const std::string line = row.errs
                                 ? "in a call that failed; it is given back"
                                 : "that a script took has held for 60 s with nothing open for it to wait on";
    EXPECT_EQ(wardHoldsCountLines(lines, line), 1) << takeLog();
    EXPECT_EQ(shiftFaultLines(lines), 1) << takeLog();
    EXPECT_EQ(wardHoldsCountLines(lines, "a Lua error:"), row.errs ? 1 : 0) << takeLog();
    EXPECT_EQ(shift->holds().count(row.kind), 0);
    EXPECT_EQ(shift->getPausedForMinigame(), 0);
    EXPECT_FALSE(shift->clock().isPaused());
    EXPECT_FALSE(shift->isSuspended());
    EXPECT_FALSE(shift->story().isInStoryMode());
}

INSTANTIATE_TEST_SUITE_P(Holds, WardScriptHolds, ::testing::ValuesIn(kHolds),
                         [](const ::testing::TestParamInfo<HoldRow>& info)
                         {
                             return testsupport::caseName(std::string(info.param.name) +
                                                          (info.param.errs ? " then an error" : " kept"));
                         });

// ---- a player's hold: never cut short ----

struct PlayerHold
{
    const char* name;
    // Lua that shows what the player reads (as "shown") and takes the level's pause.
    const char* open;
    // Lua that closes it and gives the pause back.
    const char* close;
};

void PrintTo(const PlayerHold& row, std::ostream* out)
{
    *out << row.name;
}

const PlayerHold kPlayerHolds[] = {
    {"the pause menu",
     "dialogs.DIALOG_MENU = { class = 'Dialog', name = 'DIALOG_MENU', x = 300, y = 250, width = 300, height "
     "= 200 }\n"
     "shown = scene:createDialog('DIALOG_MENU'); scene:openDialog(shown); level:incPaused()",
     "level:decPaused(); scene:removeDialog(shown)"},
    {"a hint",
     "dialogs.DIALOG_HINT = { class = 'Dialog', name = 'DIALOG_HINT', x = 300, y = 250, width = 300, height "
     "= 200 }\n"
     "shown = scene:createDialog('DIALOG_HINT'); scene:openDialog(shown); level:incPaused()",
     "level:decPaused(); scene:removeDialog(shown)"},
    {"a tutorial page",
     "shown = level:add(speechBalloonDesc); setUpSpeechBalloon(shown); shown:onShow(); "
     // The fixture draws no balloon frames: the page takes the size a player sees it at.
     "shown.width = 300; shown.height = 120; "
     "level:incPaused()",
     "level:decPaused(); shown:removeFromParent()"},
};

constexpr int kPlayerReadsMs = 3 * 60 * 1000;

class WardPlayerHolds : public WardHoldsTest, public ::testing::WithParamInterface<PlayerHold>
{
};

// Held for three minutes while the player reads: nothing is given back and no line is written; once
// closed, the shift goes on to its results.
TEST_P(WardPlayerHolds, NeverCutShort)
{
    const PlayerHold& row = GetParam();
    defineSender();
    setGlobal("scene", scene.get());
    CareLevel* shift = buildEdited("");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    Tovan2::LogCapture reports;
    run(row.open);
    ASSERT_TRUE(shift->clock().isPaused()) << takeLog() << testing::PrintToString(reports.takeLines());
    const float elapsed = shift->clock().getElapsedTime();
    stepUntil([] { return false; }, kPlayerReadsMs);
    EXPECT_TRUE(shift->clock().isPaused()) << takeLog();
    EXPECT_TRUE(shift->isSuspended());
    EXPECT_FLOAT_EQ(shift->clock().getElapsedTime(), elapsed) << "the clock ran under the pause";
    EXPECT_EQ(shift->holds().count(Level::HoldKind::LEVEL_PAUSE), 1);
    run(row.close);
    const End end = playToEnd(*shift, kUsualTail);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(end, End::RESULTS) << endName(end) << "\n" << takeLog();
    EXPECT_EQ(shiftFaultLines(lines), 0) << takeLog();
    EXPECT_EQ(wardHoldsCountLines(lines, "a Lua error:"), 0) << takeLog();
}

INSTANTIATE_TEST_SUITE_P(Holds, WardPlayerHolds, ::testing::ValuesIn(kPlayerHolds),
                         [](const ::testing::TestParamInfo<PlayerHold>& info)
                         { return testsupport::caseName(info.param.name); });

} // namespace
} // namespace gametest
