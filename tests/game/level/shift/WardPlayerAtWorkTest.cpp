// A script's stop beside a player, in shift 1_5 with the shipped display and story bar, the player's
// presses going through an input handler over the ward. Nothing of the shift's rules reacts to the
// player's presses: a player pressing on beside a card they cannot answer is not let on: the stop
// holds until the script closes what it opened (or the player leaves the shift), with no line, and
// the clock stands meanwhile. (A player at work in a script's dialog is played on the whole game:
// PlayerAtWorkDataTest.)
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
