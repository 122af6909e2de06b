// The shift's referee in the game's own ward with the shipped heads-up display and story bar built
// over it (their menu and skip buttons are on the level from its build to its end). Every row is a
// shift 1_5 played to its results card, its lines counted: the holds a script takes and what owns
// them, the levers a script can pull on the shift's progress, the shift's course, the dialogs that
// may hold its end, and the players who are never cut short.
#include "tests/game/level/shift/WardPatientsTest.h"

#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/core/system/LogCapture.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/ShiftFlow.h"
#include "game/level/ShiftProgress.h"
#include "game/level/WardHolds.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// The lines of the capture that hold the part.
int refereeCount(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line)
                                          { return line.find(part) != std::string::npos; }));
}

// The fault lines of the shift's and its characters' own decisions (the fixture loads no sounds or
// fonts: those lines are no decision of the shift).
int refereeFaults(const std::vector<std::string>& lines)
{
    return refereeCount(lines, "Error: CareLevel:") + refereeCount(lines, "Error: Level:") +
           refereeCount(lines, "Error: Character:") -
           refereeCount(lines, "Error: CareLevel: no ambient sound");
}

// A card of real size in the middle of the screen, with one button, that scripts open.
constexpr const char* kRefereeCard =
    "dialogs.SCRIPT_CARD = { class = 'Dialog', name = 'SCRIPT_CARD', x = 300, y = 250, width = 300,\n"
    "    height = 200, children = { { class = 'Button', name = 'OK', x = 100, y = 150, width = 80,\n"
    "    height = 30 } } }\n"
    "card = scene:createDialog('SCRIPT_CARD'); scene:openDialog(card)\n";

class WardRefereeTest : public WardPatientsTest
{
protected:
    void SetUp() override
    {
        WardPatientsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The display's and the balloons' pictures: a story's balloon has its real size.
        for (const char* name : {"hud", "default"})
        {
            ASSERT_TRUE(art->load(name, 2000)) << name;
            DataSections::handOn(art->section(name), resources, level);
        }
    }

    // Shift 1_5 with the shipped display over it; the Lua globals "scene" and "shift" set.
    CareLevel* buildWithDisplay(const std::string& edit)
    {
        CareLevel* shift = buildShiftWithDisplay("script/shifts/shift1_5.lua", edit);
        setGlobal("scene", scene.get());
        setGlobal("shift", shift);
        defineSender();
        return shift;
    }

    // The display is there and its buttons shown: what the rows are about.
    void expectDisplay(CareLevel& shift)
    {
        Tovan2::GameNode* menu = shift.findChild("BUTTON_MENU", true);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        ASSERT_NE(shift.hud().getSkipButton(), nullptr);
    }

    // The shift started and its first patient come.
    bool startToFirstPatient(CareLevel& shift)
    {
        endBeginCard(&shift);
        return stepUntil(
            [&]
            {
                run("sendOne()");
                return truthOf("(ward.admitted or 0) > 0");
            },
            60000);
    }

    // The shift plays on (patients sent on, a story clicked on) until its results card shows; the
    // clock runs out once the row's time has passed (at once for 0; never for a time below 0, the
    // row has set it). The Lua "each" runs every frame. Without "send" nobody is sent on: the
    // patients left wait for the tail's rule.
    bool playToResults(CareLevel& shift, int boundMs, int clockAfterMs = 0, const std::string& each = "",
                       bool send = true)
    {
        int played = 0;
        bool clockOut = false;
        return stepUntil(
            [&]
            {
                if (auto* card = openDialog<TestShiftEndCard>("DIALOG_SHIFTEND"); card && card->getParent())
                    return true;
                if (!clockOut && clockAfterMs >= 0 && played >= clockAfterMs)
                {
                    shift.clock().setLevelDuration(static_cast<long long>(shift.clock().getElapsedTime()));
                    clockOut = true;
                }
                played += kFrame;
                if (!each.empty())
                    run(each);
                if (shift.story().isInStoryMode())
                    clickStory(&shift);
                else if (send)
                    run("sendOne()");
                return false;
            },
            boundMs);
    }

