// Groups: contents side by side, followers after the last content, the purge of empty groups,
// search by name and cancelling by option.
#include "tests/scene/modifiers/ModifierTestSupport.h"

namespace ModifierTesting
{
namespace
{

// Builds small trees of groups and probes, drives them with frame(), a pass followed by a purge,
// and compares the order of events with the log string. Contents go in through add() and tick side
// by side; followers hang on atEnd() and get the time left over. A probe of duration -1 does not
// end by itself, and frame() returns -1 while such work is still running. Ended modifiers leave
// the tree only at the purge, where their followers take their place.
class ModifierGroupTest : public ModifierTest
{
};

TEST_F(ModifierGroupTest, FollowerStartsInTheFrameTheLongestContentEndsWithThatFramesLeftover)
{
    auto group = tree->addGroup("g");
    group->add(probe("short", 300));
    group->add(probe("long", 500));
    group->atEnd(probe("after", -1));

    // Four frames make 480 ms: "short" ends in the third with 60 ms unused, yet the group still
    // returns -1 because "long" needs 20 ms more. The fifth frame spends those 20 and hands on
    // 100.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame(120), -1);
    takeLog();
    frame(120);
    EXPECT_EQ(takeLog(), "long:120 long:finish after:start after:100");
    // The short content left at the purge of its own frame.
    frame(120);
    EXPECT_EQ(takeLog(), "after:120");
}

// "a" leaves 70 of the 100 ms and "b" leaves 40. The follower gets 40, since the group is over
// only when its slowest content is.
TEST_F(ModifierGroupTest, GroupHandsTheSmallestLeftoverOfItsContentsToItsFollowers)
{
    auto group = tree->addGroup("g");
    group->add(probe("a", 30));
    group->add(probe("b", 60));
    group->atEnd(probe("after", -1));
    frame(100);
    EXPECT_EQ(takeLog(), "a:start a:100 a:finish b:start b:100 b:finish after:start after:40");
}

// "a" uses 50 ms, the empty group uses none and "after" takes 10, so 40 come back. One purge
// clears the whole finished chain.
TEST_F(ModifierGroupTest, EmptyGroupAfterAModifierPassesItsTimeOnAtOnceAndIsPurged)
{
    auto a = probe("a", 50);
    tree->atEnd(a);
    auto empty = a->atEndGroup("empty");
    empty->atEnd(probe("after", 10));
    EXPECT_EQ(frame(100), 40);
    EXPECT_EQ(takeLog(), "a:start a:100 a:finish after:start after:50 after:finish");
    EXPECT_FALSE(tree->hasChildren());
}

TEST_F(ModifierGroupTest, PurgeRemovesAGroupOnceItsLastContentIsGoneAndItsFollowersMoveUp)
{
    auto group = tree->addGroup("g");
    group->add(probe("a", 50));
    auto after = probe("after", -1);
    group->atEnd(after);
    frame(100);
    EXPECT_EQ(tree->getChildren().size(), 1);
    EXPECT_EQ(tree->getChild(0), after);
}

TEST_F(ModifierGroupTest, ContentAddedDuringThePassWaitsForTheNextPass)
{
    auto group = tree->addGroup("g");
    auto first = probe("first", -1);
    auto late = probe("late", -1);
    // The hook runs inside the tick of "first", while the group is going through its contents. The
    // parent check makes it add "late" once only, as the hook fires again in the second frame.
    first->hook = [&](Probe&)
    {
        if (!late->getParent())
            group->add(late);
    };
    group->add(first);
    frame(100);
    EXPECT_EQ(takeLog(), "first:start first:100");
    frame(100);
    EXPECT_EQ(takeLog(), "first:100 late:start late:100");
}

// Both groups are called "x", so the result shows the search order: the outer one is met before
// its content. The tree also answers to its own name.
TEST_F(ModifierGroupTest, FindMatchesTheGroupBeforeItsContentsAndNeverAPlainModifier)
{
    auto outer = tree->addGroup("x");
    auto inner = outer->addGroup("x");
    auto plain = probe("p", -1);
    plain->setName("plain");
    inner->add(plain);
    auto follower = outer->atEndGroup("follower");

    EXPECT_EQ(tree->findChild("x"), outer);
    EXPECT_EQ(tree->findChild("follower"), follower);
    EXPECT_EQ(tree->findChild("plain"), nullptr);
    EXPECT_EQ(tree->findChild("Animation Tree"), tree);

    // The inner "x" is neither removed nor renamed, yet it is no longer found: removal hides a
    // group's contents from the search, but not its followers.
    outer->setRemoved(true);
    EXPECT_EQ(tree->findChild("x"), nullptr) << "a removed group is not searched";
    EXPECT_EQ(tree->findChild("follower"), follower) << "its children still are";
}

TEST_F(ModifierGroupTest, RemoveContentsMakesTheGroupDoneAtTheNextPurge)
{
    auto group = tree->addGroup("g");
    auto content = probe("c", -1);
    group->add(content);
    // This follower belongs to a content, so removeContents() drops it as well instead of moving
    // it up into the group. It must not turn up in the log or below "after".
    content->atEnd(probe("goesWithIt", -1));
    group->atEnd(probe("after", -1));
    frame(100);
    takeLog();

    group->removeContents();
    EXPECT_TRUE(group->getIsDone());
    frame(100);
    EXPECT_EQ(takeLog(), "after:start after:100");
    ASSERT_EQ(tree->getChildren().size(), 1);
    EXPECT_EQ(tree->getChild(0)->getChildren().size(), 0);
}

// No purge is involved here: removeChild() itself puts "f" in the place of "a", ahead of "b", and
// makes the group its parent.
TEST_F(ModifierGroupTest, RemovedContentSplicesItsFollowersIntoTheContents)
{
    auto group = tree->addGroup("g");
    auto a = probe("a", -1);
    auto b = probe("b", -1);
    group->add(a);
    group->add(b);
    auto follower = probe("f", -1);
    a->atEnd(follower);

    EXPECT_TRUE(group->removeChild(a.get()));
    ASSERT_EQ(group->getContents().size(), 2);
    EXPECT_EQ(group->getContent(0), follower);
    EXPECT_EQ(group->getContent(1), b);
    EXPECT_EQ(follower->getParent(), group);
}

// After 5 + 5 ms "a" and "d" end exactly at their 10, while "c" leaves as removed and without
// followers. One purge thus turns a, b, c, d into x, y, b, z; each replacement must keep the
// position of the others right.
TEST_F(ModifierGroupTest, PurgeOfSeveralEndedContentsPutsTheirFollowersInTheirPlacesInOrder)
{
    auto group = tree->addGroup("g");
    auto a = probe("a", 10);
    auto b = probe("b", -1);
    auto c = probe("c", 10);
    auto d = probe("d", 10);
    for (const auto& member : {a, b, c, d})
        group->add(member);
    auto x = probe("x", -1);
    auto y = probe("y", -1);
    auto z = probe("z", -1);
    a->atEnd(x);
    a->atEnd(y);
    d->atEnd(z);
    frame(5);
    takeLog();
    c->setRemoved(true);
    frame(5);
    ASSERT_EQ(group->getContents().size(), 4);
    const std::shared_ptr<Probe> expected[] = {x, y, b, z};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(group->getContent(i), expected[i]) << i;
        EXPECT_EQ(group->getContent(i)->getParent(), group) << i;
    }
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(a->hasChildren());
}

// also() inserts into the parent of "a", here the group's contents, so "after" waits for "b" too
// and gets 80 ms, not the 90 that "a" left.
TEST_F(ModifierGroupTest, AlsoBesideAContentRunsInsideTheGroup)
{
    auto group = tree->addGroup("g");
    auto a = probe("a", 10);
    group->add(a);
    a->also(probe("b", 20));
    group->atEnd(probe("after", -1));
    frame(100);
    EXPECT_EQ(takeLog(), "a:start a:100 a:finish b:start b:100 b:finish after:start after:80");
}

TEST_F(ModifierGroupTest, CancelGroupOptionCancelsOnlyTheInnermostGroup)
{
    auto outer = tree->addGroup("outer");
    auto inner = outer->addGroup("inner");
    auto trigger = probe("trigger", 10);
    trigger->addKindFlags(Modifier::KindCancelGroup);
    inner->add(trigger);
    inner->add(probe("sibling", -1));
    outer->add(probe("outerSibling", -1));

    // The trigger ends in this frame and marks the inner group as removed. That group leaves the
    // outer one at the latest in the purge of the next frame.
    frame(100);
    EXPECT_TRUE(inner->isRemoved());
    EXPECT_FALSE(outer->isRemoved());
    frame(100);
    EXPECT_EQ(outer->getContents().size(), 1) << "the cancelled inner group left at the purge";
}

TEST_F(ModifierGroupTest, ObsoleteClientOptionMarksTheClientWhenDone)
{
    GameNode* target = node("target");
    auto finishing = probe("f", 10);
    finishing->addKindFlags(Modifier::KindObsoleteClient);
    finishing->setClient(target);
    tree->atEnd(finishing);
    tree->pass(5);
    AnimTree::purge(tree);
    EXPECT_FALSE(target->isObsolete());
    frame(5);
    EXPECT_TRUE(target->isObsolete());
}

// The modifier is removed before it ever ticks, so although the frame is as long as its duration,
// neither the client nor the group is touched.
TEST_F(ModifierGroupTest, RemovedModifierDoesNotApplyItsOptions)
{
    GameNode* target = node("target");
    auto group = tree->addGroup("g");
    auto cancelled = probe("c", 10);
    cancelled->addKindFlags(Modifier::KindObsoleteClient | Modifier::KindCancelGroup);
    cancelled->setClient(target);
    group->add(cancelled);
    group->add(probe("other", -1));
    cancelled->setRemoved(true);
    frame(10);
    EXPECT_FALSE(target->isObsolete());
    EXPECT_FALSE(group->isRemoved());
}

TEST_F(ModifierGroupTest, PausedContentKeepsTheGroupAndEverythingAfterItWaiting)
{
    auto group = tree->addGroup("g");
    auto paused = probe("p", 10);
    group->add(paused);
    group->atEnd(probe("after", 10));
    paused->setPaused(true);
    EXPECT_EQ(frame(100), -1);
    EXPECT_EQ(takeLog(), "");
}

TEST_F(ModifierGroupTest, GroupThatLosesItsClientIsCancelledWithItsContents)
{
    SmartPtr<GameNode> holder(new GameNode("n"));
    auto group = tree->addGroup("g");
    auto acting = probe("acting", -1);
    acting->setClient(holder.get());
    group->add(acting);
    group->setClient(holder.get());
    group->atEnd(probe("after", -1));
    // This drops the last reference to the node. Its destruction reaches the tree through the
    // fixture's onNodeDestroyed callback, which cancels the group before another frame runs.
    holder.reset();
    EXPECT_TRUE(group->isRemoved());
    EXPECT_EQ(acting->getClient(), nullptr);
    frame(100);
    takeLog();
    EXPECT_EQ(tree->getChildren().size(), 1);
    EXPECT_EQ(tree->findChild("g"), nullptr);
}

TEST_F(ModifierGroupTest, ContentsOfALiveGroupLoseTheirDestroyedClient)
{
    SmartPtr<GameNode> holder(new GameNode("n"));
    auto group = tree->addGroup("g");
    auto acting = probe("acting", -1);
    acting->setClient(holder.get());
    // Only the content has a client here, so the group itself survives the node's death.
    group->add(acting);
    holder.reset();
    EXPECT_FALSE(group->isRemoved());
    EXPECT_TRUE(acting->isRemoved());
}

// The content is added while the group has no tree, so joining one has to pass the tree down to
// contents already present.
TEST_F(ModifierGroupTest, ContentsTakeTheGroupsTreeWhenTheGroupJoinsOne)
{
    auto loose = std::make_shared<ModifierGroup>("loose");
    auto content = probe("c", -1);
    loose->add(content);
    auto standalone = AnimTree::create();
    standalone->atEnd(loose);
    EXPECT_EQ(content->getTree(), standalone);
}

} // namespace
} // namespace ModifierTesting
