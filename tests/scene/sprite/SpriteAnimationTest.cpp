// The sprite's animation description keys: which modifiers they make, with which duration for the
// tree, and what the sprite shows frame by frame once they run.
#include "tests/scene/sprite/SpriteTestSupport.h"

#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierColor.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/ModifierLocationPolygonicPath.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/modifiers/kinds/ModifierSkew.h"

namespace SpriteTesting
{
namespace
{

// Descriptions give angles in degrees while getRotation returns radians, so expected values are
// multiplied by this: 90 degrees becomes about 1.5708.
constexpr float kRadiansPerDegree = 0.017453292f;

// A test describes keys to the one target sprite, checks the class and settings of the modifier
// that comes back, then steps time with frame(milliseconds) and reads the sprite. describe returns
// the last modifier added, or null when the description added none. Tests that describe the same
// target again call beginSequence first, so that one description does not wait behind another.
class SpriteAnimationTest : public SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        beginSequence();
        // Six frames give the indexes 0 to 5, which is why a frame range without an end is
        // expected to stop at 5.
        target = newSprite(10, 20, makeImage(6, 8, 8));
    }

    // The duration the description hands the tree, as a simultaneous block sees it.
    int blockLength(const std::string& description, int durationMs)
    {
        // The block is opened before the description is read, and its longest duration is taken
        // while it is still open. With a path of 1000 ms beside a fade of 500 ms the result is
        // 1000.
        beginSequence();
        tree->beginSimultaneousAnimation();
        describe(target, description, durationMs);
        const int longest = tree->getLongest();
        tree->endSimultaneousAnimation(target);
        return longest;
    }

    // Set anew by SetUp for each test. It is a plain pointer; the sprite is kept alive by the
    // fixture's node list.
    Sprite* target = nullptr;
};

TEST_F(SpriteAnimationTest, AlphaFadesOverTheDuration)
{
    // The cast gives null for any other kind of modifier, so the assertion checks the class as
    // well. The fade runs from the sprite's alpha of 1 to 0: after 50 of 100 ms it stands at 0.5.
    auto fade = std::dynamic_pointer_cast<ModifierAlpha>(describe(target, "{alpha = 0}", 100));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getClient().get(), target);
    frame(50);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.5f);
    frame(50);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.0f);
}

TEST_F(SpriteAnimationTest, ColourAtOnceSetsAlphaOnlyWhenTheValueCarriesIt)
{
    // A list is read as alpha, red, green, blue, so {1, 0, 0, 0} is opaque black, whereas the
    // expected Color takes alpha last. A name leaves the alpha at 0.5. In a keyed table "a" sets
    // the alpha but "alpha" does not, and parts that are not named keep their 0.5. A number
    // carries its alpha in the top byte, and true changes nothing.
    struct Case
    {
        const char* description;
        Color expected;
    };
    // The sprite starts half transparent and grey.
    const Case cases[] = {
        {"{color = {1, 0, 0, 0}}", Color(0, 0, 0, 1)},
        {"{color = 'red'}", Color(1, 0, 0, 0.5f)},
        {"{color = {alpha = 0.25, red = 1}}", Color(1, 0.5f, 0.5f, 0.5f)},
        {"{color = {a = 0.25, g = 0}}", Color(0.5f, 0, 0.5f, 0.25f)},
        {"{color = 0xFF0000FF}", Color(0, 0, 1, 1)},
        {"{color = true}", Color(0.5f, 0.5f, 0.5f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        beginSequence();
        // The target is shared by the cases, so its colour is put back before each one; otherwise
        // parts a case leaves alone would show the previous case's values.
        target->setColorWithAlpha(Color(0.5f, 0.5f, 0.5f, 0.5f));
        describe(target, c.description, 0);
        // A duration of 0 still needs one frame before the sprite shows the change.
        frame(10);
        EXPECT_FLOAT_EQ(target->getColor().alpha, c.expected.alpha);
        EXPECT_FLOAT_EQ(target->getColor().red, c.expected.red);
        EXPECT_FLOAT_EQ(target->getColor().green, c.expected.green);
        EXPECT_FLOAT_EQ(target->getColor().blue, c.expected.blue);
    }
}

TEST_F(SpriteAnimationTest, ColourOverTimeFadesWithOrWithoutAlpha)
{
    auto fade = std::dynamic_pointer_cast<ModifierColor>(describe(target, "{color = 'blue'}", 100));
    ASSERT_NE(fade, nullptr);
    // A colour name carries no alpha, so the sprite ends blue with the alpha of 1 it had before.
    EXPECT_FALSE(fade->isWithAlpha());
    frame(100);
    EXPECT_EQ(target->getColor(), Color(0, 0, 1, 1));
    beginSequence();
    // The list's first value is an alpha of 0, so this fade takes the alpha along: from 1 to 0, it
    // is 0.5 after 50 of 100 ms.
    fade = std::dynamic_pointer_cast<ModifierColor>(describe(target, "{color = {0, 1, 1, 1}}", 100));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isWithAlpha());
    frame(50);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.5f);
}