    void expectNothingHeld(CareLevel& shift)
    {
        for (Level::HoldKind kind : {Level::HoldKind::WARD_PAUSE, Level::HoldKind::LEVEL_PAUSE,
                                     Level::HoldKind::SUSPENDED, Level::HoldKind::STORY})
            EXPECT_EQ(shift.holds().count(kind), 0);
        EXPECT_EQ(shift.getPausedForMinigame(), 0);
        EXPECT_FALSE(shift.clock().isPaused());
        EXPECT_FALSE(shift.isSuspended());
        EXPECT_FALSE(shift.story().isInStoryMode());
    }
};

// ---- the holds × their owners ----

struct OwnedHold
{
    const char* name;
    // Lua run once the first patient has come; "then" two seconds later (the card is opened first
    // when the row has one).
    const char* take;
    const char* then;
    // The one line of the row, and the script errors it brings.
    const char* line;
    int luaErrors;
};

void PrintTo(const OwnedHold& row, std::ostream* out)
{
    *out << row.name;
}

constexpr const char* kBareLine = "with nothing a player can answer; it is given back";
constexpr const char* kOwnerGoneLine = "waited on what a player can no longer answer";

const OwnedHold kOwnedHolds[] = {
    {"the ward's pause kept", "shift:incPausedForMinigame()", "", kBareLine, 0},
    {"the level's pause kept", "shift:incPaused()", "", kBareLine, 0},
    {"the level suspended and kept", "shift.suspended = true", "", kBareLine, 0},
    {"story mode kept", "shift:startStory()", "", kBareLine, 0},
    {"a card hidden", "shift:incPaused()", "card.visible = false", kOwnerGoneLine, 0},
    {"a card moved off screen", "shift:incPaused()", "card.x = 5000", kOwnerGoneLine, 0},
    {"a card made transparent", "shift:incPaused()", "card.alpha = 0", kOwnerGoneLine, 0},
    {"a card of zero size", "shift:incPaused()", "card.scale = 0", kOwnerGoneLine, 0},
    {"a card's button disabled", "shift:incPaused()", "card:getChild('OK').enabled = false", kOwnerGoneLine,
     0},
    {"a card suspended", "shift:incPausedForMinigame()", "card.suspended = true", kOwnerGoneLine, 0},
    // The story's own task takes story mode and shows its balloon; its finish fails before it gives
    // story mode back.
    {"a story task whose finish fails",
     "local hide = ward.story.hideBalloon\n"
     "ward.story.hideBalloon = function(task) hide(task); if task.over then error('no end') end end\n"
     "ward.story.play(shift, 'kept', { 'STORY_WELCOME_2_1' }, function() return hero end)",
     "", kOwnerGoneLine, 1},
    // The ward's pause given back and taken again every 59 s by the level's own frame.
    {"given back and taken again every 59 s",
     "shift:incPausedForMinigame(); held = 0\n"
     "shift.onTick = function(self, ms)\n"
     "    self:tick(ms); held = held + ms\n"
     "    if held >= 59000 then held = 0; self:decPausedForMinigame(); self:incPausedForMinigame() end\n"
     "end",
     "", kBareLine, 0},
};

class WardOwnedHolds : public WardRefereeTest, public ::testing::WithParamInterface<OwnedHold>
{
};

TEST_P(WardOwnedHolds, GivenBackWithOneLineAndTheShiftEnds)
{
    const OwnedHold& row = GetParam();
    CareLevel* shift = buildWithDisplay("");
    ASSERT_NE(shift, nullptr) << takeLog();
    expectDisplay(*shift);
    ASSERT_TRUE(startToFirstPatient(*shift)) << takeLog();
    Tovan2::LogCapture reports;
    if (*row.then)
        run(kRefereeCard);
    run(row.take);
    stepUntil([] { return false; }, 2000);
    if (*row.then)
        run(row.then);
    const bool ended = playToResults(*shift, kUsualTail + WardHolds::UNANSWERED_MS);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << "state " << shift->flow().getShiftState() << "\n" << takeLog();
    EXPECT_EQ(refereeCount(lines, row.line), 1) << takeLog();
    EXPECT_EQ(refereeCount(lines, "a Lua error:"), row.luaErrors) << takeLog();
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
    expectNothingHeld(*shift);
}

