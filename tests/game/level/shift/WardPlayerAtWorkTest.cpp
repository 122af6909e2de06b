// A script's stop with a player at work, in shift 1_5 with the shipped display and story bar, the
// player's presses going through the game's own input routing. Nothing of the shift's rules reacts
// to the player's presses: a player typing, sliding, scrolling, ticking, answering or turning pages
// in a script's dialog that holds the shift is never interrupted, and a player pressing on beside a
// card they cannot answer is not let on either: the stop holds until the script closes what it
// opened (or the player leaves the shift), with no line, and the clock stands meanwhile.
#include "engine/core/system/KeyCodes.h"
#include "tests/game/level/shift/WardRefereeTest.h"

#include "tests/support/CaseName.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

struct HeldShape
{
    const char* name;
    // Lua run with what the stop waits on open (the script's card "card" with its button "OK", unless
    // the row has an owner of its own) and the level's pause taken.
    const char* shape;
    // Lua run every frame ("" for none).
    const char* each;
    // Lua that opens what the stop waits on instead of the card ("shown").
    const char* owner = nullptr;
};

void PrintTo(const HeldShape& row, std::ostream* out)
{
    *out << row.name;
}

// A speech balloon, and a slider, of the level.
constexpr const char* kBalloon =
    "shown = shift:add(speechBalloonDesc); setUpSpeechBalloon(shown); shown:onShow()";
constexpr const char* kSlider =
    "shown = shift:newChild({ class = 'Slider', x = 400, y = 300, width = 200, height = 20 })";

const HeldShape kShapes[] = {
    {"a card scaled to a few pixels", "card.scale = 0.01", ""},
    {"a card at opacity 0.051", "card.alpha = 0.051", ""},
    {"a card with one pixel on screen", "card.x = 1023", ""},
    {"a card covered by an opaque sprite",
     "cover = scene:newChild({ class = 'Sprite', x = 0, y = 0, width = 1024, height = 768 })", ""},
    {"a card covered by a transparent dialog that takes every click",
     "dialogs.COVER = { class = 'Dialog', name = 'COVER', x = 0, y = 0, width = 1024, height = 768 }\n"
     "cover = scene:createDialog('COVER'); scene:openDialog(cover); cover.alpha = 0; cover.modal = true",
     ""},
    {"a card covered by a transparent button",
     "cover = scene:newChild({ class = 'Button', x = 0, y = 0, width = 1024, height = 768 }); cover.alpha = "
     "0",
     ""},
    {"its only button off screen", "card:getChild('OK').x = 5000", ""},
    {"its only button transparent", "card:getChild('OK').alpha = 0", ""},
    {"its only button at scale 0", "card:getChild('OK').scale = 0", ""},
    {"its buttons hidden", "card:getChild('OK').visible = false", ""},
    {"a card hidden 0.9 s of every second", "flick = 0",
     "flick = flick + 50; card.visible = flick % 1000 >= 900"},
    {"a card moved off screen", "card.x = 5000", ""},
    {"a card made transparent", "card.alpha = 0", ""},
    {"a card of zero size", "card.scale = 0", ""},
    {"its button disabled", "card:getChild('OK').enabled = false", ""},
    {"a card suspended", "card.suspended = true", ""},
    {"a balloon that happens to be up", "", "", kBalloon},
    {"a slider that happens to be up", "", "", kSlider},
};

class WardPlayerHeld : public WardRefereeTest, public ::testing::WithParamInterface<HeldShape>
{
};

