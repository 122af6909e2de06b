// The end of a frame: obsolete nodes leave the tree after the tick and the drawing, and the
// modifiers acting on them learn it in the same purge; finished modifiers leave the animation tree.
#include "tests/app/frametasks/FrameTaskSupport.h"

namespace FrameTasks
{
namespace
{

class PurgeTaskTest : public FrameTaskTest
{
};

TEST_F(PurgeTaskTest, ANodeRemovedDuringTheTickIsNotDrawnAndLeavesWithItsModifiersClient)
{
    FrameNode* patient = add("patient", root());
    add("chart", patient);
    FrameNode* nurse = add("nurse", root());
    WeakRef<GameNode> weakPatient(patient);
    auto walk = std::make_shared<ProbeModifier>("walk", -1, log);
    walk->setClient(patient);
    animTree->atEnd(walk);
    auto after = walk->atEnd(std::make_shared<ProbeModifier>("after", -1, log));
    nurse->onTickAction = [patient](FrameNode&) { patient->setObsolete(true); };

    frame();

    // Ticked before it was removed, then left out of the drawing; the modifier ran its pass.
    EXPECT_EQ(joined(log), "patient chart nurse walk:16 nurse[t=0;c=0]");
    EXPECT_FALSE(weakPatient.lock());
    EXPECT_EQ(walk->getClient().get(), nullptr);
    EXPECT_EQ(walk->getParent(), nullptr);
    // Its follower took its place and runs from the next pass.
    ASSERT_EQ(animTree->getChildren().size(), 1);
    EXPECT_EQ(animTree->getChild(0), after);
    nurse->onTickAction = nullptr;
    frame();
    EXPECT_EQ(joined(log), "nurse after:16 nurse[t=0;c=0]");
}

TEST_F(PurgeTaskTest, FinishedModifiersLeaveInTheFrameTheyFinish)
{
    auto shortOne = animTree->atEnd(std::make_shared<ProbeModifier>("short", 20, log));
    auto longOne = animTree->atEnd(std::make_shared<ProbeModifier>("long", 100, log));

    frame();
    EXPECT_EQ(animTree->getChildren().size(), 2);
    frame();
    EXPECT_EQ(joined(log), "short:16 long:16 short:16 long:16");
    ASSERT_EQ(animTree->getChildren().size(), 1);
    EXPECT_EQ(animTree->getChild(0), longOne);
    EXPECT_EQ(shortOne->getParent(), nullptr);
}

TEST_F(PurgeTaskTest, AModifierThatRemovesItsClientWhenDoneTakesItOutAFrameLater)
{
    FrameNode* bubble = add("bubble", root());
    WeakRef<GameNode> weakBubble(bubble);
    auto pop = animTree->atEnd(std::make_shared<ProbeModifier>("pop", 10, log));
    pop->setClient(bubble);
    pop->setKindFlags(Modifier::KindObsoleteClient);

    frame();
    // Marked by the modifier's purge, after the node tree's purge of this frame.
    ASSERT_TRUE(weakBubble.lock());
    EXPECT_TRUE(bubble->isObsolete());
    EXPECT_EQ(joined(log), "bubble pop:16 bubble[t=0;c=0]");

    frame();
    EXPECT_EQ(joined(log), "");
    EXPECT_FALSE(weakBubble.lock());
}

TEST_F(PurgeTaskTest, ADestroyedNodeRemovesTheModifiersActingOnIt)
{
    SmartPtr<GameNode> held(new FrameNode("held", log));
    auto fade = animTree->atEnd(std::make_shared<ProbeModifier>("fade", -1, log));
    auto inner = fade->atEnd(std::make_shared<ProbeModifier>("inner", -1, log));
    fade->setClient(held.get());
    inner->setClient(held.get());
    auto other = animTree->atEnd(std::make_shared<ProbeModifier>("other", -1, log));

    held.reset();

    EXPECT_TRUE(fade->isRemoved());
    EXPECT_TRUE(inner->isRemoved());
    EXPECT_FALSE(other->isRemoved());
    EXPECT_EQ(fade->getClient().get(), nullptr);
    frame();
    EXPECT_EQ(joined(log), "other:16");
    EXPECT_EQ(animTree->getChildren().size(), 1);
}

TEST_F(PurgeTaskTest, WithoutAnAnimationTreeADyingNodeIsJustGone)
{
    app->setAnimTree(nullptr);
    SmartPtr<GameNode> held(new FrameNode("held", log));
    WeakRef<GameNode> weak(held);
    held.reset();
    EXPECT_FALSE(weak.lock());
}

TEST_F(PurgeTaskTest, TasksWithoutTreesDoNothing)
{
    TaskTickUpdate tick(nullptr, nullptr);
    TaskRender render(nullptr, nullptr);
    TaskRender renderWithoutTree(renderer(), nullptr);
    TaskPurge purge(nullptr, nullptr, nullptr);
    tick.update(16);
    render.update(16);
    renderWithoutTree.update(16);
    purge.update(16);
    EXPECT_EQ(renderer()->getDrawCallCount(), 0);
    EXPECT_EQ(renderer()->getPresentCount(), 0);
}

} // namespace
} // namespace FrameTasks
