// The modifiers with clocks of their own, frame by frame: frame animations, visibility, blinking
// alpha and colour, and delays.
#include "tests/scene/modifiers/kinds/KindTestSupport.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierVisible.h"

#include <cstdint>

namespace KindTesting
{
namespace
{

// Steps the modifiers that keep their own clocks through ticks of chosen length and compares the
// sprite's frame, visibility, alpha or colour after each one with values worked out by hand. A
// probe hung on a modifier's end logs its start, the milliseconds it was given and its finish,
// which shows how much of the ending tick was left over. Many tests are tables of cases, with a
// SCOPED_TRACE naming the failing row. Each case attaches new modifiers to the same tree, so
// takeLog() is called within a case to keep its log from the next.
class TimingModifierTest : public KindTest
{
protected:
    // The frames the sprite showed after each tick.
    std::vector<int> playFrames(SpriteNode* target, const std::shared_ptr<ModifierFrame>& frames, int ticks,
                                int ms)
    {
        // Holds one entry per tick, read after the tick, so the frame shown before the first tick
        // is not in it.
        std::vector<int> shown;
        for (int i = 0; i < ticks; ++i)
        {
            frame(ms);
            shown.push_back(target->getFrame());
        }
        // Checked only after the last tick, so the number of ticks passed in has to reach the end
        // of the animation.
        EXPECT_TRUE(frames->isDoneBitSet());
        return shown;
    }
};

TEST_F(TimingModifierTest, FrameAnimationsStepByStep)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<ModifierFrame> frames;
        int frameCount;
        std::vector<int> shown; // after each 100 ms tick, until done
    };
    // The last frame is held for its full time, which is why it stands twice at the end of the
    // longer lists: backward over 4 frames starts on 3, shows 2, 1 and 0, and needs a fourth tick
    // to finish on 0. In ping-pong each direction counts as one loop and the turning frame is not
    // repeated, so two loops over 8 frames take 7 + 7 + 1 = 15 ticks. The range row plays frames 2
    // to 4 twice and jumps from 4 back to 2.
    const Case cases[] = {
        {"once",
         std::make_shared<ModifierFrame>(100, 1, ModifierFrame::Forward, false),
         8,
         {1, 2, 3, 4, 5, 6, 7, 7}},
        {"ping-pong twice",
         std::make_shared<ModifierFrame>(100, 2, ModifierFrame::Forward, true),
         8,
         {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, 0}},
        {"backward",
         std::make_shared<ModifierFrame>(100, 1, ModifierFrame::Backward, false),
         4,
         {2, 1, 0, 0}},
        {"range, looped twice",
         std::make_shared<ModifierFrame>(100, 2, 4, 2, ModifierFrame::Forward, false),
         8,
         {3, 4, 2, 3, 4, 4}},
        {"one frame", std::make_shared<ModifierFrame>(3), 8, {3}},
        // The start frame is shown and the finish shows the end frame at once.
        {"no frame time", std::make_shared<ModifierFrame>(0, 1, ModifierFrame::Forward, false), 8, {7}},
        {"negative frame time",
         std::make_shared<ModifierFrame>(-5, 1, ModifierFrame::Forward, false),
         8,
         {7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteNode* target = sprite("frames", c.frameCount);
        // Frame 5 is where no row starts, so an animation that went on from the current frame
        // would show: the first row would give 6 after one tick instead of 1.
        target->setFrame(5);
        c.frames->setClient(target);
        attach(c.frames);
        EXPECT_EQ(playFrames(target, c.frames, static_cast<int>(c.shown.size()), 100), c.shown);
    }
}

TEST_F(TimingModifierTest, TheLastFrameHandsOnTheSmallerOfTheTickAndTheTimeLeftInTheFrame)
{
    SpriteNode* target = sprite("frames", 3);
    auto frames = attach(std::make_shared<ModifierFrame>(100, 1, ModifierFrame::Forward, false));
    frames->setClient(target);
    frames->atEnd(probe("next", 1000));
    frame(250); // frames 0, 1, 2 passed; 50 ms into frame 2
    EXPECT_EQ(target->getFrame(), 2);
    frame(80); // frame 2 ends 30 ms into this tick
    EXPECT_TRUE(frames->isDoneBitSet());
    // The 250 ms tick leaves 50 ms of frame 2 to run. The 80 ms tick spends those and hands on the
    // other 30.
    EXPECT_EQ(takeLog(), "next:start next:30");
}

TEST_F(TimingModifierTest, FrameKeysFromLuaAndFromPropertiesAndTheDebugText)
{
    // The cast gives null if the factory made nothing or another class, and the assertion below
    // then stops the test before the pointer is used.
    auto frames = std::dynamic_pointer_cast<ModifierFrame>(factory->createObjectFromLua(
        run("return {class = 'ModifierFrame', loopCount = 3, frameTime = 40, frameDirection = 'backward', "
            "name = 'ignored'}")));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->getLoopCount(), 3);
    EXPECT_EQ(frames->getFrameTime(), 40);
    EXPECT_EQ(frames->getFrameDirection(), ModifierFrame::Backward);
    EXPECT_EQ(frames->getName(), "") << "the modifier's own keys are not read";
    // Without a client there is no sprite to take the frame range from, so both ends print as
    // question marks.
    EXPECT_NE(frames->toString().find("[?? -> ??]x3 backward"), std::string::npos) << frames->toString();

    frames->loadFromLua(run("return {frameDirection = 'sideways'}"));
    EXPECT_EQ(frames->getFrameDirection(), ModifierFrame::Backward) << "an unknown name changes nothing";

    // The property keys are all lower case where the Lua keys are in camel case, and the numbers
    // arrive as text.
    PropertyNode node;
    node.add(new PropertyValue("loopcount", "-1"));
    node.add(new PropertyValue("frametime", "25"));
    node.add(new PropertyValue("framedirection", "forward"));
    frames->loadFromProperties(&node);
    EXPECT_EQ(frames->getLoopCount(), -1);
    EXPECT_EQ(frames->getFrameTime(), 25);
    EXPECT_EQ(frames->getFrameDirection(), ModifierFrame::Forward);

    SpriteNode* target = sprite("frames", 6);
    frames->setClient(target);
    // The end is now known from the sprite: 6 frames make 5 the last index. A loop count of -1
    // prints as "looped" where 3 printed as "x3".
    EXPECT_NE(frames->toString().find("[-1 -> 5] looped forward"), std::string::npos) << frames->toString();
}

TEST_F(TimingModifierTest, AFrameAnimationWhoseSpriteDiesIsRemoved)
{
    SmartPtr<GameNode> held(new SpriteNode("frames", 4));
    auto frames = attach(ModifierFrame::create(2, held.get()));
    frames->atEnd(probe("next", 1000));
    held.reset();
    // Removal follows from the sprite's death itself; no tick has run yet.
    EXPECT_TRUE(frames->isRemoved());
    frame(100);
    // The follower is not lost with the removed animation: it starts in the next tick and gets all
    // 100 ms.
    EXPECT_EQ(takeLog(), "next:start next:100");
}

TEST_F(TimingModifierTest, VisibilityActsOnceAndHandsTheWholeTickOn)
{
    struct Case
    {
        int mode;
        bool before;
        bool after;
        const char* text;
    };
    // Flip is tried from both states, since one row alone could not tell it from Hide or Show.
    const Case cases[] = {
        {ModifierVisible::Hide, true, false, "hide"},
        {ModifierVisible::Show, false, true, "show"},
        {ModifierVisible::Flip, true, false, "flip"},
        {ModifierVisible::Flip, false, true, "flip"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        GameNode* target = node("target");
        target->setVisible(c.before);
        auto visible = attach(std::make_shared<ModifierVisible>(c.mode));
        visible->setClient(target);
        // The probe lasts exactly one tick, so its finish in the same frame proves that the
        // visibility change used up no time.
        visible->atEnd(probe("next", 40));
        EXPECT_NE(visible->toString().find(c.text), std::string::npos);
        frame(40);
        EXPECT_EQ(target->isVisible(), c.after);
        EXPECT_EQ(takeLog(), "next:start next:40 next:finish");
        // Flip is the mode at risk here: acting again would undo the first change, while Hide and
        // Show would look the same.
        visible->finish();
        EXPECT_EQ(target->isVisible(), c.after) << "a second finish flips nothing";
    }
}

TEST_F(TimingModifierTest, VisibilityWithoutAClientActsOnItsGroupsClient)
{
    GameNode* target = node("target");
    auto group = tree->addGroup("show");
    group->setClient(target);
    // Has no client of its own, so it has to take the group's.
    group->add(std::make_shared<ModifierVisible>(ModifierVisible::Hide));
    frame(10);
    EXPECT_FALSE(target->isVisible());
}

TEST_F(TimingModifierTest, BlinkFadesHoldsAndEndsAfterItsCycles)
{
    SpriteNode* target = sprite();
    // The numbers are alpha A and B, the fade from A to B, the fade back, the hold at B, the hold
    // at A and the cycle limit. One cycle is 4 x 250 = 1000 ms, or 8 ticks.
    auto blink = attach(std::make_shared<ModifierBlink>(1.0f, 0.0f, 250, 250, 250, 250, 2));
    blink->setClient(target);
    blink->atEnd(probe("next", 1000));
    // After each 125 ms tick.
    const float expected[] = {0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, // first cycle
                              0.5f, 0.0f, 0.0f, 0.0f, 0.5f};
    for (float alpha : expected)
    {
        frame(125);
        EXPECT_NEAR(target->getAlpha(), alpha, 1e-6f);
    }
    EXPECT_FALSE(blink->isDoneBitSet());
    frame(125); // 1750 ms: entering the second hold at A ends it
    EXPECT_TRUE(blink->isDoneBitSet());
    EXPECT_EQ(target->getAlpha(), 1.0f);
    // A cycle counts as complete on reaching A again, before the hold there. The second is reached
    // at 1000 + 750 = 1750 ms, so the blink never sits out its last hold.
    EXPECT_EQ(blink->getCycles(), 2);
    // The 14th tick ends exactly at 1750 ms, which leaves nothing for the follower.
    EXPECT_EQ(takeLog(), "next:start next:0");
}

TEST_F(TimingModifierTest, BlinkTimingsTable)
{
    struct Case
    {
        const char* name;
        // In the order of the constructor's arguments, all in milliseconds except the limit, which
        // counts cycles.
        int aToB, bToA, atB, atA, limit;
        int tick;
        std::vector<float> alphas; // after each tick; the last tick ends the blink
    };
    // In the last row the fade down takes three ticks and the fade back one: 100 of 300 ms gives 1
    // - 1/3 = 2/3, then 1/3, 0, and straight to 1.
    const Case cases[] = {
        {"no holds", 100, 100, 0, 0, 1, 50, {0.5f, 0.0f, 0.5f, 1.0f}},
        {"hold at B only", 100, 100, 100, 0, 1, 100, {0.0f, 0.0f, 1.0f}},
        {"slow in fast out", 300, 100, 0, 0, 1, 100, {2.0f / 3, 1.0f / 3, 0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteNode* target = sprite();
        auto blink =
            attach(std::make_shared<ModifierBlink>(1.0f, 0.0f, c.aToB, c.bToA, c.atB, c.atA, c.limit));
        blink->setClient(target);
        for (size_t i = 0; i < c.alphas.size(); ++i)
        {
            frame(c.tick);
            EXPECT_NEAR(target->getAlpha(), c.alphas[i], 1e-5f) << "tick " << i;
            // Checks the done bit on every tick, so a blink that ends too early fails as well as
            // one that ends late.
            EXPECT_EQ(blink->isDoneBitSet(), i + 1 == c.alphas.size()) << "tick " << i;
        }
    }
}

TEST_F(TimingModifierTest, ABlinkWithNoTimeEndsAtOnceAndAnEndlessOneRunsOn)
{
    SpriteNode* target = sprite();
    // A start value that is neither A nor B shows that even a blink without length writes alpha A
    // when it ends.
    target->setAlpha(0.3f);
    // A limit of 0 means endless, as in the second half of this test, but a cycle of 0 ms can
    // never use up any time. It therefore ends at once and hands on the whole tick.
    auto still = attach(std::make_shared<ModifierBlink>(0.75f, 0.0f, 0, 0, 0, 0, 0));
    still->setClient(target);
    still->atEnd(probe("next", 30));
    frame(30);
    EXPECT_TRUE(still->isDoneBitSet());
    EXPECT_EQ(target->getAlpha(), 0.75f);
    EXPECT_EQ(takeLog(), "next:start next:30 next:finish");

    auto endless = attach(std::make_shared<ModifierBlink>(1.0f, 0.0f, 10, 10, 0, 0, 0));
    endless->setClient(target);
    for (int i = 0; i < 50; ++i)
        frame(100);
    EXPECT_FALSE(endless->isDoneBitSet());
    // 50 ticks of 100 ms are 5000 ms, and at 20 ms a cycle that makes 250.
    EXPECT_EQ(endless->getCycles(), 250);
}

// A span of many cycles is passed whole, where the blink stands as if it had turned through them.
TEST_F(TimingModifierTest, ABlinkPassesALongSpanInWholeCycles)
{
    SpriteNode* target = sprite();
    auto endless = attach(std::make_shared<ModifierBlink>(1.0f, 0.0f, 100, 100, 0, 0, 0));
    endless->setClient(target);
    // The largest tick a 32-bit int can hold. Adding any time to it in that type would overflow,
    // and turning the cycles one by one would take over ten million rounds.
    frame(INT32_MAX);
    // 2147483647 ms of 200 ms cycles: 10737418 of them, then 47 ms into the fade to B.
    EXPECT_EQ(endless->getCycles(), 10737418);
    EXPECT_EQ(endless->getPhase(), ModifierBlink::ToB);
    // 47 of the 100 ms fade are gone, so alpha is 1 - 0.47.
    EXPECT_NEAR(target->getAlpha(), 0.53f, 1e-5f);

    // With a limit, it ends where the limit ends it.
    SpriteNode* limited = sprite();
    // Two cycles of 200 ms are over after 400 ms, so nearly all of the huge tick lies beyond the
    // end and must not add to the cycle count.
    auto twice = attach(std::make_shared<ModifierBlink>(1.0f, 0.0f, 100, 100, 0, 0, 2));
    twice->setClient(limited);
    twice->atEnd(probe("next", 1000));
    frame(INT32_MAX);
    EXPECT_TRUE(twice->isDoneBitSet());
    EXPECT_EQ(twice->getCycles(), 2);
    EXPECT_EQ(limited->getAlpha(), 1.0f);
}

TEST_F(TimingModifierTest, BlinkReachesEverySpriteItWasGivenOnce)
{
    SpriteNode* first = sprite("first");
    SpriteNode* second = sprite("second");
    auto blink = attach(std::make_shared<ModifierBlink>(1.0f, 0.0f, 100, 100, 0, 0, 1));
    blink->setClient(first);
    blink->addClient(second);
    blink->addClient(first);
    blink->addClient(node("plain"));
    // Four calls leave two clients: the repeated sprite is not added again, and the plain node is
    // not taken because it is no sprite.
    EXPECT_EQ(blink->getClientCount(), 2);
    EXPECT_EQ(blink->getClient().get(), nullptr) << "the modifier's own client stays empty";
    frame(50);
    EXPECT_EQ(first->getAlpha(), 0.5f);
    EXPECT_EQ(second->getAlpha(), 0.5f);

    SmartPtr<GameNode> doomed(new SpriteNode("doomed"));
    blink->addClient(doomed.get());
    doomed.reset();
    EXPECT_EQ(blink->getClientCount(), 2);
    // A sprite that dies only drops out of the list while others remain. A frame animation, which
    // has a single sprite, is removed in the same situation.
    EXPECT_FALSE(blink->isRemoved());
}

TEST_F(TimingModifierTest, ColourBlinkRunsThreeCyclesRestoresTheBaseAndLeavesAlpha)
{
    SpriteNode* target = sprite();
    target->setAlpha(0.4f);
    // The first colour is the one blinked to and the second is the base. No limit is passed; the
    // blink stops by itself after three cycles of 100 + 100 ms.
    auto blink = attach(
        std::make_shared<ModifierBlinkColor>(Color(1.0f, 0.0f, 0.0f), Color(0.0f, 0.0f, 1.0f), 100, 100));
    blink->setClient(target);
    frame(50);
    EXPECT_NEAR(target->getColor().red, 0.5f, 1e-6f);
    EXPECT_NEAR(target->getColor().blue, 0.5f, 1e-6f);
    // Ten more ticks bring the clock to 50 + 500 = 550 ms, one tick before the end.
    for (int i = 0; i < 10; ++i)
        frame(50);
    EXPECT_FALSE(blink->isDoneBitSet()) << "550 ms of 600";
    frame(50);
    EXPECT_TRUE(blink->isDoneBitSet());
    EXPECT_EQ(blink->getCycles(), 3);
    // Back at the base colour, blue, exactly and not just nearly: the end sets the colour itself.
    EXPECT_EQ(target->getColor().red, 0.0f);
    EXPECT_EQ(target->getColor().blue, 1.0f);
    EXPECT_EQ(target->getAlpha(), 0.4f);
}

TEST_F(TimingModifierTest, DelaysHandOnTheirLeftover)
{
    struct Case
    {
        int duration;
        int tick;
        int endingTick; // 1-based
        int leftover;
    };
    // 250 ms in ticks of 100 end in the third with 300 - 250 = 50 over. A negative duration
    // behaves like zero: it ends in the first tick and hands on all of it.
    const Case cases[] = {{0, 100, 1, 100}, {250, 100, 3, 50}, {300, 100, 3, 0}, {-40, 60, 1, 60}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.duration);
        auto delay = attach(std::make_shared<ModifierDelay>(c.duration));
        // The probe lasts just as long as the expected leftover, so it finishes in the same tick
        // only if it was given at least that much.
        delay->atEnd(probe("next", c.leftover));
        for (int i = 1; i < c.endingTick; ++i)
        {
            frame(c.tick);
            EXPECT_FALSE(delay->isDoneBitSet());
        }
        frame(c.tick);
        EXPECT_TRUE(delay->isDoneBitSet());
        EXPECT_EQ(takeLog(), c.leftover > 0 ? "next:start next:" + std::to_string(c.leftover) + " next:finish"
                                            : "next:start next:0 next:finish");
    }
}

TEST_F(TimingModifierTest, ADelayDescribedWithAModifierWaitsForItsEndOrItsLoss)
{
    // Attached before the delay, so it has its turn first in each tick, and the delay sees its end
    // in the same tick.
    auto awaited = attach(probe("awaited", 150));
    // Makes the probe reachable as a Lua global, so that the description below can name it.
    setGlobalObject("awaited", awaited.get());
    auto wait = std::dynamic_pointer_cast<ModifierDelay>(factory->createObjectFromLua(
        run("return {class = 'ModifierDelay', name = 'waiting', modifier = awaited}")));
    ASSERT_NE(wait, nullptr);
    // A negative remaining time marks a delay that waits for a modifier instead of a clock.
    EXPECT_LT(wait->getRemaining(), 0);
    EXPECT_NE(wait->toString().find("for \"waiting\"; <"), std::string::npos) << wait->toString();
    attach(wait);
    frame(100);
    EXPECT_FALSE(wait->isDoneBitSet());
    frame(100); // the probe ends in this pass, before the delay's turn
    EXPECT_TRUE(wait->isDoneBitSet());

    auto lost = attach(std::make_shared<ModifierDelay>());
    {
        auto gone = std::make_shared<ModifierDelay>(5);
        // The delay does not keep its target alive: the pointer in this block is the only owner,
        // so the target is gone when the block ends.
        lost->setTarget(gone);
    }
    frame(10);
    EXPECT_TRUE(lost->isDoneBitSet()) << "a freed target ends the wait";
    EXPECT_NE(lost->toString().find("<empty>"), std::string::npos);

    auto timed = std::dynamic_pointer_cast<ModifierDelay>(
        factory->createObjectFromLua(run("return {class = 'ModifierDelay', time = 70, modifier = awaited}")));
    ASSERT_NE(timed, nullptr);
    // Never attached, so the full 70 ms are still there. With both keys given, the modifier is not
    // waited for.
    EXPECT_EQ(timed->getRemaining(), 70) << "a time wins over a modifier";
    EXPECT_NE(timed->toString().find("for 70 ms to go"), std::string::npos) << timed->toString();
}

} // namespace
} // namespace KindTesting
