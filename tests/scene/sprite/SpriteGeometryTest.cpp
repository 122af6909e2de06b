// The sprite's image and frame handling, size, anchor and pivot rules, point transforms, hit test,
// bounds, clip rectangle, tooltip, copies and reset.
#include "tests/scene/sprite/SpriteTestSupport.h"

#include "engine/render/clip/Fans.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"

#include <cmath>

namespace SpriteTesting
{
namespace
{

// Half of pi in radians. At this angle the sides of a sprite's box swap, which gives round numbers
// to compare with.
constexpr float kQuarterTurn = 1.5707964f;

// Makes a point that names an alignment and leaves its offsets to be worked out from the sprite's
// size. roundDown decides about halves: the centre of a side of 5 is 2 with it and 2.5 without.
AnchorPoint aligned(int type, bool roundDown = true)
{
    AnchorPoint point;
    point.type = type;
    point.roundDown = roundDown;
    return point;
}

// The plain matrix stands for a parent that changes nothing, so for a sprite without a parent the
// result is in screen coordinates.
BoundingBox screenBounds(Sprite& sprite)
{
    return sprite.getBounds(Matrix3x3());
}

// The boxes have gone through float sines, cosines and products, so corners that should be equal
// can differ slightly; 0.001 is allowed.
void expectSameBox(const BoundingBox& a, const BoundingBox& b)
{
    EXPECT_NEAR(a.minX, b.minX, 1e-3f);
    EXPECT_NEAR(a.minY, b.minY, 1e-3f);
    EXPECT_NEAR(a.maxX, b.maxX, 1e-3f);
    EXPECT_NEAR(a.maxY, b.maxY, 1e-3f);
}

using SpriteGeometryTest = SpriteTest;

TEST_F(SpriteGeometryTest, SetSizeEmptiesTheQuadOnlyWhenBothSidesAreTiny)
{
    Sprite* sprite = sizedSprite(0, 0, 40, 30);
    // Both sides are at 0.001, which counts as empty and gives exactly 0.
    sprite->setSize(0.001f, 0.001f);
    EXPECT_EQ(sprite->getWidth(), 0.0f);
    EXPECT_EQ(sprite->getHeight(), 0.0f);
    // One side above the limit is enough to keep the size as given, even with the other at 0.
    sprite->setSize(0.002f, 0.0f);
    EXPECT_FLOAT_EQ(sprite->getWidth(), 0.002f);
    EXPECT_EQ(sprite->getHeight(), 0.0f);
    sprite->setWidth(12);
    sprite->setHeight(7);
    EXPECT_EQ(sprite->getRect(), Rectangle_t<float>(0, 0, 12, 7));
}

TEST_F(SpriteGeometryTest, ImageChangeShowsTheFirstFrameAtIndexZero)
{
    // The image's frames are compared by pointer, so the sprite must show the image's own frame
    // and not a copy.
    std::shared_ptr<Image> three = makeImage(3, 10, 20);
    Sprite* sprite = newSprite(5, 6, three);
    EXPECT_EQ(sprite->getImageFrame(), three->getFrame(0));
    EXPECT_EQ(sprite->getRect(), Rectangle_t<float>(5, 6, 10, 20));
    sprite->setFrame(2);
    EXPECT_EQ(sprite->getImageFrame(), three->getFrame(2));
    // The image already held: nothing, the index included.
    sprite->setImage(three);
    EXPECT_EQ(sprite->getFrame(), 2);
    std::shared_ptr<Image> other = makeImage(2, 8, 8);
    // Unlike setting the same image again, another image starts over at index 0, and the quad
    // takes its size of 8.
    sprite->setImage(other);
    EXPECT_EQ(sprite->getFrame(), 0);
    EXPECT_EQ(sprite->getImageFrame(), other->getFrame(0));
    EXPECT_EQ(sprite->getWidth(), 8.0f);
    // Taking the image away empties the quad but leaves the frame count at 1, not 0.
    sprite->setImage(nullptr);
    EXPECT_EQ(sprite->getImageFrame(), nullptr);
    EXPECT_EQ(sprite->getWidth(), 0.0f);
    EXPECT_EQ(sprite->getFrameCount(), 1);
}

TEST_F(SpriteGeometryTest, FramePastTheCountIsStoredAndShowsNothing)
{
    std::shared_ptr<Image> three = makeImage(3, 10, 20);
    Sprite* sprite = newSprite(0, 0, three);
    // With automatic sizing off the frame changes below touch the index and the frame shown, not
    // the size.
    sprite->setAutoSize(false);
    // Valid indexes are 0 to 2. The 5 is neither clamped nor refused: it is kept as the index,
    // with no frame to show.
    sprite->setFrame(5);
    EXPECT_EQ(sprite->getFrame(), 5);
    EXPECT_EQ(sprite->getImageFrame(), nullptr);
    sprite->setFrame(5);
    EXPECT_EQ(sprite->getFrame(), 5);
    // A negative index shows nothing either, and a valid one afterwards brings the picture back.
    sprite->setFrame(-1);
    EXPECT_EQ(sprite->getImageFrame(), nullptr);
    sprite->setFrame(1);
    EXPECT_EQ(sprite->getImageFrame(), three->getFrame(1));
    // Without an image only the index changes.
    Sprite* bare = newSprite();
    bare->setFrame(4);
    EXPECT_EQ(bare->getFrame(), 4);
    EXPECT_EQ(bare->getImageFrame(), nullptr);
}

TEST_F(SpriteGeometryTest, AutoSizeDecidesWhetherFramesResizeTheQuad)
{
    // Two frames of different sizes, so a change of frame shows in the rectangle whether the quad
    // follows it.
    std::vector<std::shared_ptr<ImageFrame>> frames = {
        std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, 10, 20), nullptr),
        std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, 30, 5), nullptr)};
    auto image = std::make_shared<Image>(frames);
    Sprite* sprite = newSprite(0, 0, image);
    sprite->setFrame(1);
    EXPECT_EQ(sprite->getRect(), Rectangle_t<float>(0, 0, 30, 5));
    // From here the quad keeps the 30 × 5 of the last frame, both for another frame of 10 × 20 and
    // for a whole new image of 64 × 64.
    sprite->setAutoSize(false);
    sprite->setFrame(0);
    EXPECT_EQ(sprite->getRect(), Rectangle_t<float>(0, 0, 30, 5));
    sprite->setImage(makeImage(1, 64, 64));
    EXPECT_EQ(sprite->getRect(), Rectangle_t<float>(0, 0, 30, 5));
}

