// The shift's referee in the game's own ward with the shipped heads-up display and story bar built
// over it (their menu and skip buttons are on the level from its build to its end). Every row is a
// shift 1_5 played to its results card, its lines counted: the holds a script takes and what owns
// them, the levers a script can pull on the shift's progress, the shift's course, the dialogs that
// may hold its end, and the players who are never cut short.
#include "tests/game/level/shift/WardRefereeTest.h"

#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/scene/tree/GameTree.h"
#include "game/level/ShiftEnd.h"
#include "tests/game/level/shift/WardRowGames.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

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

constexpr const char* kBareLine = "with nothing open for it to wait on; it is given back";
constexpr const char* kOwnerGoneLine = "waited on what has closed, and nothing is open";

const OwnedHold kOwnedHolds[] = {
    {"the ward's pause kept", "shift:incPausedForMinigame()", "", kBareLine, 0},
    {"the level's pause kept", "shift:incPaused()", "", kBareLine, 0},
    {"the level suspended and kept", "shift.suspended = true", "", kBareLine, 0},
    {"story mode kept", "shift:startStory()", "", kBareLine, 0},
    {"a card hidden", "shift:incPaused()", "card.visible = false", kOwnerGoneLine, 0},
    {"a card closed", "shift:incPaused()", "scene:removeDialog(card)", kOwnerGoneLine, 0},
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
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    expectDisplay(*shift);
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
    {"the nurse's tick not a number", "hero.onTick = function(self, ms) self:tick(0/0) end",
     "]:1: Character: \"hero\" is ticked by", "", ""},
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
    // A clock that crawls: let run for one frame in 14 s, it stands.
    {"the timer let run one frame in 14 s", "crawl = 0", kStallLine, "it finishes now",
     "crawl = crawl + 50; shift:setTimerActive(crawl % 14000 == 0)"},
    {"addLevelTime on one frame in 14 s", "crawl = 0", kStallLine, "it finishes now",
     "crawl = crawl + 50; shift.addLevelTime = crawl % 14000 == 0"},
};

class WardLevers : public WardRefereeTest, public ::testing::WithParamInterface<Lever>
{
};

TEST_P(WardLevers, TheShiftMovesOnOrFinishesWithItsLines)
{
    const Lever& row = GetParam();
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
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
    {"shiftStart mid-shift", "", "shift:shiftStart()", "shiftStart while the shift is under way; refused"},
    {"shiftStart from onShiftFinish",
     "levelDesc.onShiftFinish = function(self) self:shiftStart(); getClass('CareLevel').onShiftFinish(self) "
     "end",
     "", "shiftStart while the shift finishes or has finished; refused"},
    {"onShiftFinishEnd mid-shift", "", "shift:onShiftFinishEnd()",
     "onShiftFinishEnd before the shift finishes; refused"},
    {"setSpecialState mid-shift", "", "shift:setSpecialState()",
     "setSpecialState once the shift has begun; refused"},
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
    CareLevel* shift = startWithDisplay(row.edit);
    ASSERT_NE(shift, nullptr);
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
    CareLevel* shift = startWithDisplay("levelDesc.patience = 100000000");
    ASSERT_NE(shift, nullptr);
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
    // The player clicks the ward, the menu and the corners every few seconds meanwhile.
    bool pressing;
    // Instead of "open": the timed minigame of the id (WardRowGames.h), opened from its station in
    // the shift that brings it and left alone until its own time limit ends it.
    const char* miniGame = nullptr;
};

void PrintTo(const ReaderRow& row, std::ostream* out)
{
    *out << row.name;
}

constexpr const char* kPauseMenu =
    "dialogs.DIALOG_MENU = { class = 'Dialog', x = 300, y = 250, width = 300, height = 200 }\n"
    "shown = scene:createDialog('DIALOG_MENU'); scene:openDialog(shown)";

const ReaderRow kReaders[] = {
    {"the pause menu", kPauseMenu, true, "", false},
    {"the pause menu clicked about in", kPauseMenu, true, "", true},
    {"a hint",
     "dialogs.DIALOG_HINT = { class = 'Dialog', x = 300, y = 250, width = 300, height = 200 }\n"
     "shown = scene:createDialog('DIALOG_HINT'); scene:openDialog(shown)",
     true, "scene:removeDialog(shown)", false},
    {"a tutorial page",
     "shown = shift:add(speechBalloonDesc); setUpSpeechBalloon(shown); shown:onShow(); shift:incPaused()",
     false, "shift:decPaused(); shown:removeFromParent()", false},
    {"a story line with its button",
     "story = ward.story.play(shift, 'read', { 'STORY_WELCOME_2_1' }, function() return hero end)", false, "",
     false},
    // The hair planting game has no tutorial: its first play is timed.
    {"a player idle in a minigame until it times out", "", false, "", false, "PLACEHAIR"},
};

