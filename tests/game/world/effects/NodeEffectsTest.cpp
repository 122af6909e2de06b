// The pop of a node and the pop-in and pop-out of dialogs and balloons: their steps, where they
// end, and the groups they run in.
#include "game/world/effects/NodeEffects.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"
#include "engine/scene/sprite/Sprite.h"
#include "tests/support/game/GameTest.h"

namespace gametest
{
namespace
{

// Runs popNode, popDialogIn and popDialogOut on a sprite below the root and samples its scale,
// alpha, visibility and parent at chosen times. A test makes the sprite with node(), starts an
// effect, then moves the clock with step() or advance(). The group an effect returns gives its
// name, its first step and whether it is done. The effects need a current scene in the context, so
// a test that clears that pointer gets null back.
class NodeEffectsTest : public GameTest
{
protected:
    // A 20 × 10 sprite below the root.
    Tovan2::Sprite* node(const std::string& name)
    {
        // The fixture keeps the sprite, so a test can still read it after an effect has taken it
        // off the root.
        Tovan2::Sprite* made = keep(new Tovan2::Sprite(0.0f, 0.0f, 20.0f, 10.0f));
        made->setName(name);
        root->addChild(made);
        return made;
    }

    // Steps until the time has passed, in frames of 10 ms.
    void advance(int ms)
    {
        // Whole frames only: 25 would run three steps, 30 ms, and 0 runs none. The callers pass
        // multiples of 10, so their sums are exact.
        for (int passed = 0; passed < ms; passed += 10)
            step(10);
    }
};

TEST_F(NodeEffectsTest, APopWobblesAndEndsWhereItsFlagsSay)
{
    // The three flags go to popNode in this order, after the delay. Hiding at the end also takes
    // the node off its parent, but an end scale of 0 does not: the row that only shrinks away ends
    // at 0, still visible and attached.
    struct Case
    {
        bool hideAfter;
        bool showFirst;
        bool shrinkAway;
        float startScale;
        float endScale;
        bool visibleAtEnd;
        bool removed;
    } cases[] = {
        {false, false, false, 1.0f, 1.0f, true, false}, {true, true, false, 0.0f, 0.0f, false, true},
        {false, true, false, 0.0f, 1.0f, true, false},  {false, false, true, 1.0f, 0.0f, true, false},
        {true, false, false, 1.0f, 0.0f, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "hide " << c.hideAfter << " show " << c.showFirst << " shrink " << c.shrinkAway);
        Tovan2::Sprite* popped = node("bed");
        // Nodes that are to be shown first start hidden, so the visibility check after the first
        // frame means something for them.
        popped->setVisible(!c.showFirst);
        std::shared_ptr<Tovan2::ModifierGroup> group =
            popNode(popped, 0, c.hideAfter, c.showFirst, c.shrinkAway);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getName(), "Pop bed");
        // A frame of 0 ms starts the group without using up time, so the start scale can be read
        // before the wobble changes it.
        step(0);
        EXPECT_FLOAT_EQ(popped->getScaleX(), c.startScale);
        EXPECT_TRUE(popped->isVisible());
        // The first overshoot: wide and flat after 130 ms, then tall and thin after 90 more.
        advance(130);
        EXPECT_NEAR(popped->getScaleX(), 1.2f, 1e-4f);
        EXPECT_NEAR(popped->getScaleY(), 0.8f, 1e-4f);
        advance(90);
        EXPECT_NEAR(popped->getScaleX(), 0.8f, 1e-4f);
        EXPECT_NEAR(popped->getScaleY(), 1.2f, 1e-4f);
        // 130 + 90 + 210 makes 430 ms, and one more frame brings it to 440 before the end state is
        // read.
        advance(210);
        step(10);
        EXPECT_FLOAT_EQ(popped->getScaleX(), c.endScale);
        EXPECT_FLOAT_EQ(popped->getScaleY(), c.endScale);
        EXPECT_EQ(popped->isVisible(), c.visibleAtEnd);
        EXPECT_EQ(popped->getParent() == nullptr, c.removed);
        EXPECT_TRUE(group->getIsDone());
    }
}

TEST_F(NodeEffectsTest, OnlyAPositiveDelayComesFirst)
{
    struct Case
    {
        int delayMs;
        bool delayed;
    } cases[] = {{-5, false}, {0, false}, {100, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delayMs);
        std::shared_ptr<Tovan2::ModifierGroup> group = popNode(node("cot"), c.delayMs, false, true, false);
        ASSERT_NE(group, nullptr);
        Tovan2::Modifier::Ptr first = group->getContent(0);
        // The cast gives null for any other kind of step, so it tells whether the group opens with
        // a delay.
        EXPECT_EQ(dynamic_cast<Tovan2::ModifierDelay*>(first.get()) != nullptr, c.delayed);
    }
}

TEST_F(NodeEffectsTest, ADelayedPopWaitsHiddenThenShows)
{
    Tovan2::Sprite* popped = node("bed");
    popped->setVisible(false);
    ASSERT_NE(popNode(popped, 100, false, true, false), nullptr);
    // Nine frames stop 10 ms short of the delay; the next two reach 110 ms, just past it.
    advance(90);
    EXPECT_FALSE(popped->isVisible());
    advance(20);
    EXPECT_TRUE(popped->isVisible());
}

TEST_F(NodeEffectsTest, NothingRunsWithoutANodeOrAScene)
{
    EXPECT_EQ(popNode(nullptr, 0, true, true, false), nullptr);
    EXPECT_EQ(popDialogIn(nullptr), nullptr);
    EXPECT_EQ(popDialogOut(nullptr, 0), nullptr);
    context->currentScene = nullptr;
    Tovan2::Sprite* popped = node("bed");
    EXPECT_EQ(popNode(popped, 0, true, false, false), nullptr);
    EXPECT_EQ(popDialogIn(popped), nullptr);
    // Where it runs, popDialogIn makes the node transparent at once, so a full alpha shows that it
    // gave up before touching the node.
    EXPECT_EQ(popped->getAlpha(), 1.0f);
}

TEST_F(NodeEffectsTest, ADialogPopsInFromFourFifthsAndTransparent)
{
    Tovan2::Sprite* balloon = node("balloon");
    std::shared_ptr<Tovan2::ModifierGroup> group = popDialogIn(balloon);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getName(), "PopDialogIn balloon");
    // Read before any step: the call itself must set the start state, or the balloon could be
    // drawn once at full size.
    EXPECT_FLOAT_EQ(balloon->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(balloon->getScaleX(), 0.8f);
    advance(90);
    EXPECT_GT(balloon->getAlpha(), 0.4f);
    EXPECT_LT(balloon->getAlpha(), 0.6f);
    // Eased out: past the middle of its growth at half time.
    EXPECT_GT(balloon->getScaleX(), 0.9f);
    advance(90);
    step(10);
    EXPECT_FLOAT_EQ(balloon->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(balloon->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(balloon->getScaleY(), 1.0f);
    EXPECT_TRUE(group->getIsDone());
}

TEST_F(NodeEffectsTest, ADialogPopsOutAfterItsDelayAndLeaves)
{
    for (int delayMs : {0, 200})
    {
        SCOPED_TRACE(delayMs);
        Tovan2::Sprite* balloon = node("balloon");
        std::shared_ptr<Tovan2::ModifierGroup> group = popDialogOut(balloon, delayMs);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getName(), "PopDialogOut balloon");
        // The delay is a step even when it is 0.
        EXPECT_NE(dynamic_cast<Tovan2::ModifierDelay*>(group->getContent(0).get()), nullptr);
        // With a delay of 0 this runs no frame and the alpha is that of an untouched balloon; with
        // 200 it is read at the end of the wait.
        advance(delayMs);
        EXPECT_FLOAT_EQ(balloon->getAlpha(), 1.0f);
        advance(150);
        EXPECT_LT(balloon->getAlpha(), 0.6f);
        EXPECT_TRUE(balloon->isVisible());
        // 150 + 160 + 10 makes 320 ms after the delay, by which time the balloon has faded,
        // shrunk, hidden and left the root.
        advance(160);
        step(10);
        EXPECT_FLOAT_EQ(balloon->getAlpha(), 0.0f);
        EXPECT_FLOAT_EQ(balloon->getScaleX(), 0.8f);
        EXPECT_FALSE(balloon->isVisible());
        EXPECT_EQ(balloon->getParent(), nullptr);
    }
}

} // namespace
} // namespace gametest
