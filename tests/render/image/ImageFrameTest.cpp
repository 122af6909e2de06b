/*
 * Checks frames, pixel rectangles inside a shared image, through their geometry and their block
 * operations: fill, copy, blend and alpha merge. The tests cut frames out of small images with
 * frameOf, run an operation and compare the whole texture with literal rows, so a stray write
 * shows as well as a wrong value. Block positions are relative to the frames, but the texture's
 * edges decide what is refused. The operations take their own locks, so several tests also check
 * that none is left behind.
 */
#include "engine/render/image/ImageFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/render/image/ImageTestHelpers.h"

namespace
{

using Tovan2::ImageFrame;
using Tovan2::Lockable;
using PointF = Tovan2::Point_t<float>;
using RectI = Tovan2::Rectangle_t<int>;
using Rows = std::vector<std::vector<uint32_t>>;

ImageFrame frameOf(const std::shared_ptr<Tovan2::ImageDataOpenGL>& data, int x, int y, int w, int h)
{
    return ImageFrame(PointF(0, 0), RectI(x, y, w, h), data);
}

TEST(ImageFrame, TextureRectangleIsThePixelRectangleOverTheTextureSize)
{
    // The image is 6 wide in a texture 8 wide, so the two possible divisors give different
    // answers: 2 / 8 = 0.25, while 2 / 6 would give 0.333.
    auto data = imagetest::makeImage(6, 4, 8, 4);
    const ImageFrame frame(PointF(1.5f, -2), RectI(2, 1, 4, 2), data);
    EXPECT_EQ(frame.getTextureRect(), Tovan2::Rectangle_t<float>(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(frame.getPixelRect(), RectI(2, 1, 4, 2));
    EXPECT_EQ(frame.getOffset(), PointF(1.5f, -2));
    EXPECT_EQ(frame.getImageData(), data);

    // Without an image there is no size to divide by and no pixel to point at: the rectangle is
    // empty, the address null and the fill refused.
    const ImageFrame none(PointF(0, 0), RectI(0, 0, 4, 4), nullptr);
    EXPECT_EQ(none.getTextureRect(), Tovan2::Rectangle_t<float>());
    EXPECT_EQ(none.getPixelAddress(0, 0), nullptr);
    EXPECT_FALSE(none.fill(1, 0, 0, 1, 1));
}

TEST(ImageFrame, CoversTextureTable)
{
    auto square = imagetest::makeImage(8, 4);
    // Covering is measured against the texture: a frame 6 wide takes in this whole image but
    // leaves out 2 of the 8 texture columns.
    auto padded = imagetest::makeImage(6, 4, 8, 4);
    const struct
    {
        const char* name;
        ImageFrame frame;
        bool x, y;
    } cases[] = {
        {"whole texture", frameOf(square, 0, 0, 8, 4), true, true},
        {"top half", frameOf(square, 0, 0, 8, 2), true, false},
        {"right part", frameOf(square, 2, 0, 6, 4), false, true},
        {"image narrower than its texture", frameOf(padded, 0, 0, 6, 4), false, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.frame.coversTextureX(), c.x) << c.name;
        EXPECT_EQ(c.frame.coversTextureY(), c.y) << c.name;
    }
}

TEST(ImageFrame, PixelAddressAddsTheFrameOrigin)
{
    auto data = imagetest::makeImage(8, 4);
    const ImageFrame frame = frameOf(data, 2, 1, 4, 2);
    EXPECT_EQ(frame.getPixelAddress(1, 1), Tovan2::getPixelAddress(*data, 3, 2));
    // 2 + 6 = 8 is one past the last texture column, and 2 - 3 = -1 is one before the first.
    EXPECT_EQ(frame.getPixelAddress(6, 0), nullptr);
    EXPECT_EQ(frame.getPixelAddress(-3, 0), nullptr);
}

TEST(ImageFrame, CopyFillAndMergeAlpha)
{
    auto source = imagetest::makeImage(2, 2);
    imagetest::setPixels(*source, {{0x80112233u, 0x00445566u}, {0xFF778899u, 0x10AABBCCu}});
    auto target = imagetest::makeImage(4, 3);
    const ImageFrame from = frameOf(source, 0, 0, 2, 2);
    const ImageFrame into = frameOf(target, 1, 0, 3, 3);

    ASSERT_TRUE(into.fill(0x40FFFFFFu, 0, 0, 3, 3));
    // One row of two pixels lands at (1 + 1, 0 + 1) = (2, 1) of the target. The copy does not
    // blend, so 0x00445566 arrives whole although its alpha is 0.
    ASSERT_TRUE(from.copyTo(2, 1, into, 1, 1));
    const uint32_t w = 0x40FFFFFFu;
    EXPECT_EQ(imagetest::getPixels(*target),
              (Rows{{0, w, w, w}, {0, w, 0x80112233u, 0x00445566u}, {0, w, w, w}}));

    ASSERT_TRUE(into.fill(0x40FFFFFFu, 0, 0, 3, 3));
    // The block starts at (1, 1) of the target. The larger alpha wins and the target's colour
    // stays: 0x80 and 0xFF replace 0x40, while 0x00 and 0x10 lose to it.
    ASSERT_TRUE(from.mergeAlphaFrom(2, 2, into, 0, 1));
    EXPECT_EQ(imagetest::getPixels(*target),
              (Rows{{0, w, w, w}, {0, 0x80FFFFFFu, w, w}, {0, 0xFFFFFFFFu, w, w}}));
    EXPECT_FALSE(source->isLocked());
    EXPECT_FALSE(target->isLocked());
}

TEST(ImageFrame, CopyWithinOneImageMayOverlap)
{
    auto data = imagetest::makeImage(4, 2);
    imagetest::setPixels(*data, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    const ImageFrame whole = frameOf(data, 0, 0, 4, 2);
    // Locking the destination for writing first lets the source's read lock nest inside it.
    ASSERT_TRUE(whole.copyTo(3, 2, whole, 1, 0));
    // Moving right inside the same rows needs the old values: a plain left-to-right copy would
    // spread the 1 and the 5 along their rows.
    EXPECT_EQ(imagetest::getPixels(*data), (Rows{{1, 1, 2, 3}, {5, 5, 6, 7}}));
    ASSERT_TRUE(frameOf(data, 1, 1, 3, 1).copyTo(3, 1, whole, 0, 0));
    EXPECT_EQ(imagetest::getPixels(*data), (Rows{{5, 6, 7, 3}, {5, 5, 6, 7}}));
    EXPECT_FALSE(data->isLocked());
}

// What counts is frame origin plus position plus size: 2 + 0 + 3 = 5 exceeds the width 4, and 2 -
// 3 = -1 lies before it. An empty block is accepted even where 2 + 5 = 7 exceeds the height.
TEST(ImageFrame, BlocksBeyondTheTextureAreRefusedUntouched)
{
    auto data = imagetest::makeImage(4, 4);
    const ImageFrame frame = frameOf(data, 2, 2, 2, 2);
    const ImageFrame whole = frameOf(data, 0, 0, 4, 4);
    EXPECT_FALSE(frame.fill(7, 0, 0, 3, 1));
    EXPECT_FALSE(frame.fill(7, -3, 0, 1, 1));
    EXPECT_FALSE(frame.copyTo(3, 1, whole, 0, 0));
    EXPECT_FALSE(whole.copyTo(2, 2, frame, 1, 1));
    // The position fits an int, but a row offset made from it, 2000000000 × 4, does not fit 32
    // bits, so the range must be tested before an address is computed.
    EXPECT_FALSE(whole.blendFrom(1, 1, frame, 2000000000, 2000000000, 1.0f));
    EXPECT_FALSE(whole.mergeAlphaFrom(5, 1, whole, 0, 0));
    for (const auto& row : imagetest::getPixels(*data))
        for (uint32_t p : row)
            EXPECT_EQ(p, 0u);
    // Nothing to do is no failure.
    EXPECT_TRUE(frame.fill(7, 0, 0, 0, 5));
}

TEST(ImageFrame, FailedLocksLeaveBothImagesAsTheyWere)
{
    auto source = imagetest::makeImage(2, 1);
    auto target = imagetest::makeImage(2, 1);
    imagetest::setPixels(*source, {{0xFFFFFFFFu, 0xFFFFFFFFu}});
    // Someone is reading the target: nobody may write it now.
    ASSERT_TRUE(target->lock(Lockable::LOCK_READ));
    const ImageFrame from = frameOf(source, 0, 0, 2, 1);
    const ImageFrame into = frameOf(target, 0, 0, 2, 1);
    EXPECT_FALSE(from.copyTo(2, 1, into, 0, 0));
    EXPECT_FALSE(from.blendFrom(2, 1, into, 0, 0, 1.0f));
    EXPECT_FALSE(from.mergeAlphaFrom(2, 1, into, 0, 0));
    EXPECT_FALSE(into.fill(1, 0, 0, 1, 1));
    EXPECT_EQ(imagetest::getPixels(*target), (Rows{{0, 0}}));
    // The lock that remains is the test's own; a failed operation must neither release it nor keep
    // the source locked.
    EXPECT_EQ(target->getLockCount(), 1);
    EXPECT_FALSE(source->isLocked());
}

// A pixel of a pair weighs round(255 × factor) × alpha / 256, so an opaque one weighs 254 at
// factor 1. A pair in which both reach 254 is copied outright; otherwise a channel moves by
// (source - destination) × weight / 256. The destination keeps its own alpha in all these cases.
TEST(ImageFrame, BlendTable)
{
    const struct
    {
        const char* name;
        Rows source, destination;
        float factor;
        Rows expected;
    } cases[] = {
        {"factor 1, opaque pairs copy the colour exactly",
         {{0xFF102030u, 0xFFF0E0D0u}},
         {{0x80FFFFFFu, 0x00000000u}},
         1.0f,
         {{0x80102030u, 0x00F0E0D0u}}},
        {"factor 0 changes nothing",
         {{0xFF102030u, 0xFFF0E0D0u}},
         {{0xFF000000u, 0xFF000000u}},
         0.0f,
         {{0xFF000000u, 0xFF000000u}}},
        // Weight 255 × 128 / 256 = 127: 255 × 127 / 256 = 126.5, floored.
        {"half alpha towards a brighter source",
         {{0x80FF0000u, 0x80FF0000u}},
         {{0xFF000000u, 0xFF000000u}},
         1.0f,
         {{0xFF7E0000u, 0xFF7E0000u}}},
        // 255 + floor(-126.5) = 128: the floor goes towards minus infinity.
        {"half alpha towards a darker source",
         {{0x80000000u, 0x80000000u}},
         {{0xFFFFFFFFu, 0xFFFFFFFFu}},
         1.0f,
         {{0xFF808080u, 0xFF808080u}}},
        // Weights 0 and 254 are not a copying pair: the second pixel gets 254 / 256 of the way.
        {"mixed pair",
         {{0x00FFFFFFu, 0xFFFFFFFFu}},
         {{0xFF000000u, 0xFF000000u}},
         1.0f,
         {{0xFF000000u, 0xFFFDFDFDu}}},
        // The last pixel of an odd row weighs round(256 × factor) × alpha / 256 = 255.
        {"odd width: the last pixel is not an exact copy",
         {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
         {{0xFF000000u, 0xFF000000u, 0xFF000000u}},
         1.0f,
         {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFEFEFEu}}},
        {"rows are paired from their own start",
         {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
         {{0, 0, 0}, {0, 0, 0}},
         1.0f,
         {{0x00FFFFFFu, 0x00FFFFFFu, 0x00FEFEFEu}, {0x00FFFFFFu, 0x00FFFFFFu, 0x00FEFEFEu}}},
        // round(0.5 × 255) = 128, weight 127; the odd pixel: round(0.5 × 256) = 128, weight 127.
        {"factor one half",
         {{0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u}},
         {{0xFF000000u, 0xFF000000u, 0xFF000000u}},
         0.5f,
         {{0xFF007E00u, 0xFF007E00u, 0xFF007E00u}}},
        // A factor above 1 is 1: channels never spill into their neighbours.
        {"factor above one",
         {{0x80FF0000u, 0x80FF0000u}},
         {{0xFF000000u, 0xFF000000u}},
         3.0f,
         {{0xFF7E0000u, 0xFF7E0000u}}},
        {"negative factor changes nothing",
         {{0xFFFFFFFFu, 0xFFFFFFFFu}},
         {{0xFF000000u, 0xFF000000u}},
         -1.0f,
         {{0xFF000000u, 0xFF000000u}}},
    };
    for (const auto& c : cases)
    {
        // The first row sets the width, so a case needs at least one row, rows of equal length and
        // a destination of the same shape.
        const int width = int(c.source[0].size());
        const int height = int(c.source.size());
        auto source = imagetest::makeImage(width, height);
        auto destination = imagetest::makeImage(width, height);
        imagetest::setPixels(*source, c.source);
        imagetest::setPixels(*destination, c.destination);
        ASSERT_TRUE(frameOf(source, 0, 0, width, height)
                        .blendFrom(width, height, frameOf(destination, 0, 0, width, height), 0, 0, c.factor))
            << c.name;
        EXPECT_EQ(imagetest::getPixels(*destination), c.expected)
            << c.name << "\n"
            << imagetest::describe(imagetest::getPixels(*destination));
    }
}

} // namespace
