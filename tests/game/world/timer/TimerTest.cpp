// The countdown: its one report of the end, its readings in every state, and its Lua face.
#include "game/world/timer/Timer.h"
#include "tests/support/CaseName.h"
#include "tests/support/game/GameTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// What every reading gives.
struct Readings
{
    // Every reading is compared after the last step of a case. A duration of -1 marks an endless
    // timer, the value setInfinite leaves too.
    int duration;
    int time;
    // True once the time has reached a finite duration, whether or not the timer is active. Zero
    // of zero already counts as reached, and an endless timer reads false.
    bool expired;
    // Time over duration with no cap, so 1400 of 1000 reads 1.4 and -500 of 1000 reads -0.5. A
    // zero or endless duration reads 1 instead of dividing.
    float fraction;
    // Capped at 1 from above but not at 0 from below: a time of -500 still reads -0.5.
    float clampedFraction;
    // The smaller of time and duration, so 1400 of 1000 reads 1000 and -500 stays -500. An endless
    // timer gives its time as it is.
    int clampedTime;
    // Duration minus time, negative once the end is passed: 1000 - 1400 = -400. It is 0 for an
    // endless timer and stops at INT_MAX where the difference would not fit an int.
    int timeLeft;
    int clampedTimeLeft;
    // Needs an active timer with a finite duration. Expiry does not end it: an active timer past
    // its end still reads running.
    bool running;
    bool infinite;
};

// Checks with EXPECT, not ASSERT, so one wrong reading does not hide the others of the same case.
void expectReadings(const Timer& timer, const Readings& expected)
{
    EXPECT_EQ(timer.getDuration(), expected.duration);
    EXPECT_EQ(timer.getTime(), expected.time);
    EXPECT_EQ(timer.isExpired(), expected.expired);
    EXPECT_FLOAT_EQ(timer.getFraction(), expected.fraction);
    EXPECT_FLOAT_EQ(timer.getClampedFraction(), expected.clampedFraction);
    EXPECT_EQ(timer.getClampedTime(), expected.clampedTime);
    EXPECT_EQ(timer.getTimeLeft(), expected.timeLeft);
    EXPECT_EQ(timer.getClampedTimeLeft(), expected.clampedTimeLeft);
    EXPECT_EQ(timer.isRunning(), expected.running);
    EXPECT_EQ(timer.isInfinite(), expected.infinite);
}

struct UpdateCase
{
    std::string name;
    int duration;
    // Handed to the constructor as it is; a start past the duration or below zero is allowed and
    // not clamped.
    int time;
    bool active;
    // Each step with the report it must give.
    std::vector<std::pair<int, bool>> steps;
    // Holds after the last step, not after each one.
    Readings after;
};

using testsupport::operator<<;

class TimerUpdate : public testing::TestWithParam<UpdateCase>
{
};

// Builds the timer, sets its active flag, feeds it the steps while checking each report, and
// compares the readings once at the end. A report is due when a step takes the time from below the
// duration to the duration or beyond, so 900 + 500 of 1000 gives true and the next step gives
// false.
TEST_P(TimerUpdate, ReportsTheEndOnceAndReadsAsExpected)
{
    const UpdateCase& c = GetParam();
    Timer timer(c.duration, c.time);
    timer.setActive(c.active);
    // A wrong report does not stop the loop, so the later steps still run and the final readings
    // belong to the whole sequence.
    for (size_t i = 0; i < c.steps.size(); ++i)
        EXPECT_EQ(timer.update(c.steps[i].first), c.steps[i].second) << "step " << i;
    expectReadings(timer, c.after);
}