TEST_F(SpriteGeometryTest, TrimmedFramePlacesTheAnchorInTheUntrimmedPicture)
{
    Sprite* sprite = newSprite();
    // The anchor is set while the sprite has no size; it must be placed again once the image
    // brings one.
    sprite->setAnchor(AnchorPoint::Center);
    sprite->setImage(makeImage(1, 10, 20, Point_t<float>(3, 4)));
    EXPECT_EQ(sprite->getRect(), Rectangle_t<float>(0, 0, 10, 20));
    // The frame's offset counts too: 3 + 10 / 2 = 8 across and 4 + 20 / 2 = 14 down, while the
    // rectangle above leaves the offset out.
    EXPECT_EQ(sprite->getAnchor().x, 8.0f);
    EXPECT_EQ(sprite->getAnchor().y, 14.0f);
    // The pivot follows the linked anchor.
    EXPECT_EQ(sprite->getPivot().x, 8.0f);
    EXPECT_EQ(sprite->getPivot().y, 14.0f);
}

TEST_F(SpriteGeometryTest, AlignedPointsRoundDownUnlessToldNot)
{
    // Half of 5 is 2.5, which is rounded down to 2 here and kept for the second sprite.
    Sprite* sprite = sizedSprite(0, 0, 5, 5);
    sprite->setAnchor(aligned(AnchorPoint::Center));
    EXPECT_EQ(sprite->getAnchor().x, 2.0f);
    EXPECT_EQ(sprite->getAnchor().y, 2.0f);
    Sprite* exact = sizedSprite(0, 0, 5, 5);
    exact->setAnchor(aligned(AnchorPoint::Center, false));
    EXPECT_EQ(exact->getAnchor().x, 2.5f);
    EXPECT_EQ(exact->getAnchor().y, 2.5f);
    // Every later size change places the points again, the pivot too.
    exact->setSize(9, 3);
    EXPECT_EQ(exact->getAnchor().x, 4.5f);
    EXPECT_EQ(exact->getAnchor().y, 1.5f);
    EXPECT_EQ(exact->getPivot().x, 4.5f);
    // The same size with rounding: 9 / 2 gives 4 and 3 / 2 gives 1, against 4.5 and 1.5 above.
    sprite->setSize(9, 3);
    EXPECT_EQ(sprite->getAnchor().x, 4.0f);
    EXPECT_EQ(sprite->getAnchor().y, 1.0f);
}

