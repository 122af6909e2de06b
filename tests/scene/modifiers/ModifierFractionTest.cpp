// Timed modifiers: cycles, repeat counts, leftovers, easing and the Lua "calcFraction".
#include "tests/scene/modifiers/ModifierTestSupport.h"

#include "engine/scene/modifiers/Easing.h"

#include <cmath>

namespace ModifierTesting
{
namespace
{

// Logs every end of a cycle.
class CycleLogger : public ModifierFraction
{
public:
    CycleLogger(int durationMs, int repeatCount, const EasingFunctions& easing, Log& log)
        : ModifierFraction(durationMs, repeatCount, easing), m_log(log)
    {
    }
    // Tells the last cycle from a wrap into another one, so the log shows both how many ends ran
    // and in what order.
    void onCycle(bool final) override { m_log.push_back(final ? "cycle:final" : "cycle:wrap"); }

private:
    // Refers to the fixture's log, so a logger mustn't outlive the fixture.
    Log& m_log;
};

class ModifierFractionTest : public ModifierTest
{
protected:
    std::shared_ptr<CycleLogger> timed(int durationMs, int repeatCount, int easingType = 0)
    {
        return std::make_shared<CycleLogger>(durationMs, repeatCount, getEasingFunctions(easingType), log);
    }
};

TEST_F(ModifierFractionTest, ThreeTicksOf400OnAThousandMillisecondsLeaveTwoHundred)
{
    auto modifier = timed(1000, 1);
    // -1 means that the modifier used up all the time and goes on. A value of 0 or more means that
    // it finished and gives the time left over.
    EXPECT_EQ(modifier->tick(400), -1);
    EXPECT_FLOAT_EQ(modifier->getFraction(), 0.4f);
    EXPECT_EQ(modifier->tick(400), -1);
    EXPECT_FLOAT_EQ(modifier->getFraction(), 0.8f);
    // 800 + 400 passes the end by 200. The elapsed time stops at the duration and doesn't keep the
    // excess.
    EXPECT_EQ(modifier->tick(400), 200);
    EXPECT_TRUE(modifier->isDoneBitSet());
    EXPECT_FLOAT_EQ(modifier->getFraction(), 1.0f);
    EXPECT_EQ(modifier->getElapsed(), 1000);
    EXPECT_EQ(takeLog(), "cycle:final");
}

TEST_F(ModifierFractionTest, ThreeCyclesOf100InOne350Tick)
{
    auto modifier = timed(100, 3);
    // Three cycles take 300 of the 350 ms. The repeat count goes down at each wrap and not at the
    // final end, so it stops at 1.
    EXPECT_EQ(modifier->tick(350), 50);
    EXPECT_EQ(takeLog(), "cycle:wrap cycle:wrap cycle:final");
    EXPECT_EQ(modifier->getRepeatCount(), 1);
    EXPECT_TRUE(modifier->isDoneBitSet());
}

TEST_F(ModifierFractionTest, ThreeCyclesOf100InTheTreeHandTheirLeftoverToTheFollower)
{
    tree->atEnd(timed(100, 3))->atEnd(probe("after", -1));
    EXPECT_EQ(frame(350), -1);
    // The follower starts in the same pass with the 50 ms left over, and as it goes on running the
    // whole frame returns -1.
    EXPECT_EQ(takeLog(), "cycle:wrap cycle:wrap cycle:final after:start after:50");
}

// A long tick over a short cycle runs a few cycles' ends, not one for each cycle it spans.
TEST_F(ModifierFractionTest, ALongTickOverAShortCycleRunsAFewCycleEnds)
{
    struct Case
    {
        int repeatCount;
        bool done;
    };
    // The tick spans 10000 cycles of 1 ms. An endless modifier keeps running, 5000 cycles are used
    // up, and 20000 leave 10000 to go.
    for (const Case& c : {Case{-1, false}, Case{5000, true}, Case{20000, false}})
    {
        SCOPED_TRACE(c.repeatCount);
        auto modifier = timed(1, c.repeatCount);
        modifier->tick(10000);
        const std::string log = takeLog();
        size_t ends = 0;
        for (size_t at = log.find("cycle:"); at != std::string::npos; at = log.find("cycle:", at + 1))
            ++ends;
        EXPECT_GE(ends, 1u);
        // A loose bound: the test asks for a small number of calls, not an exact one, while the
        // repeat count below must still be exact.
        EXPECT_LE(ends, 40u);
        EXPECT_EQ(modifier->isDoneBitSet(), c.done);
        EXPECT_EQ(log.find("cycle:final") != std::string::npos, c.done) << log.substr(0, 200);
        if (c.repeatCount == 20000)
        {
            EXPECT_EQ(modifier->getRepeatCount(), 10000);
        }
    }
}

TEST_F(ModifierFractionTest, RepeatCountZeroOrNegativeRunsForEver)
{
    for (int count : {0, -1})
    {
        auto modifier = timed(100, count);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(modifier->tick(250), -1);
        // The count must stay as given, since counting down from 0 or -1 would change its meaning.
        EXPECT_EQ(modifier->getRepeatCount(), count);
        EXPECT_FALSE(modifier->isDoneBitSet());
        // Five ticks of 250 make 1250 ms, which is twelve cycles of 100 and 50 ms into the next.
        EXPECT_EQ(modifier->getElapsed(), 50);
        EXPECT_FLOAT_EQ(modifier->getFraction(), 0.5f);
        // Empties the log of wraps so that the next count starts clean.
        takeLog();
    }
}

TEST_F(ModifierFractionTest, ZeroOrNegativeDurationFinishesAtOnceWithAllTheTime)
{
    for (int duration : {0, -5})
    {
        auto modifier = timed(duration, 1);
        // No time is used, so the whole tick comes back as leftover, yet the final cycle end is
        // still reported and the fraction is 1.
        EXPECT_EQ(modifier->tick(70), 70);
        EXPECT_TRUE(modifier->isDoneBitSet());
        EXPECT_FLOAT_EQ(modifier->getFraction(), 1.0f);
        EXPECT_EQ(takeLog(), "cycle:final");
    }
}

TEST_F(ModifierFractionTest, ZeroTickAtTheStartLeavesFractionZero)
{
    // Uses a curve that leaves the range 0 to 1 on its way, which must still give exactly 0 at its
    // start.
    auto modifier = timed(100, 1, 6);
    EXPECT_EQ(modifier->tick(0), -1);
    EXPECT_FLOAT_EQ(modifier->getFraction(), 0.0f);
}

TEST_F(ModifierFractionTest, EasingTypesAtHalfTime)
{
    struct Case
    {
        int type;
        float half;
    };
    // Type 2 squares the time, 0.5 * 0.5 = 0.25, and type 3 mirrors it, 1 - 0.25 = 0.75. Type 9 is
    // outside the table and falls back to linear.
    for (const Case& c : {Case{0, 0.5f}, Case{1, 0.5f}, Case{2, 0.25f}, Case{3, 0.75f}, Case{9, 0.5f}})
    {
        auto modifier = timed(1000, 1, c.type);
        modifier->tick(500);
        EXPECT_FLOAT_EQ(modifier->getFraction(), c.half) << "type " << c.type;
    }
}

TEST_F(ModifierFractionTest, HugeTickNeitherOverflowsNorLosesTheLeftover)
{
    auto modifier = timed(1000, 1);
    modifier->tick(999);
    // Only 1 ms is missing, so 2147483647 - 1 is left over. Adding the tick to the elapsed 999 in
    // a 32-bit int would overflow.
    EXPECT_EQ(modifier->tick(2147483647), 2147483646);
}

TEST_F(ModifierFractionTest, CompletingJumpsToTheEnd)
{
    auto modifier = timed(1000, 5);
    modifier->tick(300);
    // With five cycles to go, finish still jumps straight to the end instead of running the
    // remaining ones.
    modifier->finish();
    EXPECT_FLOAT_EQ(modifier->getFraction(), 1.0f);
    EXPECT_EQ(modifier->getElapsed(), 1000);
}

TEST_F(ModifierFractionTest, LuaCalcFractionReplacesTheEasingAndNilSwitchesBack)
{
    auto modifier = timed(1000, 1, 2);
    setGlobalObject("m", modifier.get());
    run("m.calcFraction = function(self, x) return 1 - x end");
    modifier->tick(250);
    // The Lua function gets the plain time share, 0.25, and not the eased one: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(modifier->getFraction(), 0.75f);
    run("m.calcFraction = nil");
    modifier->tick(250);
    EXPECT_FLOAT_EQ(modifier->getFraction(), 0.25f) << "ease in at 0.5";
    EXPECT_FALSE(modifier->isLuaFractionUsed());
    run("m:setCalcFraction(function(self, x) return x * 4 end)");
    modifier->tick(100);
    // At 600 ms the share is 0.6, and 0.6 * 4 = 2.4 is taken as it is.
    EXPECT_FLOAT_EQ(modifier->getFraction(), 2.4f) << "Lua results are not clamped";
    EXPECT_EQ(modifier->tick(500), 100);
    // The end sets the fraction to 1 whatever the Lua function would give, which would be 4 here.
    EXPECT_FLOAT_EQ(modifier->getFraction(), 1.0f);
}

TEST_F(ModifierFractionTest, CalcFractionThatFailsCountsAsZeroAndTheModifierGoesOn)
{
    auto modifier = timed(1000, 1);
    setGlobalObject("m", modifier.get());
    run("m.calcFraction = function(self, x) error('broken') end");
    // The Lua error is printed to standard output, so it is captured to check that the message
    // gets through.
    testing::internal::CaptureStdout();
    EXPECT_EQ(modifier->tick(500), -1);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("broken"), std::string::npos);
    // Linear easing would give 0.5 here, so 0 shows that the failed call doesn't fall back to the
    // easing.
    EXPECT_FLOAT_EQ(modifier->getFraction(), 0.0f);
}

TEST_F(ModifierFractionTest, DescriptionSetsDurationRepeatsAndCalcFraction)
{
    LuaVar description = run("return {class = 'ModifierFraction', duration = 200, repeatCount = 2, "
                             "name = 'fade', calcFraction = function(self, x) return x / 2 end}");
    auto modifier = std::dynamic_pointer_cast<ModifierFraction>(Modifier::fromLuaValue(description));
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->getDuration(), 200);
    EXPECT_EQ(modifier->getRepeatCount(), 2);
    EXPECT_EQ(modifier->getName(), "fade");
    modifier->tick(100);
    // 100 of 200 ms is 0.5, which the described function halves.
    EXPECT_FLOAT_EQ(modifier->getFraction(), 0.25f);
    // 100 + 300 fills two cycles of 200 exactly. The result is 0 and not -1, because the modifier
    // has finished with nothing left over.
    EXPECT_EQ(modifier->tick(300), 0);
}