// The last braces of a case follow the field order of Readings. At the top of the range the start
// is already far past 1000, so stopping at INT_MAX reports nothing, and 1000 - INT_MAX still fits
// an int. At the bottom INT_MAX - INT_MIN does not fit, so the time left is expected to stop at
// INT_MAX. The expected fractions divide as floats, since an integer division would drop the part
// after the point.
INSTANTIATE_TEST_SUITE_P(
    Timer, TimerUpdate,
    testing::Values(
        // Made by the factory: expired from the start, so no step ever reports the end.
        UpdateCase{"zero duration is expired at once",
                   0,
                   0,
                   true,
                   {{16, false}, {16, false}},
                   {0, 32, true, 1.0f, 1.0f, 0, -32, 0, true, false}},
        UpdateCase{"a step far past the end reports once",
                   1000,
                   900,
                   true,
                   {{500, true}},
                   {1000, 1400, true, 1.4f, 1.0f, 1000, -400, 0, true, false}},
        UpdateCase{"later steps keep counting silently",
                   1000,
                   900,
                   true,
                   {{500, true}, {16, false}},
                   {1000, 1416, true, 1.416f, 1.0f, 1000, -416, 0, true, false}},
        UpdateCase{"counting below the end",
                   1000,
                   0,
                   true,
                   {{400, false}},
                   {1000, 400, false, 0.4f, 0.4f, 400, 600, 600, true, false}},
        UpdateCase{"reaching the end exactly",
                   1000,
                   984,
                   true,
                   {{16, true}},
                   {1000, 1000, true, 1.0f, 1.0f, 1000, 0, 0, true, false}},
        UpdateCase{"an endless timer keeps its time",
                   -1,
                   250,
                   true,
                   {{100, false}, {100000, false}},
                   {-1, 250, false, 1.0f, 1.0f, 250, 0, 0, false, true}},
        UpdateCase{"an inactive timer keeps its time",
                   1000,
                   900,
                   false,
                   {{500, false}},
                   {1000, 900, false, 0.9f, 0.9f, 900, 100, 100, false, false}},
        UpdateCase{"an inactive expired timer still reads expired",
                   1000,
                   1200,
                   false,
                   {{16, false}},
                   {1000, 1200, true, 1.2f, 1.0f, 1000, -200, 0, false, false}},
        // A negative step moves the time back, and the next arrival at the end reports again.
        UpdateCase{"a negative step arms the timer again",
                   1000,
                   1200,
                   true,
                   {{-300, false}, {100, true}},
                   {1000, 1000, true, 1.0f, 1.0f, 1000, 0, 0, true, false}},
        UpdateCase{"a negative time reads below zero",
                   1000,
                   0,
                   true,
                   {{-500, false}},
                   {1000, -500, false, -0.5f, -0.5f, -500, 1500, 1500, true, false}},
        // Where the sums would leave the 32-bit range they stop at its ends.
        UpdateCase{"the time stops at the top of the range",
                   1000,
                   INT_MAX - 10,
                   true,
                   {{100, false}},
                   {1000, INT_MAX, true, static_cast<float>(INT_MAX) / 1000.0f, 1.0f, 1000, 1000 - INT_MAX, 0,
                    true, false}},
        UpdateCase{"the time stops at the bottom of the range",
                   INT_MAX,
                   INT_MIN + 10,
                   true,
                   {{-100, false}},
                   {INT_MAX, INT_MIN, false, static_cast<float>(INT_MIN) / static_cast<float>(INT_MAX),
                    static_cast<float>(INT_MIN) / static_cast<float>(INT_MAX), INT_MIN, INT_MAX, INT_MAX,
                    true, false}}),
    testsupport::NameField());

// There is no separate way to arm the timer: a report is due again whenever the time lies below
// the duration. Reset gets there by zeroing the time, a longer duration by moving the end away.
TEST(Timer, ResetAndANewDurationArmTheTimerForOneMoreReport)
{
    Timer timer(100, 0);
    EXPECT_TRUE(timer.update(100));
    timer.reset();
    EXPECT_EQ(timer.getTime(), 0);
    EXPECT_EQ(timer.getDuration(), 100);
    EXPECT_TRUE(timer.update(150));
    // The time stays at 150, now below the new end. Adding 300 gives 450 and no report, 50 more
    // lands exactly on 500 and reports, and the last 50 is past the end and silent.
    timer.setDuration(500);
    EXPECT_EQ(timer.getTime(), 150);
    EXPECT_FALSE(timer.update(300));
    EXPECT_TRUE(timer.update(50));
    EXPECT_FALSE(timer.update(50));
}