INSTANTIATE_TEST_SUITE_P(Holds, WardOwnedHolds, ::testing::ValuesIn(kOwnedHolds),
                         [](const ::testing::TestParamInfo<OwnedHold>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- the levers on the shift's progress ----

struct Lever
{
    const char* name;
    // Lua run once the first patient has come; the clock runs out after 5 s more of its own time.
    const char* pull;
    // The lines of the row, each once ("" for none); a script's frame run every frame.
    const char* line;
    const char* secondLine;
    const char* each;
};

void PrintTo(const Lever& row, std::ostream* out)
{
    *out << row.name;
}

constexpr const char* kStallLine = "it is put back in motion:";

const Lever kLevers[] = {
    {"the scene suspended", "root:addChild(scene); shift:becomeChildOf(scene); scene.suspended = true",
     "the scene's suspension", "", ""},
    {"the scenes node suspended", "root.suspended = true", "the suspension of \"root\"", "", ""},
    {"the timer stopped", "shift:setTimerActive(false)", "the stopped timer", "", ""},
    {"the time speed 0", "for _, d in ipairs(shift.difficultySettings) do d.timeSpeedMultiplier = 0 end",
     "\"timeSpeedMultiplier\" 0 is no speed", "", ""},
    {"the time speed 1e-7",
     "for _, d in ipairs(shift.difficultySettings) do d.timeSpeedMultiplier = 1e-7 end",
     "\"timeSpeedMultiplier\" 1e-07 is no speed", "", ""},
    {"addLevelTime off", "shift.addLevelTime = false", "addLevelTime off", "", ""},
    {"isGamePlayLevel off", "shift.isGamePlayLevel = false", "isGamePlayLevel off", "", ""},
    {"the nurse's tick not a number", "hero.onTick = function(self, ms) self:tick(0/0) end", "is ticked by",
     "", ""},
    {"a patient's tick infinite", "shift.patients[1].onTick = function(self, ms) self:tick(1/0) end",
     "is ticked by inf ms", "", ""},
    {"the nurse removed", "hero:removeFromParent()", "the nurse has gone from the ward", "", ""},
    // Not in any list: an ancestor of the shift's own making suspended.
    {"a holder of the level suspended",
     "holder = root:newChild({ class = 'GameNode', name = 'holder' }); shift:becomeChildOf(holder);"
     "holder.suspended = true",
     "the suspension of \"holder\"", "", ""},
    // Pulled again every frame: clearing cannot help, the shift finishes.
    {"the timer stopped every frame", "", kStallLine, "it finishes now", "shift:setTimerActive(false)"},
};

class WardLevers : public WardRefereeTest, public ::testing::WithParamInterface<Lever>
{
};

TEST_P(WardLevers, TheShiftMovesOnOrFinishesWithItsLines)
{
    const Lever& row = GetParam();
    CareLevel* shift = buildWithDisplay("");
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(startToFirstPatient(*shift)) << takeLog();
    setGlobal("root", root.get());
    setGlobal("hero", dynamic_cast<Tovan2::GameNode*>(shift->tasks().getHero()));
    Tovan2::LogCapture reports;
    shift->clock().setLevelDuration(static_cast<long long>(shift->clock().getElapsedTime()) + 5000);
    run(row.pull);
    const bool ended = playToResults(*shift, kUsualTail + 2 * ShiftProgress::STALL_MS, -1, row.each);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << "state " << shift->flow().getShiftState() << "\n" << takeLog();
    EXPECT_EQ(refereeCount(lines, row.line), 1) << testing::PrintToString(lines);
    int expected = 1;
    if (*row.secondLine)
    {
        EXPECT_EQ(refereeCount(lines, row.secondLine), 1) << testing::PrintToString(lines);
        ++expected;
    }
    // A cleared stop comes with the line that clears it.
    const bool cleared = refereeCount(lines, kStallLine) > 0 && std::string(row.line) != kStallLine;
    EXPECT_EQ(refereeFaults(lines), expected) << testing::PrintToString(lines);
    EXPECT_FALSE(cleared && refereeCount(lines, row.line) != refereeCount(lines, kStallLine));
    EXPECT_EQ(refereeCount(lines, "a Lua error:"), 0);
}

INSTANTIATE_TEST_SUITE_P(Levers, WardLevers, ::testing::ValuesIn(kLevers),
                         [](const ::testing::TestParamInfo<Lever>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- the course goes one way ----

struct CourseRow
{
    const char* name;
    // Lua run on "levelDesc"; Lua run once the first patient has come.
    const char* edit;
    const char* deed;
    const char* line;
};

void PrintTo(const CourseRow& row, std::ostream* out)
{
    *out << row.name;
}

const CourseRow kCourse[] = {
    {"shiftStart from onShiftFinish",
     "levelDesc.onShiftFinish = function(self) self:shiftStart(); getClass('CareLevel').onShiftFinish(self) "
     "end",
     "", "shiftStart while the shift finishes or has finished; refused"},
    {"onShiftFinishEnd mid-shift", "", "shift:onShiftFinishEnd()",
     "onShiftFinishEnd before the shift finishes; refused"},
    {"a finish twice",
     "levelDesc.onShiftFinish = function(self) self:shiftFinish(); getClass('CareLevel').onShiftFinish(self) "
     "end",
     "", "a finish of a shift that finishes or has finished already; refused"},
};

class WardCourse : public WardRefereeTest, public ::testing::WithParamInterface<CourseRow>
{
};

TEST_P(WardCourse, RefusedWithOneLineAndTheResultsComeOnce)
{
    const CourseRow& row = GetParam();
    CareLevel* shift = buildWithDisplay(row.edit);
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(startToFirstPatient(*shift)) << takeLog();
    Tovan2::LogCapture reports;
    if (*row.deed)
        run(row.deed);
    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::RUNNING);
    const bool ended = playToResults(*shift, kUsualTail);
    // A while more on the card: nothing starts again.
    stepUntil([] { return false; }, 3000);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeCount(lines, row.line), 1) << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
    auto* card = openDialog<TestShiftEndCard>("DIALOG_SHIFTEND");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->results.size(), 1u);
    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::FINISHING);
    EXPECT_EQ(scene->findDialog("DIALOG_SHIFTBEGIN"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Course, WardCourse, ::testing::ValuesIn(kCourse),
                         [](const ::testing::TestParamInfo<CourseRow>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- what may hold the end ----

struct EndRow
{
    const char* name;
    // Lua run once the clock has run out.
    const char* deed;
};

void PrintTo(const EndRow& row, std::ostream* out)
{
    *out << row.name;
}

const EndRow kEnds[] = {
    {"a dialog made and never shown",
     "dialogs.NEVER_SHOWN = { class = 'Dialog', x = 300, y = 250, width = 300, height = 200 }\n"
     "scene:createDialog('NEVER_SHOWN')"},
    {"a hint balloon at the end",
     "dialogs.DIALOG_HINT = { class = 'Dialog', x = 300, y = 250, width = 300, height = 200 }\n"
     "scene:openDialog(scene:createDialog('DIALOG_HINT'))"},
};

class WardEndHolds : public WardRefereeTest, public ::testing::WithParamInterface<EndRow>
{
};

TEST_P(WardEndHolds, TheEndIsNotHeld)
{
    const EndRow& row = GetParam();
    // Patients who never run out of hearts: the ward empties only by the tail's own rule, which the
    // dialog must not hold.
    CareLevel* shift = buildWithDisplay("levelDesc.patience = 100000000");
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(startToFirstPatient(*shift)) << takeLog();
    Tovan2::LogCapture reports;
    shift->clock().setLevelDuration(0);
    run(row.deed);
    // The patients in the ward are left waiting: only the tail's rule ends the shift.
    const bool ended = playToResults(*shift, kUsualTail, 0, "", false);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Ends, WardEndHolds, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndRow>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- players are never cut short ----

struct ReaderRow
{
    const char* name;
    // Lua that shows what the player reads and takes the level's pause as the game's own does
    // ("shown" is the card); Lua that closes it.
    const char* open;
    bool gamePause;
    const char* close;
};

void PrintTo(const ReaderRow& row, std::ostream* out)
{
    *out << row.name;
}

const ReaderRow kReaders[] = {
    {"the pause menu",
     "dialogs.DIALOG_MENU = { class = 'Dialog', x = 300, y = 250, width = 300, height = 200 }\n"
     "shown = scene:createDialog('DIALOG_MENU'); scene:openDialog(shown)",
     true, "scene:removeDialog(shown)"},
    {"a hint",
     "dialogs.DIALOG_HINT = { class = 'Dialog', x = 300, y = 250, width = 300, height = 200 }\n"
     "shown = scene:createDialog('DIALOG_HINT'); scene:openDialog(shown)",
     true, "scene:removeDialog(shown)"},
    {"a story line with its button",
     "story = ward.story.play(shift, 'read', { 'STORY_WELCOME_2_1' }, function() return hero end)", false,
     ""},
};

class WardReaders : public WardRefereeTest, public ::testing::WithParamInterface<ReaderRow>
{
};

constexpr int kRefereeReadsMs = 3 * 60 * 1000;

TEST_P(WardReaders, NeverCutShort)
{
    const ReaderRow& row = GetParam();
    CareLevel* shift = buildWithDisplay("");
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(startToFirstPatient(*shift)) << takeLog();
    setGlobal("hero", dynamic_cast<Tovan2::GameNode*>(shift->tasks().getHero()));
    Tovan2::LogCapture reports;
    run(row.open);
    if (row.gamePause)
        shift->incPaused();
    stepUntil([] { return false; }, 2000);
    const bool story = shift->story().isInStoryMode();
    const bool paused = shift->clock().isPaused();
    EXPECT_TRUE(story || paused) << takeLog();
    const float elapsed = shift->clock().getElapsedTime();
    stepUntil([] { return false; }, kRefereeReadsMs);
    EXPECT_EQ(shift->story().isInStoryMode(), story);
    EXPECT_EQ(shift->clock().isPaused(), paused);
    EXPECT_FLOAT_EQ(shift->clock().getElapsedTime(), elapsed) << "the clock ran under the hold";
    if (row.gamePause)
        shift->decPaused();
    run(row.close);
    const bool ended = playToResults(*shift, kUsualTail);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Readers, WardReaders, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<ReaderRow>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- what the last round's tests let pass ----

// The finishing deadline passes with the results written by the post-shift animation's own call:
// nothing is logged, and no two lines take turns.
TEST_F(WardRefereeTest, AFinishingDeadlineWithTheResultsWrittenLogsNothing)
{
    CareLevel* shift = buildWithDisplay(
        "levelDesc.createPostShiftAnimation = function(self) getClass('CareLevel').onShiftFinish(self) end");
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(startToFirstPatient(*shift)) << takeLog();
    Tovan2::LogCapture reports;
    ASSERT_TRUE(playToResults(*shift, kUsualTail)) << takeLog();
    stepUntil([] { return false; }, ShiftFlow::FINISHING_MS + 5000);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::FINISHING);
    EXPECT_EQ(openDialog<TestShiftEndCard>("DIALOG_SHIFTEND")->results.size(), 1u);
}

// A pre-shift animation of 15 s: the first frames' deadline does not end a level playing its start.
TEST_F(WardRefereeTest, ALongPreShiftAnimationIsWaitedFor)
{
    CareLevel* shift =
        buildWithDisplay("levelDesc.createPreShiftAnimation = function(self)\n"
                         "    local animation = taskSystem:newAnimation('long', false, {})\n"
                         "    animation:add({ class = 'LuaTask', update = function(task, ms)\n"
                         "        task.played = (task.played or 0) + ms; return task.played >= 15000 end })\n"
                         "    return animation\n"
                         "end");
    ASSERT_NE(shift, nullptr) << takeLog();
    Tovan2::LogCapture reports;
    stepUntil([] { return false; }, ShiftFlow::FIRST_FRAMES_MS + 1000);
    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::NOT_STARTED);
    EXPECT_TRUE(stepUntil([&] { return shift->flow().getShiftState() != CareLevel::NOT_STARTED; }, 10000));
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
    EXPECT_TRUE(scene->commands.empty());
}

// A hold taken first thing in a call that fails, and one taken before a nested script call in a
// call that fails, are given back on the next frame.
TEST_F(WardRefereeTest, AHoldOfAFailedCallGoesOnTheNextFrame)
{
    CareLevel* shift = buildWithDisplay("");
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(startToFirstPatient(*shift)) << takeLog();
    const char* calls[] = {
        "shift.failing = function(self) self:incPaused(); error('at once') end",
        "shift.failing = function(self) self:incPaused(); self:shiftStartEnd(); error('after a nested call') "
        "end",
    };
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        Tovan2::LogCapture reports;
        run(call);
        shift->getLuaTable().callMethodField("failing");
        EXPECT_EQ(shift->holds().count(Level::HoldKind::LEVEL_PAUSE), 1);
        step(kFrame);
        const std::vector<std::string> lines = reports.takeLines();
        EXPECT_EQ(shift->holds().count(Level::HoldKind::LEVEL_PAUSE), 0);
        EXPECT_FALSE(shift->clock().isPaused());
        EXPECT_EQ(refereeCount(lines, "in a call that failed; it is given back"), 1)
            << testing::PrintToString(lines);
    }
}

// A script's suspension given back while the player's pause menu is open: the ward stays paused
// behind the menu.
TEST_F(WardRefereeTest, AScriptsSuspensionGivenBackUnderThePauseMenuKeepsTheWardPaused)
{
    CareLevel* shift = buildWithDisplay("");
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(startToFirstPatient(*shift)) << takeLog();
    run("shift.suspended = true");
    shift->incPaused();
    run("shift.suspended = false");
    step(kFrame);
    EXPECT_TRUE(shift->isSuspended());
    const float elapsed = shift->clock().getElapsedTime();
    stepUntil([] { return false; }, 2000);
    EXPECT_FLOAT_EQ(shift->clock().getElapsedTime(), elapsed);
    shift->decPaused();
    EXPECT_FALSE(shift->isSuspended());
}

// The application's own frame task runs the referee whatever its tree does: with its tree suspended,
// a script's bare hold still goes after its bound, with its line.
TEST_F(WardRefereeTest, TheApplicationsTickTaskRunsTheReferee)
{
    CareLevel* shift = buildWithDisplay("");
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(startToFirstPatient(*shift)) << takeLog();
    Tovan2::SmartPtr<Tovan2::GameTree> gameTree(new Tovan2::GameTree(host.get()));
    gameTree->setSuspended(true);
    Tovan2::TaskTickUpdate task(nullptr, gameTree);
    Tovan2::LogCapture reports;
    run("shift:incPaused()");
    for (int ms = 0; ms <= WardHolds::UNANSWERED_MS; ms += kFrame)
        task.update(kFrame);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(refereeCount(lines, kBareLine), 1) << testing::PrintToString(lines);
    EXPECT_EQ(shift->holds().count(Level::HoldKind::LEVEL_PAUSE), 0);
    EXPECT_FALSE(shift->clock().isPaused());
}

} // namespace
} // namespace gametest
