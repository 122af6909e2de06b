// The one-call makers and the hit-mask face.
#include "tests/scene/modifiers/kinds/KindTestSupport.h"

#include "engine/render/masks/iHitMask.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierVisible.h"

namespace KindTesting
{
namespace
{

// Hangs the makers' modifiers in the fixture's tree, steps time with frame calls and checks when
// they act on their node and what a follower gets of the tick. A modifier does its work only once
// it is in the tree and a frame passes, so the tests attach first. Probes write the time handed to
// them into a log that takeLog reads. The hit-mask test stands apart and needs no tree.
class MakersTest : public KindTest
{
};

TEST_F(MakersTest, TheObsoleteModifierMarksItsNodeWhenItRunsAndHandsTheTickOn)
{
    GameNode* doomed = node("doomed");
    auto remove = attach(makeObsoleteModifier(doomed));
    EXPECT_EQ(remove->getClient().get(), doomed);
    // Marking the node takes no time of its own, so the probe gets all 60 ms of the frame.
    remove->atEnd(probe("next", 1000));
    EXPECT_FALSE(doomed->isObsolete());
    frame(60);
    EXPECT_TRUE(doomed->isObsolete());
    EXPECT_EQ(takeLog(), "next:start next:60");
}

TEST_F(MakersTest, TheDelayAndVisibleMakersBindTheirNode)
{
    GameNode* target = node("target");
    auto delay = makeDelayModifier(target, 120);
    EXPECT_EQ(delay->getClient().get(), target);
    EXPECT_EQ(std::dynamic_pointer_cast<ModifierDelay>(delay)->getRemaining(), 120);
    // A negative delay is clamped to 0 instead of being kept.
    EXPECT_EQ(std::dynamic_pointer_cast<ModifierDelay>(makeDelayModifier(target, -5))->getRemaining(), 0);

    auto hide = makeVisibleModifier(target, 0);
    EXPECT_EQ(hide->getClient().get(), target);
    EXPECT_EQ(std::dynamic_pointer_cast<ModifierVisible>(hide)->getMode(), 0);
    attach(delay)->atEnd(hide);
    frame(100);
    EXPECT_TRUE(target->isVisible());
    // The first frame left 20 of the 120 ms. They run out inside this one, and the hiding follows
    // in the same frame.
    frame(100);
    EXPECT_FALSE(target->isVisible());
}

TEST_F(MakersTest, MakersAcceptNoNode)
{
    for (const auto& modifier :
         {makeObsoleteModifier(nullptr), makeDelayModifier(nullptr, 0), makeVisibleModifier(nullptr, 2)})
    {
        attach(modifier);
        EXPECT_EQ(modifier->getClient().get(), nullptr);
    }
    // Without a node the modifiers must still finish. One that waited for a client would stay in
    // the tree.
    frame(10);
    EXPECT_FALSE(tree->hasChildren());
}

class SwitchNode : public GameNode
{
public:
    void setEnabled(bool value)
    {
        enabled = value;
        // Counted apart from the value, since a second call with false would not show in enabled.
        ++calls;
    }
    bool enabled = true;
    int calls = 0;
};

TEST_F(MakersTest, ABoundCallRunsTheMemberOnceWhenReachedAndNeverOnADeadNode)
{
    SmartPtr<SwitchNode> button(new SwitchNode());
    auto wait = attach(std::make_shared<ModifierDelay>(100));
    auto disable = makeBoundCallModifier(button.get(), false, &SwitchNode::setEnabled);
    EXPECT_EQ(disable->getClient().get(), button.get());
    wait->atEnd(disable)->atEnd(probe("next", 1000));
    frame(60);
    EXPECT_EQ(button->calls, 0);
    // 60 + 60 ms passes the 100 ms wait by 20. The call uses none of that, so the probe gets 20.
    frame(60);
    EXPECT_FALSE(button->enabled);
    EXPECT_EQ(button->calls, 1);
    EXPECT_EQ(takeLog(), "next:start next:20");
    disable->finish();
    EXPECT_EQ(button->calls, 1);

    SmartPtr<SwitchNode> doomed(new SwitchNode());
    auto late = attach(makeBoundCallModifier(doomed.get(), false, &SwitchNode::setEnabled));
    // Drops the last reference to the node, while late keeps the modifier itself alive for the
    // checks below.
    doomed.reset();
    EXPECT_TRUE(late->isRemoved());
    // Finished anyway, it must not reach the dead node.
    late->finish();
    EXPECT_TRUE(late->isDoneBitSet());
}

class RecordingHitMask : public iHitMask
{
public:
    int hitTest(const Point_t<float>& point) override
    {
        ++tests;
        // Only x counts: below 0 is a miss, 0 up to but not including 10 a hit, the rest
        // undecided. The points at 5, -1 and 50 reach the three answers.
        return point.x < 0 ? MISS : point.x < 10 ? HIT : UNDECIDED;
    }
    std::shared_ptr<ImageFrame> getImageFrame() override { return nullptr; }
    int tests = 0;
};

TEST(HitMaskTest, IsHitOnlyForAHitAndANewMaskStartsAtFrameZero)
{
    RecordingHitMask hitMask;
    EXPECT_TRUE(hitMask.isHit(Point_t<float>(5, 5)));
    EXPECT_FALSE(hitMask.isHit(Point_t<float>(-1, 5)));
    EXPECT_FALSE(hitMask.isHit(Point_t<float>(50, 5))) << "undecided is no hit";
    EXPECT_EQ(hitMask.tests, 3);

    // The face only holds the mask; a stand-in address that nothing deletes will do.
    int standIn = 0;
    std::shared_ptr<Mask> mask(reinterpret_cast<Mask*>(&standIn), [](Mask*) {});
    hitMask.setMask(mask);
    EXPECT_EQ(hitMask.getMask(), mask);
    EXPECT_EQ(hitMask.getFrame(), 0);
}

} // namespace
} // namespace KindTesting