// Going endless replaces the duration but freezes the time where it was, so counting can go on
// from there later.
TEST(Timer, SetInfiniteKeepsTheTimeAndAFiniteDurationResumesCounting)
{
    Timer timer(1000, 300);
    timer.setInfinite();
    EXPECT_EQ(timer.getDuration(), -1);
    EXPECT_EQ(timer.getTime(), 300);
    EXPECT_FALSE(timer.update(5000));
    EXPECT_EQ(timer.getTime(), 300);
    // Counting resumes from the kept 300, so 100 more reaches 400 exactly. Had the 5000 ms step
    // been counted, the end would already be passed and no report would come.
    timer.setDuration(400);
    EXPECT_TRUE(timer.update(100));
}

TEST(Timer, ACopyTakesTheStateButNotTheFace)
{
    // The time starts at the duration, so both timers are expired without a single update.
    Timer original(600, 600);
    original.setActive(false);
    Timer copy(original);
    EXPECT_EQ(copy.getDuration(), 600);
    EXPECT_EQ(copy.getTime(), 600);
    EXPECT_FALSE(copy.isActive());
    EXPECT_TRUE(copy.isExpired());
}

// Runs timers inside a Lua state: tests change one side, script or C++, and read the result on the
// other.
class TimerLua : public GameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        GameTest::registerClasses(objectFactory);
        // The name given here is the one that descriptions use as their class and that getClass
        // looks up.
        objectFactory.addSharedFactory("Timer", Timer::createFactory());
    }

    void TearDown() override
    {
        // The globals go first, then the owning pointer, and the base fixture last, so the
        // script's references and the timer are gone before the base takes down its own setup.
        // Clearing "other" does no harm in tests that never set it.
        run("timer = nil; other = nil");
        made.reset();
        GameTest::TearDown();
    }

    // A timer from the factory, published as the global "timer".
    Timer& timer(const std::string& description = "{class = 'Timer'}")
    {
        // The description is Lua source for a table; "return" in front makes the chunk hand that
        // table back for the factory.
        made = std::dynamic_pointer_cast<Timer>(factory->createObjectFromLua(run("return " + description)));
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and a plain timer stands in below to keep the returned reference valid.
        EXPECT_NE(made, nullptr);
        if (!made)
            made = std::make_shared<Timer>();
        // Pushing the table and naming it a global balance each other, since lua_setglobal pops
        // the value.
        made->getLuaTable().push();
        lua_setglobal(L, "timer");
        return *made;
    }

    // Owns the timer behind the reference that timer() returns. That reference holds until the
    // next call of timer() or TearDown; the tests' local "made" hides this member.
    std::shared_ptr<Timer> made;
};

TEST_F(TimerLua, TheFactoryMakesAnExpiredTimerOfClassTimer)
{
    Timer& made = timer();
    EXPECT_EQ(made.getDuration(), 0);
    EXPECT_EQ(made.getTime(), 0);
    // The metatable of a timer's table is its class, so comparing the two shows which class the
    // factory gave it.
    EXPECT_TRUE(truth("getmetatable(timer) == getClass('Timer')"));
    EXPECT_TRUE(truth("getClass('Timer').__base == getClass('LuaObject')"));
    EXPECT_TRUE(truth("timer.expired and timer.fraction == 1 and timer.clampedFraction == 1"));
    EXPECT_EQ(number("timer.timeLeft"), 0.0);
    EXPECT_TRUE(truth("timer.active and timer.running and not timer.infinite"));
}

TEST_F(TimerLua, TheDescriptionsInitSetsTheDuration)
{
    // The init function receives the timer as self and assigns through the property, so the C++
    // getter already sees 2000 when the factory returns.
    Timer& made = timer("{class = 'Timer', duration = 50, init = function(self) self.duration = 2000 end}");
    // "set" reads no key of its own: only the script's "init" gives the duration.
    EXPECT_EQ(made.getDuration(), 2000);
    EXPECT_EQ(made.getTime(), 0);
}