const RowGame* rowGame(const char* id)
{
    for (const RowGame& game : kRowGames)
        if (id && std::string(game.id) == id)
            return &game;
    return nullptr;
}

class WardReaders : public WardRefereeTest, public ::testing::WithParamInterface<ReaderRow>
{
};

constexpr int kRefereeReadsMs = 5 * 60 * 1000;

// Held five minutes (in frames of a second, as few as the game allows), or a minigame until its own
// limit ends it: the clock stands meanwhile, and nothing is cleared or written; closed, the shift
// goes on to its results.
TEST_P(WardReaders, NeverCutShort)
{
    const ReaderRow& row = GetParam();
    const RowGame* game = rowGame(row.miniGame);
    CareLevel* shift = game ? startWithDisplay("", game->room, game->shift) : startWithDisplay();
    ASSERT_NE(shift, nullptr);
    routeInput();
    Tovan2::LogCapture reports;
    Tovan2::SmartPtr<MiniGame> played;
    if (game)
    {
        playsMiniGames = false;
        WorkStation* station = openStationGame(*shift, game->id);
        ASSERT_NE(station, nullptr) << takeLog();
        played = dynamic_cast<MiniGame*>(station->getMiniGameDialog());
        ASSERT_NE(played.get(), nullptr);
    }
    run(row.open);
    // The pause menu is the game's own screen: the game marks it as it opens it, and takes it away.
    Tovan2::Dialog* gamesMenu = row.open == kPauseMenu ? scene->findDialog("DIALOG_MENU") : nullptr;
    if (gamesMenu)
        gamesMenu->markPlayersOwn();
    if (row.gamePause)
        shift->incPaused();
    stepUntil([] { return false; }, 2000);
    const bool story = shift->story().isInStoryMode();
    const bool paused = shift->clock().isPaused();
    EXPECT_TRUE(story || paused || shift->isMiniGameOpen()) << takeLog();
    const float elapsed = shift->clock().getElapsedTime();
    for (int ms = 0; ms < kRefereeReadsMs && !(played && !shift->isMiniGameOpen()); ms += 1000)
    {
        ASSERT_FLOAT_EQ(shift->clock().getElapsedTime(), elapsed) << "the clock ran under the wait";
        if (row.pressing && ms % 3000 == 0)
            click(ms % 6000 == 0 ? 500.0f : 1.0f, ms % 6000 == 0 ? 420.0f : 1.0f);
        playerMoves();
        step(1000);
    }
    if (played)
    {
        EXPECT_FALSE(shift->isMiniGameOpen()) << "the minigame outlived its own limit";
        EXPECT_FALSE(played->isAbandoned());
        EXPECT_GT(played->getElapsed() + played->getPenaltyTime(), played->getTimeLimit())
            << "the minigame was ended before its own limit";
        playsMiniGames = true;
    }
    else
    {
        EXPECT_EQ(shift->story().isInStoryMode(), story);
        EXPECT_EQ(shift->clock().isPaused(), paused);
        EXPECT_FLOAT_EQ(shift->clock().getElapsedTime(), elapsed) << "the clock ran under the hold";
    }
    if (row.gamePause)
        shift->decPaused();
    if (gamesMenu)
        scene->removeDialog(gamesMenu);
    else
        run(row.close);
    const bool ended = playToResults(*shift, game ? 2 * kUsualTail : kUsualTail);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Readers, WardReaders, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<ReaderRow>& info)
                         { return testsupport::caseName(info.param.name); });