TEST_F(SpriteGeometryTest, AnyPivotSettingBreaksTheLink)
{
    Sprite* sprite = sizedSprite(0, 0, 100, 50);
    // Even the top left corner, where the pivot already was, breaks the link. The anchor's move to
    // x = 100 then leaves the pivot at 0.
    sprite->setPivot(AnchorPoint::TopLeft);
    EXPECT_FALSE(sprite->getLinkPivot());
    sprite->setAnchor(AnchorPoint::BottomRight);
    EXPECT_EQ(sprite->getAnchor().x, 100.0f);
    EXPECT_EQ(sprite->getPivot().x, 0.0f);
    // The middle of the lower edge of 100 × 50, which is (50, 50).
    sprite->setPivot(aligned(AnchorPoint::Bottom));
    EXPECT_EQ(sprite->getPivot().x, 50.0f);
    EXPECT_EQ(sprite->getPivot().y, 50.0f);
    // The absolute forms are the settings' own.
    sprite->setAnchor(3.0f, 4.0f);
    EXPECT_EQ(sprite->getAnchor().type, AnchorPoint::Absolute);
    EXPECT_EQ(sprite->getPivot().x, 50.0f);
}

TEST_F(SpriteGeometryTest, RelocateAnchorKeepsThePictureInPlace)
{
    Sprite* sprite = sizedSprite(10, 10, 100, 50);
    const BoundingBox before = screenBounds(*sprite);
    // The new anchor lies (50, 25) inside the quad, so the position must move from (10, 10) to
    // (60, 35) for the picture to stay; the left edge is then 60 - 50 = 10 again.
    sprite->relocateAnchor(AnchorPoint::Center);
    EXPECT_EQ(sprite->getX(), 60.0f);
    EXPECT_EQ(sprite->getY(), 35.0f);
    EXPECT_EQ(sprite->getLeft(), 10.0f);
    EXPECT_EQ(sprite->getTop(), 10.0f);
    expectSameBox(screenBounds(*sprite), before);
    // Starting from the centre, the corner is another (50, 25) away, which gives (110, 60).
    sprite->relocateAnchor(aligned(AnchorPoint::BottomRight));
    EXPECT_EQ(sprite->getX(), 110.0f);
    EXPECT_EQ(sprite->getY(), 60.0f);
    expectSameBox(screenBounds(*sprite), before);
}