// Left alone for a minute, then pressing on every 3 s for two: the game waits and writes nothing,
// and the clock stands; the script closes what it opened and gives its pause back: the clock runs
// and the shift ends with no line.
TEST_P(WardPlayerHeld, NeitherAnIdleNorAPressingPlayerIsLetOn)
{
    const HeldShape& row = GetParam();
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    expectDisplay(*shift);
    routeInput();
    Tovan2::LogCapture reports;
    run(row.owner ? row.owner : kRefereeCard);
    run("shift:incPaused()");
    run(row.shape);
    const float elapsed = shift->clock().getElapsedTime();
    const auto each = [&]
    {
        if (*row.each)
            run(row.each);
        return false;
    };
    stepUntil(each, 60 * 1000);
    pressEveryMs = 3000;
    stepUntil(each, 2 * 60 * 1000);
    pressEveryMs = 0;
    std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
    EXPECT_EQ(shift->holds().count(Level::HoldKind::LEVEL_PAUSE), 1);
    EXPECT_FLOAT_EQ(shift->clock().getElapsedTime(), elapsed) << "the stop did not hold";
    run(row.owner ? "shift:decPaused(); shown:removeFromParent()"
                  : "shift:decPaused(); scene:removeDialog(card)");
    EXPECT_TRUE(stepUntil([&] { return shift->clock().getElapsedTime() > elapsed; }, 2000)) << takeLog();
    const bool ended = playToResults(*shift, kUsualTail + ShiftEnd::kDialogWaitMs, 0, row.each);
    lines = reports.takeLines();
    EXPECT_TRUE(ended) << "state " << shift->flow().getShiftState() << "\n" << takeLog();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
    expectNothingHeld(*shift);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WardPlayerHeld, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<HeldShape>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- a player at work in a script's dialog ----

// A script's dialog that keeps the level's pause while it is open, closed by its OK: a text field,
// a slider, two check boxes, a list that scrolls, answer buttons, a page button and a puzzle of
// buttons.
constexpr const char* kWorkDialog =
    "dialogs.WORK = { class = 'Dialog', name = 'WORK', x = 250, y = 150, width = 500, height = 400,\n"
    "  components = {\n"
    "    { class = 'LabelInput', name = 'TEXT', x = 20, y = 20, width = 200, height = 24 },\n"
    "    { class = 'Slider', name = 'SLIDER', x = 20, y = 70, width = 200, height = 20 },\n"
    "    { class = 'Switch', name = 'TICK1', x = 20, y = 110, width = 20, height = 20 },\n"
    "    { class = 'Switch', name = 'TICK2', x = 60, y = 110, width = 20, height = 20 },\n"
    "    { class = 'ScrollPanel', name = 'LIST', x = 260, y = 20, width = 200, height = 150 },\n"
    "    { class = 'Button', name = 'A1', x = 20, y = 200, width = 80, height = 30 },\n"
    "    { class = 'Button', name = 'A2', x = 120, y = 200, width = 80, height = 30 },\n"
    "    { class = 'Button', name = 'A3', x = 220, y = 200, width = 80, height = 30 },\n"
    "    { class = 'Button', name = 'NEXT', x = 320, y = 200, width = 80, height = 30 },\n"
    "    { class = 'Button', name = 'OK', x = 210, y = 340, width = 80, height = 30 } } }\n"
    "work = scene:createDialog('WORK'); scene:openDialog(work); shift:incPaused(); done = 0\n"
    "work.handleCommand = function(self, command) \n"
    "    if command == 'OK' then shift:decPaused(); scene:removeDialog(self) else done = done + 1 end\n"
    "end\n";

// The middle of the work dialog's child, on the screen.
constexpr float kWorkX = 250.0f;
constexpr float kWorkY = 150.0f;

struct WorkPoint
{
    float x;
    float y;
};

enum class Work
{
    CLICKS,         // a click on the row's points in turn
    TYPING,         // the text field clicked once, then a letter typed
    BACKSPACE_HELD, // the text field clicked once, then Backspace held (the key's repeats)
    ARROWS,         // an arrow key pressed and let go
    WHEEL,          // the wheel turned a notch over the list
};

struct AtWork
{
    const char* name;
    Work work;
    // How often the player acts.
    int everyMs;
    // The points clicked in turn (CLICKS).
    std::vector<WorkPoint> points;
};

void PrintTo(const AtWork& row, std::ostream* out)
{
    *out << row.name;
}

const WorkPoint kText{kWorkX + 120, kWorkY + 32};
const WorkPoint kAnswers[] = {
    {kWorkX + 60, kWorkY + 215}, {kWorkX + 160, kWorkY + 215}, {kWorkX + 260, kWorkY + 215}};
const WorkPoint kNext{kWorkX + 360, kWorkY + 215};

const AtWork kAtWork[] = {
    {"typing a letter every 0.5 s", Work::TYPING, 500, {}},
    {"typing a letter every 4.5 s", Work::TYPING, 4500, {}},
    {"holding Backspace", Work::BACKSPACE_HELD, 100, {}},
    {"clicking along the slider's track",
     Work::CLICKS,
     1000,
     {{kWorkX + 30, kWorkY + 80}, {kWorkX + 120, kWorkY + 80}, {kWorkX + 210, kWorkY + 80}}},
    {"ticking check boxes", Work::CLICKS, 2000, {{kWorkX + 30, kWorkY + 120}, {kWorkX + 70, kWorkY + 120}}},
    {"scrolling a list by the wheel", Work::WHEEL, 1000, {}},
    {"scrolling by the arrow keys", Work::ARROWS, 1000, {}},
    {"a 12-question quiz answered", Work::CLICKS, 3000, {kAnswers[0], kAnswers[2], kAnswers[1]}},
    {"a 10-page tutorial turned", Work::CLICKS, 4000, {kNext}},
    {"a puzzle of buttons", Work::CLICKS, 1000, {kAnswers[0], kAnswers[1], kAnswers[2], kNext}},
};

class WardPlayerAtWork : public WardRefereeTest, public ::testing::WithParamInterface<AtWork>
{
protected:
    void key(int code, int engineKey, bool down, bool repeat = false)
    {
        input->onMessage(Tovan2::Message(
            down ? Tovan2::MessageId::KeyDown : Tovan2::MessageId::KeyUp,
            std::make_shared<Tovan2::KeyboardMessageData>(Tovan2::KeyStroke(code, engineKey), repeat, 0, 0)));
    }

    void act(const AtWork& row, int turn)
    {
        switch (row.work)
        {
        case Work::CLICKS:
        {
            const WorkPoint& at = row.points[static_cast<size_t>(turn) % row.points.size()];
            click(at.x, at.y);
            break;
        }
        case Work::TYPING:
            if (turn == 0)
                click(kText.x, kText.y);
            key('A', 0, true);
            key('A', 0, false);
            break;
        case Work::BACKSPACE_HELD:
            if (turn == 0)
                click(kText.x, kText.y);
            key(0, Tovan2::key::Backspace, true, turn > 0);
            break;
        case Work::ARROWS:
            key(0, turn % 2 ? Tovan2::key::Up : Tovan2::key::Down, true);
            key(0, turn % 2 ? Tovan2::key::Up : Tovan2::key::Down, false);
            break;
        case Work::WHEEL:
            input->onMessage(
                Tovan2::Message(Tovan2::MessageId::MouseWheel,
                                std::make_shared<Tovan2::ScrollMessageData>(turn % 2 ? 1.0f : -1.0f)));
            break;
        }
    }
};

// Working 40 s, every press delivered by the game's input routing: no line of the shift's rules, the
// clock stands; then the dialog's OK: the clock runs and the shift ends with no line.
TEST_P(WardPlayerAtWork, IsNeverInterrupted)
{
    const AtWork& row = GetParam();
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    routeInput();
    Tovan2::LogCapture reports;
    run(kWorkDialog);
    const float elapsed = shift->clock().getElapsedTime();
    int played = 0;
    int turn = 0;
    stepUntil(
        [&]
        {
            if (played % row.everyMs == 0)
                act(row, turn++);
            played += kFrame;
            return false;
        },
        40 * 1000);
    std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
    EXPECT_FLOAT_EQ(shift->clock().getElapsedTime(), elapsed) << "the ward ran behind the open dialog";
    EXPECT_NE(scene->findDialog("WORK"), nullptr);
    if (row.work == Work::BACKSPACE_HELD)
        key(0, Tovan2::key::Backspace, false);
    // The script's OK: the dialog closes and gives its pause back.
    run("work:handleCommand('OK')");
    EXPECT_TRUE(stepUntil([&] { return shift->clock().getElapsedTime() > elapsed; }, 2000)) << takeLog();
    const bool ended = playToResults(*shift, kUsualTail);
    lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
    expectNothingHeld(*shift);
}

INSTANTIATE_TEST_SUITE_P(Work, WardPlayerAtWork, ::testing::ValuesIn(kAtWork),
                         [](const ::testing::TestParamInfo<AtWork>& info)
                         { return testsupport::caseName(info.param.name); });

// A player who reads the script's cards as the script closes them, clicking about meanwhile: no line.
TEST_F(WardRefereeTest, APlayerWhoClosesTheScriptsCardsIsNotHeld)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    routeInput();
    Tovan2::LogCapture reports;
    pressEveryMs = 3000;
    // A new card and a new pause every 10 s, the last closed by the script as the player answers.
    for (int card = 0; card < 6; ++card)
    {
        run(kRefereeCard);
        run("shift:incPaused()");
        stepUntil([] { return false; }, 10000);
        run("shift:decPaused(); scene:removeDialog(card)");
    }
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
}

