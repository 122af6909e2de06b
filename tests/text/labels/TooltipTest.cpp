// The tooltip task: the delay before the label shows, how long it stays, where it is placed, and
// what hides it.
#include "engine/text/labels/Tooltip.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/text/labels/ToolTipLabel.h"
#include "tests/text/labels/LabelTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace Tovan2;

// Each test starts with a 400 by 300 root holding one 50 by 50 sprite at (10, 10) whose tip reads
// "hint". A test then only sends mouse positions and passes time, and reads the outcome from the
// label, so no real clock is involved.
class TooltipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = SmartPtr<Sprite>(new Sprite(0, 0, 400, 300));
        target = new Sprite(10, 10, 50, 50);
        root->addChild(target);
        target->setTooltip("hint");
        label = new ToolTipLabel();
        label->setFont(labeltest::monoFont());
        tooltip = std::make_unique<Tooltip>(root.get());
        tooltip->setViewSize(400, 300);
        tooltip->setLabel(label);
        tooltip->start();
    }

    void moveTo(float x, float y)
    {
        MouseMessageData data(PointF(x, y), 0, false);
        tooltip->onMouseMove(&data);
    }

    // Updates in frames of 100 ms until ms have passed.
    void run(int ms)
    {
        // Time passes in whole frames: a number that is not a multiple of 100 is rounded up, so
        // 150 would run two frames.
        for (int t = 0; t < ms; t += 100)
            tooltip->update(100);
    }

    SmartPtr<Sprite> root;
    Sprite* target = nullptr;
    ToolTipLabel* label = nullptr;
    std::unique_ptr<Tooltip> tooltip;
};

TEST_F(TooltipTest, ShowsAfterTheDelayBelowTheMouseThenGoes)
{
    // The countdown starts in the first frame over the sprite.
    moveTo(20, 20);
    // These ten frames are one too few: the first only starts the countdown, so the text is
    // already set while the label is still hidden, and the eleventh frame shows it.
    run(1000);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getText().str(), "hint");
    run(100);
    EXPECT_TRUE(label->isVisible());
    EXPECT_FLOAT_EQ(label->getX(), 20.0f);
    // The label stands 24 below the mouse: 20 + 24 = 44.
    EXPECT_FLOAT_EQ(label->getY(), 44.0f);
    run(9900);
    EXPECT_TRUE(label->isVisible());
    run(200);
    EXPECT_FALSE(label->isVisible());
}

TEST_F(TooltipTest, LeavingTheSpriteHidesAtOnce)
{
    moveTo(20, 20);
    run(1100);
    EXPECT_TRUE(label->isVisible());
    moveTo(200, 200);
    run(100);
    EXPECT_FALSE(label->isVisible());
}

TEST_F(TooltipTest, NearTheCornerTheLabelStaysInside)
{
    target->setLocation(340, 250);
    moveTo(380, 290);
    run(1100);
    ASSERT_TRUE(label->isVisible());
    // The placement counts 3 more than the label's own size each way. Below the mouse would be 290
    // + 24 = 314, past the view's height of 300, so the label is pushed up to end at 300, and it
    // moves to the left of the mouse with a gap of 2.
    const float w = label->getWidth() + 3, h = label->getHeight() + 3;
    EXPECT_FLOAT_EQ(label->getX(), 380 - w - 2);
    EXPECT_FLOAT_EQ(label->getY(), 300 - h);
}

TEST_F(TooltipTest, AnInvisibleParentOrADialogAboveHidesTheTip)
{
    moveTo(20, 20);
    target->setVisible(false);
    run(1000);
    EXPECT_FALSE(label->isVisible());
    target->setVisible(true);
    Sprite* dialog = new Sprite(300, 200, 10, 10);
    root->addChild(dialog);
    // The dialog at (300, 200) does not lie under the mouse at (20, 20). That it stands in the
    // tree above the sprite is enough to hold the tip back for the 1100 ms that otherwise show it.
    tooltip->setDialogTest([dialog](const GameNode& node) { return &node == dialog; });
    run(1100);
    EXPECT_FALSE(label->isVisible());
}

TEST_F(TooltipTest, ARootThatIsGoneLeavesTheLabelHidden)
{
    moveTo(20, 20);
    run(1100);
    // This reference keeps the label alive for the last check, whatever else is released along
    // with the root.
    SmartPtr<Sprite> keep(label);
    root = nullptr;
    run(100);
    EXPECT_FALSE(label->isVisible());
}

} // namespace