TEST_F(SpriteGeometryTest, RelocateAnchorWithChildrenKeepsTheChildrenInPlace)
{
    Sprite* parent = sizedSprite(10, 10, 100, 50);
    // Placed away from the parent's origin, so that both the child's own position and the parent's
    // move enter the result.
    auto* child = new Sprite(5, 7, 4, 4);
    parent->addChild(child);
    const Point_t<float> before = child->localToGlobal(0, 0);
    // The parent's position moves by (50, 25). Children are placed from that position, so each
    // must go back by as much: 5 - 50 = -45 and 7 - 25 = -18.
    parent->relocateAnchorWithChildren(aligned(AnchorPoint::Center));
    EXPECT_EQ(child->getX(), -45.0f);
    EXPECT_EQ(child->getY(), -18.0f);
    const Point_t<float> after = child->localToGlobal(0, 0);
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

TEST_F(SpriteGeometryTest, RelocatePivotOfATransformedSpriteKeepsItInPlace)
{
    Sprite* sprite = sizedSprite(30, 40, 20, 10);
    // Rotation, scale and skew all work about the pivot, so moving it would shift the picture
    // unless the position makes up for it.
    sprite->setRotation(0.7f);
    sprite->setScale(1.5f);
    sprite->setSkewX(0.2f);
    const BoundingBox before = screenBounds(*sprite);
    const float x = sprite->getX();
    sprite->relocatePivot(AnchorPoint::BottomRight);
    EXPECT_EQ(sprite->getPivot().x, 20.0f);
    // The position has to change here. Had the pivot been moved without any correction, x would
    // still be the same and the box would differ.
    EXPECT_NE(sprite->getX(), x);
    expectSameBox(screenBounds(*sprite), before);
    // Untransformed, the pivot plays no part and nothing moves.
    Sprite* plain = sizedSprite(30, 40, 20, 10);
    plain->relocatePivot(aligned(AnchorPoint::Center));
    EXPECT_EQ(plain->getX(), 30.0f);
    EXPECT_EQ(plain->getY(), 40.0f);
}

TEST_F(SpriteGeometryTest, PointsConvertThroughAnchorAndFlips)
{
    // Each case converts a screen point to the sprite's own coordinates and back again. An anchor
    // adds its offset and a flip mirrors within the quad.
    struct Case
    {
        const char* name;
        int anchor;
        bool flipX;
        bool flipY;
        Point_t<float> screen;
        Point_t<float> local;
    };
    // A 40 × 20 sprite at (100, 50).
    const Case cases[] = {
        {"plain", AnchorPoint::TopLeft, false, false, {102, 53}, {2, 3}},
        {"flip x", AnchorPoint::TopLeft, true, false, {102, 53}, {38, 3}},
        {"flip y", AnchorPoint::TopLeft, false, true, {102, 53}, {2, 17}},
        {"flip both", AnchorPoint::TopLeft, true, true, {102, 53}, {38, 17}},
        {"centre", AnchorPoint::Center, false, false, {102, 53}, {22, 13}},
        {"centre, flip x", AnchorPoint::Center, true, false, {102, 53}, {18, 13}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sprite* sprite = sizedSprite(100, 50, 40, 20);
        sprite->setAnchor(c.anchor);
        sprite->setFlipHorizontal(c.flipX);
        sprite->setFlipVertical(c.flipY);
        // Without anchor or flip, (102, 53) less (100, 50) is (2, 3). Flipped across, x is 40 - 2
        // = 38; flipped down, y is 20 - 3 = 17. The centred anchor adds (20, 10) for (22, 13), and
        // a flip then turns 22 into 18.
        const Point_t<float> local = sprite->globalToLocal(c.screen.x, c.screen.y);
        EXPECT_FLOAT_EQ(local.x, c.local.x);
        EXPECT_FLOAT_EQ(local.y, c.local.y);
        // The way back must undo the anchor and flip as well, or a converted point would not land
        // where it came from.
        const Point_t<float> back = sprite->localToGlobal(local.x, local.y);
        EXPECT_FLOAT_EQ(back.x, c.screen.x);
        EXPECT_FLOAT_EQ(back.y, c.screen.y);
    }
}

TEST_F(SpriteGeometryTest, PointsConvertThroughRotationAboutThePivotAndParents)
{
    Sprite* parent = sizedSprite(200, 100, 10, 10);
    parent->setScale(2.0f);
    auto* sprite = new Sprite(10, 0, 40, 20);
    parent->addChild(sprite);
    // The pivot is still linked to the anchor, so the sprite turns about its centre at (20, 10).
    sprite->setAnchor(AnchorPoint::Center);
    sprite->setRotation(kQuarterTurn);
    // The centre stays at the node's position: parent (200, 100) + 2 × (10, 0).
    Point_t<float> centre = sprite->localToGlobal(20, 10);
    EXPECT_NEAR(centre.x, 220.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 100.0f, 1e-3f);
    // The right edge's middle turns to below the centre, doubled by the parent.
    Point_t<float> right = sprite->localToGlobal(40, 10);
    EXPECT_NEAR(right.x, 220.0f, 1e-3f);
    EXPECT_NEAR(right.y, 140.0f, 1e-3f);
    // The inverse direction must take off the parent's scale and position as well as the sprite's
    // own turn.
    Point_t<float> local = sprite->globalToLocal(220, 140);
    EXPECT_NEAR(local.x, 40.0f, 1e-3f);
    EXPECT_NEAR(local.y, 10.0f, 1e-3f);
    // Turned and doubled, the 40 × 20 quad covers 40 × 80 around (220, 100): x from 200 to 240 and
    // y from 60 to 140. The four points lie one unit inside or outside these edges.
    EXPECT_TRUE(sprite->isInside(220, 139));
    EXPECT_TRUE(sprite->isInside(239, 100));
    EXPECT_FALSE(sprite->isInside(241, 100));
    EXPECT_FALSE(sprite->isInside(220, 141));
}

TEST_F(SpriteGeometryTest, HitTestCoversTheQuadOnly)
{
    Sprite* sprite = sizedSprite(10, 10, 20, 10);
    // The top left corner itself belongs to the quad, which reaches from (10, 10) to (30, 20).
    EXPECT_TRUE(sprite->isInside(10, 10));
    EXPECT_TRUE(sprite->isInside(29.5f, 19.5f));
    EXPECT_FALSE(sprite->isInside(31, 15));
    EXPECT_FALSE(sprite->isInside(9, 15));
    // A flip mirrors the picture within its quad and does not swing it to the other side of the
    // anchor, so the same area is hit.
    sprite->setFlipHorizontal(true);
    EXPECT_TRUE(sprite->isInside(12, 15));
    // A sprite without a size is hit nowhere, not even at its own position.
    Sprite* empty = newSprite(10, 10);
    for (const Point_t<float>& p : {Point_t<float>(10, 10), Point_t<float>(0, 0), Point_t<float>(-1, 5)})
        EXPECT_FALSE(empty->isInside(p.x, p.y));
}

TEST_F(SpriteGeometryTest, BoundsFollowTheTransformAndTheFrameOffset)
{
    // Without an image there is no quad, and the box must be empty instead of a point at (5, 5).
    EXPECT_TRUE(newSprite(5, 5)->getBounds(Matrix3x3()).isEmpty());
    Sprite* sprite = sizedSprite(100, 50, 40, 20);
    sprite->setAnchor(AnchorPoint::Center);
    // The centre stays at (100, 50) while the sides swap to 20 × 40, so the box reaches 10 to
    // either side and 20 up and down.
    sprite->setRotation(kQuarterTurn);
    const BoundingBox box = screenBounds(*sprite);
    EXPECT_NEAR(box.minX, 90.0f, 1e-3f);
    EXPECT_NEAR(box.maxX, 110.0f, 1e-3f);
    EXPECT_NEAR(box.minY, 30.0f, 1e-3f);
    EXPECT_NEAR(box.maxY, 70.0f, 1e-3f);
    // A trimmed frame is drawn at its offset inside the untrimmed picture.
    Sprite* trimmed = newSprite(0, 0, makeImage(1, 10, 20, Point_t<float>(3, 4)));
    const BoundingBox trimmedBox = screenBounds(*trimmed);
    EXPECT_EQ(trimmedBox.minX, 3.0f);
    EXPECT_EQ(trimmedBox.minY, 4.0f);
    EXPECT_EQ(trimmedBox.maxX, 13.0f);
    EXPECT_EQ(trimmedBox.maxY, 24.0f);
}

// A child standing at its parent's origin has no transform of its own; its bounds in the parent's
// space still take the parent's place.
TEST_F(SpriteGeometryTest, SubtreeBoundsPlaceUntransformedChildrenWithTheirParents)
{
    // The box is listed as left, top, right, bottom. With the child at (2, 3) in a parent at (5,
    // 5), the 30 × 10 quad runs from (7, 8) to (37, 18).
    struct Case
    {
        float childX, childY;
        BoundingBox expected;
    } cases[] = {
        {0, 0, {5, 5, 35, 15}},
        {2, 3, {7, 8, 37, 18}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.childX << "," << c.childY);
        // Far from the origin on purpose: the bounds are wanted in the outer sprite's space, so
        // its own position must not show up in them.
        Sprite* outer = sizedSprite(100, 400, 0, 0);
        Sprite* parent = sizedSprite(5, 5, 0, 0);
        Sprite* child = sizedSprite(c.childX, c.childY, 30, 10);
        outer->addChild(parent);
        parent->addChild(child);
        expectSameBox(GameNode::getSubtreeBoundsIn(outer, parent, true), c.expected);
    }
}

TEST_F(SpriteGeometryTest, ClipRectangleIsOneFanAndASecondReplacesTheFirst)
{
    Sprite* sprite = sizedSprite(0, 0, 10, 10);
    EXPECT_EQ(sprite->getClipRegion(), nullptr);
    sprite->setClipRect(1, 2, 30, 40);
    std::shared_ptr<ClipRegion> clip = sprite->getClipRegion();
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->getFans().size(), 1);
    EXPECT_EQ(*clip->getRect(), Rectangle_t<float>(1, 2, 30, 40));
    // A negative width reaches to the left: 50 - 20 = 30, so the fan covers x from 30 to 50. Its
    // corners are put in order, starting at the top left.
    sprite->setClipRect(Rectangle_t<float>(50, 60, -20, 10));
    // The region is fetched again because the earlier pointer may still hold the rectangle that
    // was replaced.
    clip = sprite->getClipRegion();
    ASSERT_EQ(clip->getFans().size(), 1);
    const auto& fan = clip->getFans()[0];
    ASSERT_EQ(fan.size(), 4);
    EXPECT_EQ(fan[0], Point_t<float>(30, 60));
    EXPECT_EQ(fan[1], Point_t<float>(50, 60));
    EXPECT_EQ(fan[2], Point_t<float>(50, 70));
    EXPECT_EQ(fan[3], Point_t<float>(30, 70));
}

TEST_F(SpriteGeometryTest, CopiesShareImageButNotTheirEdits)
{
    std::shared_ptr<Image> image = makeImage(3, 10, 20);
    Sprite* original = newSprite(4, 5, image);
    // The original is moved away from its defaults first, so that the checks can tell what a copy
    // takes over from what it starts afresh.
    original->setFrame(1);
    original->setAutoSize(false);
    original->setCommand("go");
    original->setTooltip(UTF8String("first"));
    original->setClipRect(0, 0, 5, 5);
    original->newFrameAnimation(100);

    auto* copy = new Sprite(*original);
    nodes.push_back(SmartPtr<GameNode>(copy));
    EXPECT_EQ(copy->getImage(), image);
    EXPECT_EQ(copy->getFrame(), 1);
    EXPECT_EQ(copy->getImageFrame(), original->getImageFrame());
    // The quad is the copy's own object with equal values, which lets the copy be resized later
    // without touching the original.
    EXPECT_NE(copy->getQuad(), original->getQuad());
    EXPECT_EQ(copy->getRect(), original->getRect());
    // Automatic sizing, the command and the running animation are not taken over: the copy has the
    // defaults for them.
    EXPECT_TRUE(copy->getAutoSize());
    EXPECT_EQ(copy->getCommand(), "");
    EXPECT_EQ(copy->getFrameAnimation(), nullptr);
    // Both point to the same clip region at first. A later setClipRect must give the copy a region
    // of its own instead of writing into this one.
    EXPECT_EQ(copy->getClipRegion(), original->getClipRegion());
    EXPECT_EQ(copy->getTooltip().str(), "first");

    // Each keeps its own tooltip and clip once it changes them.
    copy->setTooltip(UTF8String("second"));
    copy->setClipRect(1, 1, 2, 2);
    EXPECT_EQ(original->getTooltip().str(), "first");
    EXPECT_EQ(*original->getClipRegion()->getRect(), Rectangle_t<float>(0, 0, 5, 5));
    copy->setSize(1, 1);
    EXPECT_EQ(original->getWidth(), 10.0f);
}

TEST_F(SpriteGeometryTest, TooltipTextComesAndGoes)
{
    Sprite* sprite = newSprite();
    EXPECT_FALSE(sprite->hasTooltip());
    EXPECT_EQ(sprite->getTooltip().str(), "");
    sprite->setTooltip(UTF8String("Höhe"));
    EXPECT_TRUE(sprite->hasTooltip());
    // Characters are counted, not bytes: the text has four letters but takes five bytes in UTF-8.
    EXPECT_EQ(sprite->getTooltip().length(), 4);
    sprite->setTooltip(UTF8String("ab"));
    EXPECT_EQ(sprite->getTooltip().length(), 2);
    // An empty text takes the tooltip away instead of leaving an empty one behind.
    sprite->setTooltip(UTF8String(""));
    EXPECT_FALSE(sprite->hasTooltip());
}

TEST_F(SpriteGeometryTest, PositionSettersMarkTheTransformOnlyOnChange)
{
    Sprite* sprite = sizedSprite(10, 20, 5, 5);
    // Brings the matrix up to date and clears the mark, so that a mark seen afterwards can only
    // come from the setters.
    sprite->updateMatrix();
    sprite->setX(10);
    sprite->setY(20);
    EXPECT_FALSE(sprite->isDirty());
    sprite->setX(11);
    EXPECT_TRUE(sprite->isDirty());
    Matrix3x3 matrix;
    ASSERT_TRUE(sprite->getLocalMatrix(matrix));
    // The position sits in m2 and m5, the last column of the matrix's first two rows.
    EXPECT_EQ(matrix.m2, 11.0f);
    EXPECT_EQ(matrix.m5, 20.0f);
    // Within 0.001 of the origin and untransformed: no matrix at all.
    Sprite* origin = sizedSprite(0.0005f, 0, 5, 5);
    // False tells the caller that there is no matrix to apply, and the inverse must agree with it.
    EXPECT_FALSE(origin->getLocalMatrix(matrix));
    EXPECT_FALSE(origin->getInverseLocalMatrix(matrix));
}

TEST_F(SpriteGeometryTest, TextShowsPositionSizeAndAlpha)
{
    Sprite* whole = sizedSprite(3, -4, 10.7f, 20);
    whole->setAlpha(0.25f);
    const std::string text = whole->toString();
    // Whole positions are written without decimals and sizes are cut off, so 10.7 shows as 10. The
    // alpha has one decimal, and 0.25 comes out as 0.2.
    EXPECT_NE(text.find("3,-4 10x20 a=0.2 "), std::string::npos) << text;
    Sprite* fraction = sizedSprite(1.5f, 2, 1, 1);
    // One fractional coordinate gives both a decimal, so y is written as 2.0.
    EXPECT_NE(fraction->toString().find("1.5,2.0 1x1 a=1.0 "), std::string::npos) << fraction->toString();
    // These values do not fit an int. The check covers the end of the text, where the height and
    // alpha must still come out right.
    Sprite* far = sizedSprite(3e10f, 1e30f, 1e20f, 1);
    EXPECT_NE(far->toString().find("x1 a=1.0 "), std::string::npos) << far->toString();
}

TEST_F(SpriteGeometryTest, ResetReturnsToTheDefaults)
{
    Sprite* sprite = newSprite(3, 4, makeImage(3, 10, 20));
    sprite->setName("named");
    sprite->setFrame(2);
    sprite->setAlpha(0.5f);
    sprite->setRotation(1.0f);
    sprite->setAnchor(AnchorPoint::Center);
    sprite->setClipRect(0, 0, 1, 1);
    sprite->setTooltip(UTF8String("tip"));
    sprite->setCommand("cmd");
    sprite->setAutoSize(false);
    // Kept in a pointer of its own, so that the animation can still be asked after the sprite has
    // dropped it.
    std::shared_ptr<ModifierFrame> animation = sprite->newFrameAnimation(50);

    // Besides setting the values back, this must take the animation out of play, or it would go on
    // changing the frame of a sprite already reset.
    sprite->reset();
    EXPECT_EQ(sprite->getName(), "");
    EXPECT_EQ(sprite->getX(), 0.0f);
    EXPECT_EQ(sprite->getImage(), nullptr);
    EXPECT_EQ(sprite->getImageFrame(), nullptr);
    EXPECT_EQ(sprite->getFrame(), 0);
    EXPECT_EQ(sprite->getWidth(), 0.0f);
    EXPECT_EQ(sprite->getAlpha(), 1.0f);
    EXPECT_EQ(sprite->getRotation(), 0.0f);
    EXPECT_EQ(sprite->getAnchor(), AnchorPoint());
    EXPECT_EQ(sprite->getClipRegion(), nullptr);
    EXPECT_FALSE(sprite->hasTooltip());
    EXPECT_EQ(sprite->getCommand(), "");
    EXPECT_TRUE(sprite->getAutoSize());
    EXPECT_EQ(sprite->getFrameAnimation(), nullptr);
    EXPECT_TRUE(animation->isRemoved());
}

TEST_F(SpriteGeometryTest, FrameAnimationLoopsThroughTheImageAndEndsWithTheSprite)
{
    Sprite* sprite = newSprite(0, 0, makeImage(3, 4, 4));
    std::shared_ptr<ModifierFrame> animation = sprite->newFrameAnimation(10);
    EXPECT_EQ(animation->getParent(), tree);
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i)
    {
        // Each call is as long as one frame's time, so the index moves by one each time: from 0 to
        // 1 and 2, then round to 0.
        frame(10);
        seen.push_back(sprite->getFrame());
    }
    // The first pass shows the first frame and steps on by its time at once.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    // A new one replaces it.
    std::shared_ptr<ModifierFrame> backwards = sprite->newFrameAnimation(10, ModifierFrame::Backward);
    EXPECT_TRUE(animation->isRemoved());
    // Going backward starts at the last frame, 2, and steps on at once, so 1 is seen first and
    // then 0.
    frame(10);
    EXPECT_EQ(sprite->getFrame(), 1);
    frame(10);
    EXPECT_EQ(sprite->getFrame(), 0);
    // The sprite's end removes its animation from the tree.
    nodes.clear();
    // The local pointer keeps the modifier alive after its sprite is gone. It is already marked as
    // removed here, and once another frame has run it no longer has the tree as its parent.
    EXPECT_TRUE(backwards->isRemoved());
    frame(10);
    EXPECT_EQ(backwards->getParent(), nullptr);
}

} // namespace
} // namespace SpriteTesting