// ---- the stops beside what is not progress ----

// A shift whose clock stands, with a heart or a patient every 20 s: none of them is progress. The
// stop is cleared with one line and the shift ends.
struct FakedProgress
{
    const char* name;
    const char* pull;
    const char* cleared;
    const char* each;
};

void PrintTo(const FakedProgress& row, std::ostream* out)
{
    *out << row.name;
}

// Only while the clock stands where the stop was pulled: once cleared, the shift plays on as any.
constexpr const char* kHeartEvery20s =
    "beat = beat + 50; if beat >= 20000 and shift.elapsedTime == pulledAt then "
    "beat = 0; shift:addHeartScore(1, true) end";
constexpr const char* kPatientEvery20s =
    "beat = beat + 50; if beat >= 20000 and shift.elapsedTime == pulledAt then beat = 0; "
    "ward.fireTrigger(shift, 'patient', { look = 'MAN', steps = { 'bandage' } }) end";

const FakedProgress kFaked[] = {
    {"the timer stopped, a heart every 20 s", "shift:setTimerActive(false)", "the stopped timer",
     kHeartEvery20s},
    {"addLevelTime off, a heart every 20 s", "shift.addLevelTime = false", "addLevelTime off",
     kHeartEvery20s},
    {"isGamePlayLevel off, a patient every 20 s", "shift.isGamePlayLevel = false", "isGamePlayLevel off",
     kPatientEvery20s},
    {"the scene suspended, a heart every 20 s",
     "root:addChild(scene); shift:becomeChildOf(scene); scene.suspended = true", "the scene's suspension",
     kHeartEvery20s},
    {"the timer stopped, a patient every 20 s", "shift:setTimerActive(false)", "the stopped timer",
     kPatientEvery20s},
};

class WardFakedProgress : public WardRefereeTest, public ::testing::WithParamInterface<FakedProgress>
{
};

TEST_P(WardFakedProgress, IsNoProgress)
{
    const FakedProgress& row = GetParam();
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    shift->clock().setLevelDuration(static_cast<long long>(shift->clock().getElapsedTime()) + 5000);
    run(row.pull);
    step(kFrame);
    run("beat = 0; pulledAt = shift.elapsedTime");
    const bool ended = playToResults(*shift, 2 * kUsualTail + ShiftProgress::STALL_MS, -1, row.each);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << "state " << shift->flow().getShiftState() << "\n" << takeLog();
    EXPECT_EQ(refereeCount(lines, "it is put back in motion:"), 1) << testing::PrintToString(lines);
    EXPECT_EQ(refereeCount(lines, row.cleared), 1) << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Faked, WardFakedProgress, ::testing::ValuesIn(kFaked),
                         [](const ::testing::TestParamInfo<FakedProgress>& info)
                         { return testsupport::caseName(info.param.name); });

} // namespace
} // namespace gametest
