// Every time, duration and speed a script hands to the game, on the real game started headless in
// its first shift: a number that is not finite, negative, absurd or just past its kind's bound (a
// frame time of 10,001 ms, a span of a day and a millisecond) is refused with one line naming the
// script's line and its kind's range, what was there stays, and the shift goes on.
#include "engine/core/tasks/ScriptFrameTime.h"
#include "game/level/Level.h"
#include "tests/game/shell/HeadlessShiftTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Tovan2::ScriptTimeKind;

struct TimeRow
{
    const char* name;
    ScriptTimeKind kind;
    // Run in the shift before each number: makes `it`, the receiver.
    const char* setup;
    // The call, its "%" standing for the number handed in.
    const char* call;
    // An expression whose value a refused call leaves as it was ("" for none).
    const char* kept;
    // What the refusal's line names.
    const char* refusal;
    // A negative number means something here (an endless duration): only the others are refused.
    bool negativeTaken;
    // A number that is not finite reads as absent here, its default taken without a line.
    bool nonFiniteIsDefault = false;
};

void PrintTo(const TimeRow& row, std::ostream* out)
{
    *out << row.name;
}

std::string withValue(std::string call, const std::string& value)
{
    call.replace(call.find('%'), 1, value);
    return call;
}

constexpr const char* kTask =
    "it = taskSystem:addTask{ class = 'LuaTask', actor = hero, duration = 5000 }\nit.timer:update(40)";

const TimeRow kTimeRows[] = {
    {"TimerDuration", ScriptTimeKind::Span, kTask, "it.timer.duration = %", "it.timer.duration",
     "Timer: its duration is set to", true},
    {"TimerUpdate", ScriptTimeKind::Tick, kTask, "it.timer:update(%)", "it.timer.time", "Timer: updated by",
     false},
    {"TaskDuration", ScriptTimeKind::Span, kTask, "it.duration = %", "it.duration",
     "Task: its duration is set to", true},
    {"TaskUpdate", ScriptTimeKind::Tick, kTask, "it:update(%)", "it.timer.time", "Task: updated by", false},
    {"TaskUpdateOfAnActor", ScriptTimeKind::Tick, kTask, "hero:default_onTaskUpdate(it, %)", "it.timer.time",
     "Object: its task updated by", false},
    {"WorkUpdate", ScriptTimeKind::Tick, kTask, "hero:default_onWorkUpdate(nil, %)", "",
     "Object: its work updated by", false},
    {"NodeTick", ScriptTimeKind::Tick, "it = level:newChild{ class = 'Sprite', name = 'TIMES_NODE' }",
     "it:tick(%)", "", "GameNode: \"TIMES_NODE\" is ticked by", false},
    // A character tells its refused tick once: each number is handed to a new one.
    {"CharacterTick", ScriptTimeKind::Tick,
     "it = level:newChild{ class = 'Character', name = 'TIMES_WALKER' }", "it:tick(%)", "",
     "Character: \"TIMES_WALKER\" is ticked by", false},
    {"CureUpdate", ScriptTimeKind::Tick, "it = level:newChild{ class = 'WorkStation', name = 'TIMES_BED' }",
     "it:default_onCureUpdate(%)", "", "WorkStation: its cure updated by", false},
    {"WalkSpeed", ScriptTimeKind::Speed, "it = hero", "it.walkSpeed = %", "it.walkSpeed",
     "Character: its walk speed is set to", false},
    {"DefaultFrameTime", ScriptTimeKind::Span, "it = hero", "it.defaultFrameTime = %", "it.defaultFrameTime",
     "SpriteExt: its default frame time is set to", false},
    {"CurrentFrameTime", ScriptTimeKind::Span, "it = hero", "it.currentFrameTime = %", "it.currentFrameTime",
     "SpriteExt: its current frame time is set to", false},
    {"OverheadFrameTime", ScriptTimeKind::Span, "it = hero", "it.overheadFrameTime = %", "",
     "SpriteExt: its overhead frame time is set to", false},
    {"ParticlePreRun", ScriptTimeKind::Span, "it = level:newChild{ class = 'ParticleEffect' }",
     "it:addInitialTime(%)", "", "ParticleEffect: a pre-run of", false},
    {"MusicFade", ScriptTimeKind::Span, "it = level", "it:fadeMusic{ 0.5, % }", "",
     "Level: the music is faded over", false, true},
};