TEST_F(TimerLua, ScriptsDriveTheTimerThroughItsMembers)
{
    Timer& made = timer();
    run("timer.duration = 1000");
    EXPECT_EQ(made.getDuration(), 1000);
    // The step is truncated toward zero.
    EXPECT_FALSE(run("return timer:update(16.9)").toBool());
    EXPECT_EQ(made.getTime(), 16);
    EXPECT_EQ(number("timer.time"), 16.0);
    // 16 + 990 = 1006 passes 1000, hence the report, a time left of -6 and a fraction of 1.006.
    EXPECT_TRUE(run("return timer:update(990)").toBool());
    EXPECT_EQ(number("timer.clampedTime"), 1000.0);
    EXPECT_EQ(number("timer.timeLeft"), -6.0);
    EXPECT_EQ(number("timer.clampedTimeLeft"), 0.0);
    // Lua gets the float widened to a double, which is not exactly 1.006, so a small tolerance is
    // needed.
    EXPECT_NEAR(number("timer.fraction"), 1.006, 1e-6);
    run("timer:reset()");
    EXPECT_EQ(made.getTime(), 0);
    run("timer.active = false");
    EXPECT_FALSE(made.isActive());
    EXPECT_FALSE(truth("timer.running"));
    // The timer is made active again first, so that "not running" can come from the endless
    // duration alone.
    run("timer.active = true; timer:setInfinite()");
    EXPECT_TRUE(truth("timer.infinite and not timer.expired and not timer.running"));
    EXPECT_EQ(made.getDuration(), -1);
}

// Covers the properties that are computed or counted; duration and active are left out because
// scripts may set them.
TEST_F(TimerLua, TheReadingsCannotBeWritten)
{
    Timer& made = timer();
    run("timer.duration = 1000; timer:update(100)");
    for (const char* property : {"time", "expired", "fraction", "clampedFraction", "clampedTime", "timeLeft",
                                 "clampedTimeLeft", "running", "infinite"})
    {
        run(std::string("timer.") + property + " = 5");
        // The raw lookup skips the metatable. A 5 stored in the table itself would hide the real
        // reading from every later script access, so the key must still be absent.
        EXPECT_TRUE(truth(std::string("rawget(timer, '") + property + "') == nil")) << property;
    }
    EXPECT_EQ(made.getTime(), 100);
    EXPECT_EQ(number("timer.time"), 100.0);
}

TEST_F(TimerLua, ATimerHasNoTableUntilOneIsAskedFor)
{
    // Timers are members of many objects: one that scripts never see gets no name in the Lua state.
    const size_t before = host->getObjectHandles().size();
    {
        Timer member(1000, 0);
        // Copying a timer that has no table must not create one either.
        Timer copy(member);
        EXPECT_EQ(host->getObjectHandles().size(), before);
    }
    Timer member(1000, 0);
    member.getLuaTable().push();
    lua_setglobal(L, "other");
    // Copied after the original got its table, to show that the copy makes its own instead of
    // sharing that one.
    Timer copy(member);
    copy.getLuaTable().push();
    lua_setglobal(L, "timer");
    EXPECT_TRUE(truth("other ~= timer and getmetatable(timer) == getClass('Timer')"));
    EXPECT_EQ(number("timer.duration"), 1000.0);
    // Written through the copy's table, so the copy changes to 5 while the original keeps 1000.
    run("timer.duration = 5");
    EXPECT_EQ(member.getDuration(), 1000);
    EXPECT_EQ(copy.getDuration(), 5);
}

TEST_F(TimerLua, AScriptThatKeepsADeadTimerReachesNothing)
{
    {
        // The inner scope destroys the timer while the global still holds its table, the state a
        // script is in when it outlives its object.
        Timer member(1000, 0);
        member.getLuaTable().push();
        lua_setglobal(L, "timer");
    }
    // A raw lookup reads the marker straight from the table, without going through the class.
    EXPECT_TRUE(truth("rawget(timer, '__cpp') == '<deleted>'"));
    // The class's method, called on the dead table, finds no object and answers nothing.
    EXPECT_TRUE(truth("getClass('Timer').update(timer, 5) == nil"));
}

} // namespace
} // namespace gametest
