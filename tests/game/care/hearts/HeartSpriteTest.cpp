// One heart: its four looks and the fill overlay, the fill draining from the top, the warning's
// endless frames and their reset, and the heart made by class name.
#include "engine/render/clip/Fans.h"
#include "tests/game/care/hearts/HeartsTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Puts one heart through its looks by number and reads back the image, the frame, the overlay's
// place in the child list and its clip. Apart from the test that builds the heart from a Lua class
// name, each test gets its heart from heart(), which hangs it in the fixture's game layer. The
// overlay is made with the heart but attached only by the first current look, so many checks
// depend on which looks came before. Time passes only through step(), which keeps the animation
// frames predictable.
class HeartSpriteTest : public HeartsTest
{
protected:
    HeartSprite* heart()
    {
        HeartSprite* made = keep(new HeartSprite(10.0f, 20.0f));
        gameLayer->addChild(made);
        return made;
    }

    // Walks the direct children and compares pointers, so 0 means the overlay is not attached and
    // 1 that it hangs directly under the heart.
    static int overlayChildren(const HeartSprite& made)
    {
        int count = 0;
        for (Tovan2::GameNode* child = made.firstChild(); child; child = child->getSibling())
            count += child == made.getOverlay() ? 1 : 0;
        return count;
    }
};

TEST_F(HeartSpriteTest, ANewHeartIsEmptyAndItsOverlayIsNoChildYet)
{
    HeartSprite* made = heart();
    EXPECT_EQ(made->getLook(), HeartSprite::LOOK_EMPTY);
    EXPECT_EQ(made->getBaseAnimation(), HeartSprite::HEARTS_IMAGE);
    EXPECT_EQ(made->getFrame(), 0);
    EXPECT_EQ(made->getDefaultSection(), HeartSprite::SECTION);
    EXPECT_EQ(made->getAnchor().type, Tovan2::AnchorPoint::Center);
    // The overlay can be asked for before any look is set; it just has no parent until the current
    // look attaches it.
    EXPECT_EQ(made->getOverlay()->getParent(), nullptr);
}

TEST_F(HeartSpriteTest, EachLookShowsItsImageFrameAndOverlay)
{
    struct Case
    {
        // Applied in order to the same heart; only the state after the last one is checked.
        std::vector<int> looks;
        const char* image;
        int frame;
        int overlayChildren;
        bool overlayShown;
    } cases[] = {
        {{0}, "HEALTH_HEARTS_BIG", 0, 1, true},
        {{0, 0}, "HEALTH_HEARTS_BIG", 0, 1, true},
        {{1}, "HEALTH_HEARTS", 0, 0, false},
        {{2}, "HEALTH_HEARTS", 1, 0, false},
        {{3}, "HEALTH_HEARTS", 3, 0, false},
        // Once current, the overlay stays a child, hidden under the other looks.
        {{0, 2}, "HEALTH_HEARTS", 1, 1, false},
        {{0, 3, 0}, "HEALTH_HEARTS_BIG", 0, 1, true},
        // Numbers outside the list change nothing.
        {{2, 4}, "HEALTH_HEARTS", 1, 0, false},
        {{0, -1}, "HEALTH_HEARTS_BIG", 0, 1, true},
    };
    for (const Case& c : cases)
    {
        // A fresh heart per case: an attached overlay stays attached, so a reused heart would
        // count 1 where the case expects 0.
        HeartSprite* made = heart();
        std::string trace;
        for (int look : c.looks)
        {
            made->setImage(look);
            trace += std::to_string(look) + " ";
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(made->getBaseAnimation(), c.image);
        EXPECT_EQ(made->getFrame(), c.frame);
        EXPECT_EQ(overlayChildren(*made), c.overlayChildren);
        // An overlay that was never attached is not drawn, so its visible flag matters only once
        // it is a child.
        if (c.overlayChildren > 0)
        {
            EXPECT_EQ(made->getOverlay()->isVisible(), c.overlayShown);
        }
    }
}

TEST_F(HeartSpriteTest, TheCurrentLookShowsTheFillOverlayWhole)
{
    HeartSprite* made = heart();
    made->setImage(HeartSprite::LOOK_CURRENT);
    Tovan2::Sprite* overlay = made->getOverlay();
    ASSERT_NE(overlay->getImage(), nullptr);
    EXPECT_FLOAT_EQ(overlay->getWidth(), HEART_SIZE);
    // The row image's frame 2 is the one no base look uses: empty, full and golden show 0, 1 and
    // 3.
    EXPECT_EQ(overlay->getFrame(), 2);
    EXPECT_EQ(overlay->getAnchor().type, Tovan2::AnchorPoint::Center);
    // No clip at all: the first current look draws its overlay, drained or not by its owner.
    EXPECT_EQ(overlay->getClipRegion(), nullptr);
}

TEST_F(HeartSpriteTest, TheFillSinksFromTheTopAndAFreshCurrentLookRefillsIt)
{
    struct Case
    {
        float fraction;
        float top;    // from the overlay's top edge
        float height; // of the part still shown, negative when the fraction is past 1
    } cases[] = {
        {0.0f, 0.0f, 16.0f},
        {0.25f, 4.0f, 12.0f},
        {0.5f, 8.0f, 8.0f},
        {1.0f, 16.0f, 0.0f},
        // Not clamped: past the ends the rectangle reaches beyond the overlay.
        {1.5f, 24.0f, -8.0f},
        {-0.5f, -8.0f, 24.0f},
    };
    // One heart serves all the fractions, so every call must work out the clip from its own
    // fraction and not from the clip left by the previous one.
    HeartSprite* made = heart();
    made->setImage(HeartSprite::LOOK_CURRENT);
    Tovan2::Sprite* overlay = made->getOverlay();
    // The overlay is anchored at its centre, so its own coordinates run from -8 to 8 and its top
    // edge lies at -half.
    const float half = HEART_SIZE / 2.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fraction);
        made->setFillFraction(c.fraction);
        ASSERT_NE(overlay->getClipRegion(), nullptr);
        const Tovan2::Rectangle_t<float>* clip = overlay->getClipRegion()->getRect();
        ASSERT_NE(clip, nullptr);
        // A negative height is turned into a positive one that starts higher up. For 1.5 the top
        // is 24 and the height -8, so the clip starts at min(24, 16) = 16, which gives y = 8 and
        // height 8.
        const float top = std::min(c.top, c.top + c.height);
        EXPECT_FLOAT_EQ(clip->x, -half);
        EXPECT_FLOAT_EQ(clip->width, HEART_SIZE);
        EXPECT_FLOAT_EQ(clip->y, -half + top);
        EXPECT_FLOAT_EQ(clip->height, std::abs(c.height));
    }
    // Setting the current look again drops the clip even though the look does not change, so an
    // owner that wants a drained heart must set the fraction after the look.
    made->setImage(HeartSprite::LOOK_CURRENT);
    EXPECT_EQ(overlay->getClipRegion(), nullptr);
}