TEST_F(SpriteAnimationTest, RotationAtOnceOrOverTime)
{
    // With no duration the key becomes a one-shot function instead of a rotation modifier, and the
    // next frame carries it out.
    EXPECT_NE(std::dynamic_pointer_cast<ModifierFunction>(describe(target, "{rotation = 90}", 0)), nullptr);
    frame(10);
    EXPECT_FLOAT_EQ(target->getRotation(), 90 * kRadiansPerDegree);

    beginSequence();
    target->setRotation(0);
    auto turn = std::dynamic_pointer_cast<ModifierRotation>(describe(target, "{rotation = 90}", 500));
    ASSERT_NE(turn, nullptr);
    EXPECT_FALSE(turn->isContinuous());
    // Half of the 500 ms gives half of the 90 degrees. The comparison allows a small error because
    // the angle is interpolated in floats.
    frame(250);
    EXPECT_NEAR(target->getRotation(), 45 * kRadiansPerDegree, 1e-5f);
    frame(250);
    EXPECT_NEAR(target->getRotation(), 90 * kRadiansPerDegree, 1e-5f);

    beginSequence();
    // A text turns the sprite continuously, and the end angle then holds a direction instead of a
    // target: 1 for 'clockwise', -1 for another text such as 'anything'.
    turn = std::dynamic_pointer_cast<ModifierRotation>(describe(target, "{rotation = 'clockwise'}", 400));
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(turn->isContinuous());
    EXPECT_EQ(turn->getEndAngle(), 1.0f);
    beginSequence();
    turn = std::dynamic_pointer_cast<ModifierRotation>(describe(target, "{rotation = 'anything'}", 400));
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->getEndAngle(), -1.0f);
}

TEST_F(SpriteAnimationTest, RelativeRotationCountsFromTheRotationAtParseOrAtStart)
{
    // Without a duration the target angle is fixed when the description is read: 10 + 20 = 30
    // degrees, although the rotation is set to 0 before the frame runs.
    target->setRotation(10 * kRadiansPerDegree);
    describe(target, "{dRotation = 20}", 0);
    target->setRotation(0);
    frame(10);
    EXPECT_NEAR(target->getRotation(), 30 * kRadiansPerDegree, 1e-5f);

    beginSequence();
    // Over time the start angle is taken when the modifier starts. The sprite stands at 30 degrees
    // when this is read but at 0 when it starts, so it ends at -90 and not at -60.
    describe(target, "{drotation = -90}", 100);
    target->setRotation(0);
    frame(100);
    EXPECT_NEAR(target->getRotation(), -90 * kRadiansPerDegree, 1e-5f);
}

TEST_F(SpriteAnimationTest, ScaleDrivesOnlyTheAxesItNames)
{
    // driveX and driveY tell which axes the modifier writes; x and y are the scales after 100 ms.
    // A key for one axis beats "scale" on that axis, so {scale = 2, scaleX = 5} ends at (5, 2).
    // The keys beginning with r multiply the present scale: 1 × 0.5 = 0.5.
    struct Case
    {
        const char* description;
        bool driveX;
        bool driveY;
        float x;
        float y;
    };
    // From scale (1, 1); y is set to 3 by something else half way.
    const Case cases[] = {
        {"{scaleX = 2}", true, false, 2, 3},  {"{scaley = 4}", false, true, 1, 4},
        {"{scale = 2}", true, true, 2, 2},    {"{scale = 2, scaleX = 5}", true, true, 5, 2},
        {"{rScaleX = 3}", true, false, 3, 3}, {"{rscale = 0.5}", true, true, 0.5f, 0.5f},
        {"{rScaley = 2}", false, true, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        beginSequence();
        target->setScale(1);
        auto scale = std::dynamic_pointer_cast<ModifierScale>(describe(target, c.description, 100));
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->getApplyX(), c.driveX);
        EXPECT_EQ(scale->getApplyY(), c.driveY);
        frame(50);
        // Only an axis the modifier does not drive is changed from outside. If the modifier wrote
        // it all the same, the 3 would be lost by the end of the second half.
        if (!c.driveY)
            target->setScaleY(3);
        frame(50);
        EXPECT_FLOAT_EQ(target->getScaleX(), c.x);
        EXPECT_FLOAT_EQ(target->getScaleY(), c.y);
    }
}

