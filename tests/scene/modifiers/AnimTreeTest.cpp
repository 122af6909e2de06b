// The animation tree: completing, pausing and cancelling by name, sequences and simultaneous
// blocks, and the pass counter.
#include "tests/scene/modifiers/ModifierTestSupport.h"

namespace ModifierTesting
{
namespace
{

class AnimTreeTest : public ModifierTest
{
protected:
    // A modifier that runs once with linear easing, so its fraction can be read directly as
    // elapsed time over duration.
    std::shared_ptr<ModifierFraction> timed(int durationMs)
    {
        return std::make_shared<ModifierFraction>(durationMs, 1, linearEasing());
    }
};

TEST_F(AnimTreeTest, PausedTreeRunsNoPassAndKeepsItsCounter)
{
    auto a = probe("a", -1);
    tree->atEnd(a);
    tree->setPaused(true);
    // The paused pass returns -1 and leaves the counter at 0. The probe isn't even started, so its
    // start entry appears only after the tree resumes.
    EXPECT_EQ(tree->pass(100), -1);
    EXPECT_EQ(tree->getPassNumber(), 0);
    EXPECT_EQ(takeLog(), "");
    tree->setPaused(false);
    tree->pass(100);
    EXPECT_EQ(tree->getPassNumber(), 1);
    EXPECT_EQ(takeLog(), "a:start a:100");
}

TEST_F(AnimTreeTest, CompleteAllFinishesEveryRunningTimedModifierAtItsEnd)
{
    auto group = tree->addGroup("g");
    auto first = timed(1000);
    auto second = timed(500);
    group->add(first);
    group->add(second);
    auto follower = timed(300);
    // The follower hangs below first and hasn't begun when completeAll runs, so completion has to
    // reach both the group's contents and what is attached behind them.
    first->atEnd(follower);
    frame(100);

    tree->completeAll();
    for (const auto& modifier : {first, second, follower})
    {
        EXPECT_TRUE(modifier->isDoneBitSet());
        EXPECT_FLOAT_EQ(modifier->getFraction(), 1.0f);
    }
    // Completion only marks modifiers as done. The group stays in the tree until the next frame
    // takes it out.
    EXPECT_TRUE(tree->getChild(0) == group);
    frame(10);
    EXPECT_FALSE(tree->hasChildren());
}

// Starts another animation when it finishes, as a Lua "onFinish" callback would.
class Starter : public Modifier
{
public:
    explicit Starter(std::shared_ptr<Modifier> next) : m_next(std::move(next)) {}
    void finish() override
    {
        Modifier::finish();
        // Attaches to the tree itself, so the new animation joins the tree while the completion is
        // still walking through it.
        getTree()->atEnd(m_next);
    }

private:
    std::shared_ptr<Modifier> m_next;
};

TEST_F(AnimTreeTest, AnimationStartedByAFinishingModifierKeepsRunning)
{
    auto started = probe("started", -1);
    tree->atEnd(std::make_shared<Starter>(started));
    tree->completeAll();
    // The completion must not go on to finish what was attached on the way, or an animation
    // started from a finish handler would end before it was seen. The empty log shows that it
    // wasn't ticked either; its first tick comes with the next frame.
    EXPECT_FALSE(started->isDoneBitSet()) << "attached during the completion";
    EXPECT_EQ(started->getParent(), tree);
    EXPECT_EQ(takeLog(), "");
    frame(10);
    EXPECT_EQ(takeLog(), "started:start started:10");
}

TEST_F(AnimTreeTest, CompletingAPlainModifierFinishesItsFollowersButNotItself)
{
    auto plain = probe("plain", -1);
    auto follower = timed(200);
    // atEnd returns the modifier it attached, so the chained call hangs the follower below plain
    // and not beside it.
    tree->atEnd(plain)->atEnd(follower);
    tree->complete(plain);
    // The probe isn't a timed modifier and has no end to jump to, so it stays unfinished while the
    // completion passes through it to the timed follower.
    EXPECT_FALSE(plain->isDoneBitSet());
    EXPECT_TRUE(follower->isDoneBitSet());
}

TEST_F(AnimTreeTest, CompletionSkipsRemovedModifiersButVisitsBelowThem)
{
    auto removed = timed(100);
    auto below = timed(100);
    tree->atEnd(removed)->atEnd(below);
    // A removed modifier is still linked here, so the walk must step over it without finishing it
    // and still go on to its follower.
    removed->setRemoved(true);
    tree->completeAll();
    EXPECT_FALSE(removed->isDoneBitSet());
    EXPECT_TRUE(below->isDoneBitSet());
}

TEST_F(AnimTreeTest, ByNamePauseCancelAndCompleteReachGroupsOnly)
{
    auto group = tree->addGroup("walk");
    auto inside = timed(1000);
    group->add(inside);
    auto named = timed(1000);
    // Carries a name but isn't a group, so findAnimation must not return it.
    named->setName("plain");
    tree->atEnd(named);

    EXPECT_EQ(AnimTree::findAnimation("walk"), group);
    EXPECT_EQ(AnimTree::findAnimation("plain"), nullptr);

    AnimTree::pauseAnimation(AnimTree::findAnimation("walk"), true);
    frame(100);
    // Pausing the group holds back its contents only; the modifier beside it gets the full 100 ms.
    EXPECT_EQ(inside->getElapsed(), 0);
    EXPECT_EQ(named->getElapsed(), 100);
    AnimTree::pauseAnimation(group, false);

    AnimTree::completeAnimation(AnimTree::findAnimation("walk"));
    EXPECT_TRUE(inside->isDoneBitSet());
    EXPECT_FALSE(named->isDoneBitSet());

    auto other = tree->addGroup("run");
    other->add(timed(1000));
    AnimTree::cancelAnimation(AnimTree::findAnimation("run"));
    // Cancelling sets the removed mark at once, but the group leaves the tree, and its name stops
    // being found, with the next frame.
    EXPECT_TRUE(other->isRemoved());
    frame(10);
    EXPECT_EQ(AnimTree::findAnimation("run"), nullptr);

    // Empty references do nothing.
    AnimTree::pauseAnimation(nullptr, true);
    AnimTree::cancelAnimation(nullptr);
    AnimTree::completeAnimation(nullptr);
}

TEST_F(AnimTreeTest, SequenceAddsSideBySideIntoItsGroup)
{
    GameNode* target = node("n");
    tree->beginSequence(tree, "seq");
    auto a = probe("a", 100);
    auto b = probe("b", 50);
    tree->addAnimation(target, a, 100);
    tree->addAnimation(target, b, 50);
    EXPECT_EQ(a->getClient().get(), target);
    auto group = std::dynamic_pointer_cast<ModifierGroup>(tree->findChild("seq"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getContents().size(), 2);
    frame(60);
    // Both members run in the same frame from the same start: a has 40 ms left of its 100, while b
    // passes its 50 and finishes.
    EXPECT_EQ(takeLog(), "a:start a:60 b:start b:60 b:finish");
}

TEST_F(AnimTreeTest, SimultaneousBlockEndsWithADelayAsLongAsItsLongestMember)
{
    GameNode* target = node("n");
    tree->beginSequence(tree, "seq");
    tree->beginSimultaneousAnimation();
    tree->addAnimation(target, probe("a", 100), 100);
    tree->addAnimation(target, probe("b", 250), 250);
    tree->addAnimation(target, probe("c", 50), 50);
    // The longest of 100, 250 and 50. The block keeps this value to give its closing delay a
    // length.
    EXPECT_EQ(tree->getLongest(), 250);
    tree->endSimultaneousAnimation(target);
    EXPECT_FALSE(tree->isSimultaneous());
    // The delay becomes the new anchor, which is what makes later additions wait for the whole
    // block.
    EXPECT_EQ(tree->getAnchor()->getName(), "endSimultaneousAnimation");
    // What follows the block hangs on the delay.
    tree->addAnimation(target, probe("next", 100), 100);

    frame(200);
    // After 200 ms a and c are over, while b and the 250 ms delay still run, so next hasn't
    // started.
    EXPECT_EQ(takeLog(), "a:start a:200 a:finish b:start b:200 c:start c:200 c:finish");
    frame(100);
    // The delay has used 50 of these 100 ms to reach 250 and hands the other 50 to next in the
    // same frame.
    EXPECT_EQ(takeLog(), "b:100 b:finish next:start next:50");
}

TEST_F(AnimTreeTest, EmptyBlockPutsADelayOfZeroBesideTheAnchor)
{
    tree->beginSequence(tree, "seq");
    // Holds the group made by beginSequence, because the anchor moves to the delay when the block
    // ends.
    Modifier::Ptr group = tree->getAnchor();
    tree->beginSimultaneousAnimation();
    tree->endSimultaneousAnimation(nullptr);
    EXPECT_EQ(tree->getChildren().size(), 2);
    EXPECT_EQ(tree->getChild(0), group);
    EXPECT_EQ(tree->getChild(1), tree->getAnchor());
}

TEST_F(AnimTreeTest, BlockWithNeitherAnchorNorMembersAttachesItsDelayNowhere)
{
    tree->beginSimultaneousAnimation();
    tree->endSimultaneousAnimation(nullptr);
    ASSERT_NE(tree->getAnchor(), nullptr);
    // No sequence was begun, so there is no anchor whose parent could take the delay. It still
    // becomes the anchor, but without a parent.
    EXPECT_EQ(tree->getAnchor()->getParent(), nullptr);
    EXPECT_FALSE(tree->hasChildren());
}

TEST_F(AnimTreeTest, AddingWithoutASequenceIsReportedAndAttachesNothing)
{
    auto lone = probe("lone", 10);
    // The modifier comes back to the caller even though it was attached nowhere. With a sequence
    // open, a null modifier gives null.
    EXPECT_EQ(tree->addAnimation(nullptr, lone, 10), lone);
    EXPECT_EQ(lone->getParent(), nullptr);
    tree->beginSequence(tree, "seq");
    EXPECT_EQ(tree->addAnimation(nullptr, nullptr, 10), nullptr);
}

TEST_F(AnimTreeTest, AddSequentialChainsOneAfterTheOther)
{
    // addSequential moves this variable on to the modifier it has just added, so each call appends
    // behind the one before.
    Modifier::Ptr anchor = tree;
    AnimTree::addSequential(anchor, probe("a", 30));
    AnimTree::addSequential(anchor, probe("b", 30));
    // The anchor is now b, whose parent is a, whose parent is the tree.
    EXPECT_EQ(anchor->getParent()->getParent(), tree);
    frame(100);
    // a needs 30 of the 100 ms, and the remaining 70 reach b within the same frame.
    EXPECT_EQ(takeLog(), "a:start a:100 a:finish b:start b:70 b:finish");
}

TEST_F(AnimTreeTest, FactoryMadeTreeIsNamedAndPlainGroupsHaveEmptyNames)
{
    LuaVar description = run("return {class = 'AnimTree'}");
    auto made = std::dynamic_pointer_cast<AnimTree>(factory->createObjectFromLua(description));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "Animation Tree");
    EXPECT_EQ(made->getPassNumber(), 0);
    auto group = std::dynamic_pointer_cast<ModifierGroup>(
        factory->createObjectFromLua(run("return {class = 'ModifierGroup'}")));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getName(), "");
}

} // namespace
} // namespace ModifierTesting