TEST_F(ModifierFractionTest, LuaFaceReadsTheFractionAndTheText)
{
    auto modifier = timed(400, 1);
    modifier->setName("slide");
    modifier->tick(100);
    setGlobalObject("m", modifier.get());
    EXPECT_DOUBLE_EQ(run("return m.fraction").toNumber(), 0.25);
    EXPECT_DOUBLE_EQ(run("return m:getFraction()").toNumber(), 0.25);
    std::string text = run("return tostring(m)").toString();
    // The progress in the text is the elapsed time in milliseconds, not the fraction of 0.25.
    EXPECT_NE(text.find("\"slide\"; in 400ms, progress = 100. "), std::string::npos) << text;
}

// The eased values of every type at a few points, against the closed forms.
TEST(EasingTest, CurvesOfEveryTypeAtAFewPoints)
{
    // Dips below 0 for small x and returns to 1 at x = 1: at 0.5 it is 0.75 - 0.125 - 0.5 = 0.125.
    auto back = [](double x) { return 3 * x * x - x * x * x - x; };
    // Blends from the in curve to the mirrored out curve with x as the weight. For type 4 at 0.5:
    // 0.5 * 0.125 + 0.5 * (1 - 0.5) = 0.3125.
    auto combine = [](double x, double in, double outOfRest) { return (1 - x) * in + x * (1 - outOfRest); };
    for (double x : {0.0, 0.18, 0.25, 0.5, 0.75, 1.0})
    {
        const double rest = 1 - x;
        // Indexed by easing type, so the order of the rows matters and the loop below must end at
        // the last one.
        const double expected[10] = {
            x,                               // 0: linear
            3 * x * x - 2 * x * x * x,       // 1: ease in and out
            x * x,                           // 2: ease in
            2 * x - x * x,                   // 3: ease out
            combine(x, back(x), rest),       // 4: back, linear
            combine(x, x, back(rest)),       // 5: linear, back
            combine(x, back(x), back(rest)), // 6: back, back
            combine(x, back(x), 0),          // 7: back, zero
            combine(x, 0, back(rest)),       // 8: zero, back
            x,                               // 9: outside the table
        };
        for (int type = 0; type <= 9; ++type)
            EXPECT_NEAR(applyEasing(getEasingFunctions(type), static_cast<float>(x)), expected[type], 1e-6)
                << "type " << type << " at " << x;
    }
    // At 0.1 the back curve is -0.071, so type 4 gives 0.9 * -0.071 + 0.1 * 0.1, about -0.054.
    // Type 5 at 0.9 mirrors this to about 1.054.
    EXPECT_LT(applyEasing(getEasingFunctions(4), 0.1f), 0.0f) << "type 4 pulls back below 0";
    EXPECT_GT(applyEasing(getEasingFunctions(5), 0.9f), 1.0f) << "type 5 overshoots above 1";
    EXPECT_NEAR(easeBack(0.18f), -0.0888f, 1e-3);
}

} // namespace
} // namespace ModifierTesting