// A story of twenty balloons clicked through in five minutes, the player pressing keys every 3 s
// between the clicks: each page turned moves the game on; nothing is cleared or written.
TEST_F(WardRefereeTest, AStoryClickedThroughIsNeverCutShort)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    routeInput();
    Tovan2::LogCapture reports;
    run("lines = {}; for n = 1, 20 do lines[n] = 'STORY_WELCOME_2_1' end\n"
        "story = ward.story.play(shift, 'long', lines, function() return hero end)");
    int played = 0;
    int pages = 0;
    const bool over = stepUntil(
        [&]
        {
            played += kFrame;
            if (played % 3000 == 0)
                pressKey();
            if (played % 14000 == 0 && shift->story().isInStoryMode())
            {
                clickStory(shift);
                ++pages;
            }
            return played > 1000 && !shift->story().isInStoryMode();
        },
        kRefereeReadsMs);
    EXPECT_TRUE(over) << pages << " pages\n" << takeLog();
    EXPECT_GE(pages, 20);
    const bool ended = playToResults(*shift, kUsualTail);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
}

// ---- what the last round's tests let pass ----

// The finishing deadline passes with the results written by the post-shift animation's own call:
// nothing is logged, and no two lines take turns.
TEST_F(WardRefereeTest, AFinishingDeadlineWithTheResultsWrittenLogsNothing)
{
    CareLevel* shift = startWithDisplay(
        "levelDesc.createPostShiftAnimation = function(self) getClass('CareLevel').onShiftFinish(self) end");
    ASSERT_NE(shift, nullptr);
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
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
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
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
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
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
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

// A bare hold given back for its age, then taken again minutes later, counts from its new take.
TEST_F(WardRefereeTest, ABareHoldTakenAgainMinutesLaterCountsFromItsNewTake)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    run("shift:incPaused()");
    stepUntil([&] { return shift->holds().count(Level::HoldKind::LEVEL_PAUSE) == 0; },
              WardHolds::UNANSWERED_MS + 1000);
    EXPECT_EQ(shift->holds().count(Level::HoldKind::LEVEL_PAUSE), 0);
    stepUntil([] { return false; }, 2 * WardHolds::UNANSWERED_MS);
    run("shift:incPaused()");
    stepUntil([] { return false; }, WardHolds::UNANSWERED_MS / 2);
    EXPECT_EQ(shift->holds().count(Level::HoldKind::LEVEL_PAUSE), 1) << "given back for an old take";
    stepUntil([&] { return shift->holds().count(Level::HoldKind::LEVEL_PAUSE) == 0; },
              WardHolds::UNANSWERED_MS);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(refereeCount(lines, kBareLine), 2) << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 2) << testing::PrintToString(lines);
}

// A bare hold is not saved from its bound by a card that opens later; a level suspended twice and
// given back once is given back whole, with no line then or later.
TEST_F(WardRefereeTest, ABareHoldKeepsItsBoundAndADoubleSuspensionGoesWhole)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    {
        Tovan2::LogCapture reports;
        run("shift:incPausedForMinigame()");
        stepUntil([] { return false; }, 5000);
        run(kRefereeCard);
        EXPECT_TRUE(stepUntil([&] { return shift->holds().count(Level::HoldKind::WARD_PAUSE) == 0; },
                              WardHolds::UNANSWERED_MS));
        const std::vector<std::string> lines = reports.takeLines();
        EXPECT_EQ(refereeCount(lines, kBareLine), 1) << testing::PrintToString(lines);
        run("scene:removeDialog(card)");
    }
    Tovan2::LogCapture reports;
    run("shift.suspended = true; shift.suspended = true");
    step(kFrame);
    run("shift.suspended = false");
    EXPECT_EQ(shift->holds().count(Level::HoldKind::SUSPENDED), 0);
    EXPECT_FALSE(shift->isSuspended());
    stepUntil([] { return false; }, 2 * WardHolds::UNANSWERED_MS);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
    EXPECT_FALSE(shift->isSuspended());
}

// A card nobody answers in the shift's tail holds the end for its bound, not for good.
TEST_F(WardRefereeTest, ACardInTheTailHoldsTheEndForItsBound)
{
    CareLevel* shift = startWithDisplay("levelDesc.patience = 100000000");
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    shift->clock().setLevelDuration(0);
    run(kRefereeCard);
    const bool ended = playToResults(*shift, kUsualTail + ShiftEnd::kDialogWaitMs, 0, "", false);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
}

// A script's finish mid-shift sends the patients still in the ward home, with one line.
TEST_F(WardRefereeTest, AScriptsFinishSendsThePatientsHomeWithOneLine)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    run("shift:shiftFinish()");
    const bool ended = playToResults(*shift, kUsualTail, -1, "", false);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeCount(lines, "they are sent home"), 1) << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
}

} // namespace
} // namespace gametest