TEST_F(SpriteAnimationTest, SkewToTargets)
{
    // A skew that the description does not name must survive: skewX runs to 1 while y stays at
    // 0.5.
    target->setSkewY(0.5f);
    auto skew = std::dynamic_pointer_cast<ModifierSkew>(describe(target, "{skewX = 1}", 100));
    ASSERT_NE(skew, nullptr);
    EXPECT_FALSE(skew->getApplyY());
    frame(100);
    EXPECT_FLOAT_EQ(target->getSkewX(), 1.0f);
    EXPECT_FLOAT_EQ(target->getSkewY(), 0.5f);
    beginSequence();
    // "skew" sets both axes, and without a duration a single frame of 1 ms is enough.
    describe(target, "{skew = -1}", 0);
    frame(1);
    EXPECT_FLOAT_EQ(target->getSkewX(), -1.0f);
    EXPECT_FLOAT_EQ(target->getSkewY(), -1.0f);
}

TEST_F(SpriteAnimationTest, FrameIsShownOnceTruncated)
{
    // The index is cut off, not rounded: 3.7 shows frame 3, not 4. Until a frame has run the
    // sprite still shows frame 0.
    describe(target, "{frame = 3.7}", 0);
    EXPECT_EQ(target->getFrame(), 0);
    frame(1);
    EXPECT_EQ(target->getFrame(), 3);
}

TEST_F(SpriteAnimationTest, FrameRangePlaysOnceFromTheStartFrame)
{
    // Only the start is given, so the rest comes from defaults: the image's last index 5 as the
    // end, 40 ms for a frame, and one pass.
    auto frames = std::dynamic_pointer_cast<ModifierFrame>(describe(target, "{startFrame = 2}", 0));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->getStartFrame(), 2);
    EXPECT_EQ(frames->getEndFrame(), 5);
    EXPECT_EQ(frames->getFrameTime(), 40);
    EXPECT_EQ(frames->getLoopCount(), 1);
    std::vector<int> seen;
    // The first 40 ms already step on from the start frame, so 3 is seen first and 2 is never
    // recorded. After 4 and 5 the range is played out, and the sprite stays on 5 with the modifier
    // marked done.
    for (int i = 0; i < 6; ++i)
    {
        frame(40);
        seen.push_back(target->getFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 5, 5, 5}));
    EXPECT_TRUE(frames->isDoneBitSet());
}

TEST_F(SpriteAnimationTest, FrameRangeKeys)
{
    // A loop count of -1 means for ever. "loop" wins over "loops" when both are given, and
    // direction or type names that are not known fall back to forward and no ping-pong.
    struct Case
    {
        const char* description;
        int start;
        int end;
        int frameTime;
        int loops;
        int direction;
        bool pingPong;
    };
    const Case cases[] = {
        {"{startframe = 1, endFrame = 3, frameTime = 10}", 1, 3, 10, 1, ModifierFrame::Forward, false},
        {"{startFrame = 0, loop = 'forever'}", 0, 5, 40, -1, ModifierFrame::Forward, false},
        {"{startFrame = 0, loop = 'infinite'}", 0, 5, 40, -1, ModifierFrame::Forward, false},
        {"{startFrame = 0, loop = 3}", 0, 5, 40, 3, ModifierFrame::Forward, false},
        {"{startFrame = 0, loops = 2, loop = 'forever'}", 0, 5, 40, -1, ModifierFrame::Forward, false},
        {"{startFrame = 5, endframe = 0, direction = 'backward', type = 'pingpong'}", 5, 0, 40, 1,
         ModifierFrame::Backward, true},
        {"{startFrame = 2, direction = 'up', type = 'bounce'}", 2, 5, 40, 1, ModifierFrame::Forward, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        beginSequence();
        // No frame is run here: the cases compare the settings the modifier was made with, not
        // what the sprite shows.
        auto frames = std::dynamic_pointer_cast<ModifierFrame>(describe(target, c.description, 0));
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(frames->getStartFrame(), c.start);
        EXPECT_EQ(frames->getEndFrame(), c.end);
        EXPECT_EQ(frames->getFrameTime(), c.frameTime);
        EXPECT_EQ(frames->getLoopCount(), c.loops);
        EXPECT_EQ(frames->getFrameDirection(), c.direction);
        EXPECT_EQ(frames->isPingPong(), c.pingPong);
    }
    // Without an image the range ends at 0; without "startFrame" nothing is read.
    target->setImage(nullptr);
    beginSequence();
    auto frames = std::dynamic_pointer_cast<ModifierFrame>(describe(target, "{startFrame = 0}", 0));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->getEndFrame(), 0);
    beginSequence();
    EXPECT_EQ(describe(target, "{endFrame = 3, frameTime = 10}", 0), nullptr);
}