// The kind's bound, taken, and the first whole number past it.
const char* atBound(ScriptTimeKind kind)
{
    switch (kind)
    {
    case ScriptTimeKind::Tick:
        return "10000";
    case ScriptTimeKind::Span:
        return "86400000";
    default:
        return "100000";
    }
}

const char* justPast(ScriptTimeKind kind)
{
    switch (kind)
    {
    case ScriptTimeKind::Tick:
        return "10001";
    case ScriptTimeKind::Span:
        return "86400001";
    default:
        return "100001";
    }
}

const char* rangeNamed(ScriptTimeKind kind)
{
    switch (kind)
    {
    case ScriptTimeKind::Tick:
        return "no frame time from 0 to 10000 ms; refused";
    case ScriptTimeKind::Span:
        return "no time from 0 to 8.64e+07 ms; refused";
    default:
        return "no speed from 0 to 100000; refused";
    }
}

using ScriptTimeRow = testsupport::HeadlessShiftRowTest<TimeRow>;

TEST_P(ScriptTimeRow, ANumberThatIsNoTimeIsRefusedWithOneLineAndKept)
{
    const TimeRow& row = GetParam();
    enterShift();
    // Each number from a chunk of its own: a place's first report is written whole.
    struct Bad
    {
        const char* chunk;
        const char* value;
        bool negative;
        bool finite;
    };
    const Bad bad[] = {{"times_nan", "0/0", false, false},
                       {"times_inf", "1/0", false, false},
                       {"times_ninf", "-1/0", false, false},
                       {"times_neg", "-5", true, true},
                       {"times_huge", "1e300", false, true},
                       {"times_past", "1e12", false, true},
                       {"times_bound", justPast(row.kind), false, true}};
    for (const Bad& value : bad)
    {
        if ((value.negative && row.negativeTaken) || (!value.finite && row.nonFiniteIsDefault))
            continue;
        SCOPED_TRACE(value.value);
        run(row.setup);
        ASSERT_EQ(text("tostring(it ~= nil)"), "true") << row.setup;
        const std::string keptBefore = *row.kept ? text(std::string("tostring(") + row.kept + ")") : "";
        testing::internal::CaptureStderr();
        run(std::string("assert(loadstring([==[local it = ...\n") + withValue(row.call, value.value) +
            "]==], '=" + value.chunk + "'))(it)");
        const std::string written = testing::internal::GetCapturedStderr();
        const std::vector<std::string> refusals = linesWith(written, row.refusal);
        ASSERT_EQ(refusals.size(), 1u) << written.substr(0, 4000);
        EXPECT_EQ(refusals[0].rfind(std::string("Error: ") + value.chunk + ":2 ", 0), 0u) << refusals[0];
        EXPECT_NE(refusals[0].find(rangeNamed(row.kind)), std::string::npos) << refusals[0];
        if (*row.kept)
        {
            EXPECT_EQ(text(std::string("tostring(") + row.kept + ")"), keptBefore);
        }
    }
    // The bound itself is a number of the kind.
    run(row.setup);
    testing::internal::CaptureStderr();
    run(std::string("assert(loadstring([==[local it = ...\n") + withValue(row.call, atBound(row.kind)) +
        "]==], '=times_at_bound'))(it)");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(linesWith(written, rangeNamed(row.kind)).empty()) << written.substr(0, 4000);
    // The shift goes on.
    Level* shift = Level::getCurrent();
    for (int frame = 0; frame < 10; ++frame)
        game->frame();
    EXPECT_EQ(Level::getCurrent(), shift);
}

INSTANTIATE_TEST_SUITE_P(Times, ScriptTimeRow, ::testing::ValuesIn(kTimeRows), ScriptTimeRow::rowName);

} // namespace