TEST_F(HeartSpriteTest, TheWarningCyclesTheBigHeartsFramesUntilReset)
{
    HeartSprite* made = heart();
    made->setImage(HeartSprite::LOOK_CURRENT);
    made->animateWarning();
    std::vector<int> frames;
    // Two full rounds, so that the step from the last frame back to the first is seen as well.
    for (int i = 0; i < 2 * BIG_HEART_FRAMES; ++i)
    {
        step(HeartSprite::WARNING_FRAME_TIME);
        frames.push_back(made->getFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 0, 1, 0})) << "endless, one frame every 200 ms";
    made->resetDisplay();
    // The last warning step left frame 0, so the 1 comes from the reset itself.
    EXPECT_EQ(made->getFrame(), 1);
    step(HeartSprite::WARNING_FRAME_TIME);
    step(HeartSprite::WARNING_FRAME_TIME);
    EXPECT_EQ(made->getFrame(), 1) << "the warning has stopped";
    EXPECT_TRUE(made->isVisible());
}

TEST_F(HeartSpriteTest, ItsOwnTimeNeverTurnsItsFrames)
{
    HeartSprite* made = heart();
    made->setImage(HeartSprite::LOOK_CURRENT);
    // One second is five warning steps, an odd number over two frames, so a heart cycling at that
    // pace would end on frame 1.
    for (int i = 0; i < 10; ++i)
        step(100);
    EXPECT_EQ(made->getFrame(), 0);
}

TEST_F(HeartSpriteTest, TheRegistryMakesAnEmptyHeartAtTheOrigin)
{
    // The table gives no position, so the factory's own defaults are what is checked.
    HeartSprite* made = create<HeartSprite>("{class = 'HeartSprite'}");
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->getX(), 0.0f);
    EXPECT_FLOAT_EQ(made->getY(), 0.0f);
    EXPECT_EQ(made->getLook(), HeartSprite::LOOK_EMPTY);
    EXPECT_TRUE(
        truth("getClass('HeartSprite') ~= nil and getClass('HeartSprite').__base == getClass('SpriteExt')"))
        << lastOutput;
}

} // namespace
} // namespace gametest