TEST_F(SpriteAnimationTest, BlinkHandsTheTreeTheLengthOfItsCycles)
{
    // A counted blink lasts as long as its cycles, whatever duration the description has: (100 +
    // 200 + 50) × 3 = 1050 ms, not 500.
    EXPECT_EQ(blockLength("{blink = {1, 0, 100, 200, 50, loops = 3}}", 500), 1050);
    // Without a count it blinks for ever, for the description's duration.
    EXPECT_EQ(blockLength("{blink = {startAlpha = 1, endAlpha = 0.5, fadeIn = 100}}", 500), 500);
    // The hold after fading out counts in every cycle too.
    EXPECT_EQ(blockLength("{blink = {fadeIn = 10, fadeOut = 10, fadedIn = 10, fadedOut = 20, loops = 2}}", 0),
              100);

    beginSequence();
    // The last of the seven values in the list is the number of cycles. The first phase takes 100
    // ms from alpha 1 to 0, so 50 ms later the alpha is 0.5.
    auto blink =
        std::dynamic_pointer_cast<ModifierBlink>(describe(target, "{blink = {1, 0, 100, 0, 0, 0, 1}}", 0));
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->getCycleLimit(), 1);
    frame(50);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.5f);
}

TEST_F(SpriteAnimationTest, NodeKeysKeepTheirOwnDurationBesideTheSpritesKeys)
{
    // The path takes 500 ms for each of its two loops, and the block reports the longer of path
    // and fade, which is 1000.
    EXPECT_EQ(blockLength("{path = {{0, 0}, {10, 0}}, pathLoops = 2, alpha = 0}", 500), 1000);
    beginSequence();
    auto fade = std::dynamic_pointer_cast<ModifierAlpha>(
        describe(target, "{path = {{0, 0}, {10, 0}}, pathLoops = 2, alpha = 0}", 500));
    // The fade comes back from describe because it is added after the path. Its own duration must
    // stay 500 and not take on the path's 1000.
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getDuration(), 500);
    EXPECT_EQ(blockLength("{alpha = 0}", 500), 500);
}

TEST_F(SpriteAnimationTest, EveryKeyInOneDescriptionInItsFixedOrder)
{
    // The table lists the keys in nearly the reverse of the expected order, so the result cannot
    // come from the order of writing. Ten keys make ten modifiers; "frame" stays a one-shot
    // function even with a duration of 100, and the blink comes last and is the one returned.
    tree->beginSimultaneousAnimation();
    std::shared_ptr<Modifier> last =
        describe(target,
                 "{blink = {}, frame = 1, skew = 1, rScale = 2, scale = 2, dRotation = 5, rotation = 5, "
                 "color = 'red', alpha = 1, x = 4}",
                 100);
    EXPECT_NE(std::dynamic_pointer_cast<ModifierBlink>(last), nullptr);
    const std::string classes = anchorContents();
    EXPECT_EQ(classes, "ModifierLocationLine ModifierAlpha ModifierColor ModifierRotation ModifierRotation "
                       "ModifierScale ModifierScale ModifierSkew ModifierFunction ModifierBlink");
}

TEST_F(SpriteAnimationTest, KeysOfTheWrongTypeAddNothing)
{
    // Nothing is converted between types: even the text '2' does not count as a scale. Null shows
    // that none of the keys added a modifier.
    EXPECT_EQ(describe(target,
                       "{alpha = 'half', rotation = true, scale = '2', frame = 'one', blink = 1, "
                       "startFrame = 'first', color = false}",
                       100),
              nullptr);
}

TEST_F(SpriteAnimationTest, OneShotCallsSkipASpriteThatIsGone)
{
    // This sprite is not made with newSprite, so the fixture's node list does not hold it and it
    // can end before the frame runs.
    auto* doomed = new Sprite(0, 0, 5, 5);
    SmartPtr<GameNode> holder(doomed);
    describe(doomed, "{rotation = 45, frame = 2, color = 'red'}", 0);
    // The sprite goes while its one-shot calls are still waiting. The next frame must pass over
    // them, since running one would touch a freed sprite.
    holder.reset();
    frame(10);
    // There is no value left to compare: the test passes by getting through the frame.
    SUCCEED();
}

} // namespace
} // namespace SpriteTesting
