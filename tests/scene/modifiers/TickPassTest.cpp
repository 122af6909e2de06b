// The tick pass frame by frame: leftover time flowing on in the same frame, pass stamps,
// removal, pausing, moving modifiers and losing clients.
#include "tests/scene/modifiers/ModifierTestSupport.h"

#include "engine/scene/modifiers/ModifierRoot.h"

namespace ModifierTesting
{
namespace
{

// Each test builds a small tree of modifiers, runs it with frame() or pass(), and compares two
// results: the returned time and the log the probes write. A return of -1 means something is still
// running; any other value is the milliseconds nobody used. A probe made with -1 runs without end,
// other lengths are in milliseconds. atEnd() hangs a follower below a modifier, also() puts one
// beside it in the same list. Tests that call pass() directly do so to look at the tree before
// finished or removed modifiers are purged.
class TickPassTest : public ModifierTest
{
};

TEST_F(TickPassTest, ChainRunsAsManyLinksAsTheFrameAllowsAndTheTreeGivesTheLastLeftover)
{
    auto a = probe("a", 50);
    auto b = probe("b", 30);
    auto c = probe("c", 40);
    tree->atEnd(a)->atEnd(b)->atEnd(c);

    // a uses 50 of the 100 ms and hands on 50, b uses 30 and hands on 20, and c uses those 20 of
    // its 40, so the tree is still running.
    EXPECT_EQ(frame(100), -1);
    EXPECT_EQ(takeLog(), "a:start a:100 a:finish b:start b:50 b:finish c:start c:20");
    // The purge let c move up into a's place.
    ASSERT_EQ(tree->getChildren().size(), 1);
    EXPECT_EQ(tree->getChild(0), c);
    EXPECT_EQ(c->getParent(), tree);

    // c needs just 20 more, which leaves 80 of the 100.
    EXPECT_EQ(frame(100), 80);
    EXPECT_EQ(takeLog(), "c:100 c:finish");
    EXPECT_FALSE(tree->hasChildren());
}

TEST_F(TickPassTest, ModifiersBesideEachOtherGetTheSameTimeAndTheirFollowersTheirOwnLeftovers)
{
    auto a = probe("a", 30);
    auto b = probe("b", 60);
    tree->atEnd(a);
    a->also(b);
    a->atEnd(probe("a2", 100));
    b->atEnd(probe("b2", 10));

    // a leaves 70 for a2 and b leaves 40 for b2. b2 ends with 30 to spare, but a2 still has 30 to
    // run, so the result is -1 and not 30.
    EXPECT_EQ(frame(100), -1);
    EXPECT_EQ(takeLog(),
              "a:start a:100 a:finish a2:start a2:70 b:start b:100 b:finish b2:start b2:40 b2:finish");
    EXPECT_EQ(frame(100), 70);
    EXPECT_EQ(takeLog(), "a2:100 a2:finish");
}

TEST_F(TickPassTest, FollowerAttachedDuringThePassStartsInTheNextPassWithTheFullFrame)
{
    auto a = probe("a", 20);
    auto follower = probe("f", 500);
    // The hook runs inside a's tick. Attaching stamps the follower with the current pass, and a
    // modifier carrying the stamp of the running pass is not ticked in it, so a's leftover of 80
    // is not handed to it.
    a->hook = [&](Probe& self) { self.atEnd(follower); };
    tree->atEnd(a);

    EXPECT_EQ(frame(100), -1) << "the list reports running while the follower waits";
    EXPECT_EQ(takeLog(), "a:start a:100 a:finish");
    EXPECT_EQ(follower->getPassStamp(), 1);
    EXPECT_EQ(frame(100), -1);
    EXPECT_EQ(takeLog(), "f:start f:100");
}

TEST_F(TickPassTest, ModifierAttachedToAListVisitedLaterInThePassStillWaits)
{
    auto first = probe("first", -1);
    auto second = probe("second", 10);
    auto late = probe("late", 10);
    tree->atEnd(first);
    first->also(second);
    first->hook = [&](Probe&)
    {
        // The hook runs in the second frame too. Without this check it would attach late again
        // there, giving it a fresh stamp and making it wait once more.
        if (!late->getParent())
            second->atEnd(late);
    };

    frame(100);
    // second is ticked after late was attached to it and ends with 90 ms left, yet late does not
    // start: the stamp decides, not the position in the tree.
    EXPECT_EQ(takeLog(), "first:start first:100 second:start second:100 second:finish");
    frame(100);
    EXPECT_EQ(takeLog(), "first:100 late:start late:100 late:finish");
}

TEST_F(TickPassTest, ModifierAttachedBetweenFramesRunsInTheNextPass)
{
    // This frame makes the pass count 1, so the modifier attached next is stamped 1 and the
    // following pass, number 2, may tick it.
    frame(16);
    auto a = probe("a", 10);
    tree->atEnd(a);
    EXPECT_EQ(a->getPassStamp(), 1);
    frame(16);
    EXPECT_EQ(takeLog(), "a:start a:16 a:finish");
}

TEST_F(TickPassTest, RemovedModifierIsNotTickedAndItsFollowersGetTheFullFrameThenMoveUp)
{
    auto running = probe("r", -1);
    auto follower = probe("f", -1);
    tree->atEnd(running)->atEnd(follower);
    frame(100);
    EXPECT_EQ(takeLog(), "r:start r:100");

    running->setRemoved(true);
    // pass() without the purge shows that the follower runs while the removed modifier still
    // stands above it; moving up is a separate, later step.
    EXPECT_EQ(tree->pass(100), -1);
    EXPECT_EQ(takeLog(), "f:start f:100");
    AnimTree::purge(tree);
    EXPECT_EQ(tree->getChild(0), follower);
}

TEST_F(TickPassTest, ModifierRemovedBeforeItsFirstTickNeverStarts)
{
    auto never = probe("never", 10);
    auto after = probe("after", 10);
    tree->atEnd(never)->atEnd(after);
    // Removal before the first tick means no start and no finish in the log, and the follower gets
    // the whole 100 ms, not a leftover.
    never->setRemoved(true);
    frame(100);
    EXPECT_EQ(takeLog(), "after:start after:100 after:finish");
}

TEST_F(TickPassTest, RemovingARootCascadesToEveryDescendant)
{
    auto root = std::make_shared<ModifierRoot>("scene");
    auto a = probe("a", -1);
    auto b = probe("b", -1);
    auto group = std::make_shared<ModifierGroup>("g");
    tree->atEnd(root);
    root->atEnd(a)->atEnd(b);
    root->atEnd(group);

    // A plain modifier's followers outlive its removal, but a root takes its whole subtree along:
    // the chain a, b and the group beside it.
    root->setRemoved(true);
    EXPECT_TRUE(a->isRemoved());
    EXPECT_TRUE(b->isRemoved());
    EXPECT_TRUE(group->isRemoved());
    frame(100);
    EXPECT_EQ(takeLog(), "");
    EXPECT_FALSE(tree->hasChildren()) << "the removed root leaves at the purge";
}

TEST_F(TickPassTest, PausedModifierHoldsItsFollowersAndCountsAsRunning)
{
    auto a = probe("a", 10);
    auto follower = probe("f", 10);
    tree->atEnd(a)->atEnd(follower);
    a->setPaused(true);
    EXPECT_EQ(frame(100), -1);
    EXPECT_EQ(takeLog(), "");
    a->setPaused(false);
    // The paused frame used up nothing of a's 10 ms. Now a leaves 90 and the follower uses 10 of
    // them, giving 80.
    EXPECT_EQ(frame(100), 80);
    EXPECT_EQ(takeLog(), "a:start a:100 a:finish f:start f:90 f:finish");
}

// Finishes in its tick but reports that it still runs.
class LateReporter : public Modifier
{
public:
    int tick(int) override
    {
        finish();
        return -1;
    }
};

TEST_F(TickPassTest, FinishedModifierThatReportsRunningHoldsItsFollowersForThatPass)
{
    auto late = std::make_shared<LateReporter>();
    tree->atEnd(late)->atEnd(probe("f", 500));
    // The returned -1 outweighs the finished state for this pass, so the follower does not run.
    EXPECT_EQ(tree->pass(100), -1);
    EXPECT_EQ(takeLog(), "");
    // No purge came between the passes, so the finished modifier is still in the tree. It is
    // passed over and the follower gets the full 100 ms.
    EXPECT_EQ(tree->pass(100), -1);
    EXPECT_EQ(takeLog(), "f:start f:100");
}

// Hands back time without finishing.
class LeftoverWithoutFinish : public Modifier
{
public:
    int tick(int) override { return 5; }
};

TEST_F(TickPassTest, LeftoverWithoutFinishingCountsAsRunning)
{
    tree->atEnd(std::make_shared<LeftoverWithoutFinish>())->atEnd(probe("f", 10));
    // The 5 ms are dropped: time flows on to followers just when the modifier has also finished.
    EXPECT_EQ(tree->pass(100), -1);
    EXPECT_EQ(takeLog(), "");
}

TEST_F(TickPassTest, LeftoverLargerThanTheFrameIsCutToTheFrame)
{
    class Generous : public Modifier
    {
    public:
        int tick(int) override
        {
            finish();
            return 1000;
        }
    };
    tree->atEnd(std::make_shared<Generous>())->atEnd(probe("f", -1));
    // Of the 1000 ms handed back 40 count, so a follower can't receive more time than the frame
    // had.
    tree->pass(40);
    EXPECT_EQ(takeLog(), "f:start f:40");
}

TEST_F(TickPassTest, MovingAModifierLeavesItsFollowersInTheOldPlaceOnly)
{
    auto a = probe("a", -1);
    auto follower = probe("f", -1);
    auto other = probe("o", -1);
    tree->atEnd(a)->atEnd(follower);
    tree->atEnd(other);

    // a stood first in the tree's list with its follower below. On leaving, the follower takes
    // over that first place, ahead of other.
    other->atEnd(a);
    EXPECT_EQ(a->getParent(), other);
    EXPECT_FALSE(a->hasChildren()) << "the follower is not taken along";
    ASSERT_EQ(tree->getChildren().size(), 2);
    EXPECT_EQ(tree->getChild(0), follower);
    EXPECT_EQ(follower->getParent(), tree);

    frame(100);
    frame(100);
    // The follower stands once in the tree: it is ticked once a frame.
    EXPECT_EQ(takeLog(), "f:start f:100 o:start o:100 f:100 o:100");
}

TEST_F(TickPassTest, AttachingAModifierBelowItselfIsRefused)
{
    auto a = probe("a", -1);
    auto b = probe("b", -1);
    tree->atEnd(a)->atEnd(b);
    // A modifier below itself would close a ring of parents. All three calls return null and leave
    // the parents as they were.
    EXPECT_EQ(a->atEnd(a), nullptr);
    EXPECT_EQ(b->atEnd(a), nullptr);
    EXPECT_EQ(b->also(tree), nullptr);
    EXPECT_EQ(a->getParent(), tree);
    EXPECT_EQ(b->getParent(), a);
}

TEST_F(TickPassTest, AlsoWithoutAParentIsRefused)
{
    auto lone = probe("lone", -1);
    // also() needs the parent's list to insert into, and a modifier without a parent has none.
    EXPECT_EQ(lone->also(probe("x", 1)), nullptr);
    EXPECT_EQ(lone->alsoGroup("g"), nullptr);
}

TEST_F(TickPassTest, AttachedModifiersShareTheTreeAndAreStampedWithItsPass)
{
    auto detached = probe("d", -1);
    auto below = probe("below", -1);
    detached->atEnd(below);
    EXPECT_EQ(below->getPassStamp(), 0) << "no own tree: the application's tree stamps";
    tree->pass(10);
    tree->pass(10);
    // Attaching the top of a detached branch passes the tree on to what hangs below it, and stamps
    // the attached modifier with the two passes run so far.
    tree->atEnd(detached);
    EXPECT_EQ(detached->getTree(), tree);
    EXPECT_EQ(below->getTree(), tree);
    EXPECT_EQ(detached->getPassStamp(), 2);
}

TEST_F(TickPassTest, DestroyedClientRemovesItsModifiersAndTheirFollowersStart)
{
    SmartPtr<GameNode> holder(new GameNode("n"));
    auto acting = probe("acting", -1);
    auto follower = probe("f", -1);
    acting->setClient(holder.get());
    tree->atEnd(acting)->atEnd(follower);
    frame(50);
    EXPECT_EQ(takeLog(), "acting:start acting:50");

    // The modifier does not keep its client alive, so this reset destroys the node. The modifier
    // then loses its client pointer and is marked removed at once, before a further pass.
    holder.reset();
    EXPECT_EQ(acting->getClient(), nullptr);
    EXPECT_TRUE(acting->isRemoved());
    frame(50);
    EXPECT_EQ(takeLog(), "f:start f:50");
}

TEST_F(TickPassTest, ModifierWithoutClientTakesTheClientOfItsNearestGroupAtStart)
{
    GameNode* outer = node("outer");
    GameNode* inner = node("inner");
    auto top = tree->addGroup("top");
    top->setClient(outer);
    auto middle = top->addGroup("middle");
    auto plain = std::make_shared<Modifier>();
    // middle has no client of its own, so plain ends up with the one set on top. The lookup
    // happens at its start, which is why it is still null before the pass.
    middle->add(plain);
    auto own = std::make_shared<Modifier>();
    own->setClient(inner);
    middle->add(own);

    EXPECT_EQ(plain->getClient(), nullptr);
    tree->pass(10);
    EXPECT_EQ(plain->getClient().get(), outer);
    EXPECT_EQ(own->getClient().get(), inner);
}

TEST_F(TickPassTest, RunningChildrenOfAFinishedModifierKeepTheListRunning)
{
    auto a = probe("a", 10);
    tree->atEnd(a)->atEnd(probe("long", 1000));
    // a ends after 10 ms, but its follower takes the remaining 90 and goes on, so the list still
    // reports -1.
    EXPECT_EQ(frame(100), -1);
    EXPECT_EQ(frame(100), -1);
    takeLog();
    // 90 and 100 ms were used before: 810 remain.
    EXPECT_EQ(frame(2000), 1190);
}

} // namespace
} // namespace ModifierTesting
