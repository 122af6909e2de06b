/*
 * Checks the pixel store ImageDataOpenGL with its locking rules, and the pixel operations that
 * work on it. Locks are counted, and the operations that write take a lock themselves, so several
 * tests confirm that none is left behind. Most of the operation tests fill a small image, run one
 * operation and compare the whole texture with the expected grid, so a write outside the intended
 * area shows up as well. Blocks are passed with y before x.
 */
#include "engine/render/image/ImageData.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/image/ImageDataOpenGL.h"
#include "engine/render/image/PixelOperations.h"
#include "tests/render/image/ImageTestHelpers.h"

namespace
{

using Tovan2::ImageData;
using Tovan2::ImageDataOpenGL;
using Tovan2::Lockable;

TEST(ImageDataOpenGL, MadeWithZeroedPixelsOfTheTextureSize)
{
    ImageDataOpenGL data("picture", 100, 30, 128, 32);
    EXPECT_EQ(data.getName(), "picture");
    EXPECT_EQ(data.getWidth(), 100);
    EXPECT_EQ(data.getHeight(), 30);
    EXPECT_EQ(data.getTextureWidth(), 128);
    EXPECT_EQ(data.getTextureHeight(), 32);
    EXPECT_EQ(data.getBytesPerPixel(), 4);
    // A row is as long as the texture, not the picture: 128 × 4 = 512 bytes, although the picture
    // is 100 wide.
    EXPECT_EQ(data.getPitch(), 128 * 4);
    ASSERT_TRUE(data.hasPixels());
    EXPECT_TRUE(data.isManagedTexture());
    EXPECT_TRUE(data.hasAlpha());
    EXPECT_FALSE(data.isAlphaMask());
    EXPECT_FALSE(data.isLost());
    // A new image counts as changed before it has ever been locked.
    EXPECT_TRUE(data.isChanged());
    for (const auto& row : imagetest::getPixels(data))
        for (uint32_t p : row)
            ASSERT_EQ(p, 0u);
}

TEST(ImageDataOpenGL, WithoutPixelsEveryLockFails)
{
    // Zero, negative and oversized sides each have to leave an image without pixels. In the last
    // row 4 × 2^30 texels would wrap to 0 in 32 bits, so such a size cannot be judged by its
    // 32-bit product.
    const struct
    {
        int textureWidth, textureHeight;
    } cases[] = {{0, 16}, {16, 0}, {-4, 16}, {ImageDataOpenGL::MAX_TEXTURE_SIDE + 1, 4}, {4, 1 << 30}};
    for (const auto& c : cases)
    {
        ImageDataOpenGL data("bad", 4, 4, c.textureWidth, c.textureHeight);
        EXPECT_FALSE(data.hasPixels()) << c.textureWidth << "×" << c.textureHeight;
        EXPECT_FALSE(data.lock(Lockable::LOCK_READ)) << c.textureWidth << "×" << c.textureHeight;
        EXPECT_FALSE(Tovan2::clearTransparent(data));
        EXPECT_EQ(Tovan2::getPixelAddress(data, 0, 0), nullptr);
    }
}

TEST(ImageDataOpenGL, WriteLocksMarkThePixelsChanged)
{
    ImageDataOpenGL data("picture", 4, 4, 4, 4);
    // A new image starts out as changed, so the flag is cleared first to make the effect of each
    // lock visible.
    data.setChanged(false);
    ASSERT_TRUE(data.lock(Lockable::LOCK_READ));
    ASSERT_TRUE(data.unlock());
    EXPECT_FALSE(data.isChanged());
    ASSERT_TRUE(data.lock(Lockable::LOCK_WRITE));
    // Checked before any unlock: taking the write lock sets the flag, whether or not something is
    // then written.
    EXPECT_TRUE(data.isChanged());
}

TEST(ImageDataOpenGL, ReadThenWriteFailsAndWritingTwiceNeedsTwoUnlocks)
{
    ImageDataOpenGL data("picture", 4, 4, 4, 4);
    ASSERT_TRUE(data.lock(Lockable::LOCK_READ));
    EXPECT_FALSE(data.lock(Lockable::LOCK_WRITE));
    // A single unlock has to be enough here. If the refused write lock had been counted, the image
    // would still be held for reading and the next write lock would fail.
    ASSERT_TRUE(data.unlock());
    ASSERT_TRUE(data.lock(Lockable::LOCK_WRITE));
    ASSERT_TRUE(data.lock(Lockable::LOCK_WRITE));
    ASSERT_TRUE(data.unlock());
    // Two locks and one unlock leave the image locked; the second unlock frees it.
    EXPECT_TRUE(data.isLocked());
    ASSERT_TRUE(data.unlock());
    EXPECT_FALSE(data.isLocked());
}

TEST(ImageData, InvalidateDropsTheDeviceCopyAndAnyLock)
{
    ImageDataOpenGL data("picture", 4, 4, 4, 4);
    ASSERT_TRUE(data.lock(Lockable::LOCK_WRITE));
    ASSERT_TRUE(data.lock(Lockable::LOCK_WRITE));
    // One call has to clear both nested locks. A count left over would make the next lock look
    // nested, and it would not reach the resource.
    data.invalidate();
    EXPECT_TRUE(data.isLost());
    EXPECT_FALSE(data.isLocked());
    EXPECT_TRUE(data.revalidate());
    EXPECT_FALSE(data.isLost());
    // A fresh lock reaches the resource again.
    EXPECT_TRUE(data.lock(Lockable::LOCK_READ));
}

// Stands in for the image manager and notes which images sign off, in order. The pointers are kept
// for comparison only, since the images are being destroyed when they arrive.
class RecordingRegistry : public Tovan2::iImageDataRegistry
{
public:
    std::vector<ImageData*> unregistered;
    void unregisterImageData(ImageData* imageData) override { unregistered.push_back(imageData); }
};

TEST(ImageData, UnregistersFromItsImageManagerWhenDestroyed)
{
    // Declared outside the block so that it outlives the images, which call it from their
    // destruction.
    RecordingRegistry registry;
    ImageData* address = nullptr;
    {
        ImageDataOpenGL registered("a", 4, 4, 4, 4);
        registered.setImageManager(&registry);
        address = &registered;
        // Has no manager, so its destruction must leave no entry. It is destroyed before the
        // registered image, in reverse order of construction.
        ImageDataOpenGL unregistered("b", 4, 4, 4, 4);
    }
    EXPECT_EQ(registry.unregistered, std::vector<ImageData*>{address});
}

// Every count sets exactly its pixels, whatever the doubling blocks leave for the last copy.
TEST(PixelOperations, FillPixelsSetsExactlyTheCountGiven)
{
    for (const size_t count :
         {size_t(0), size_t(1), size_t(2), size_t(3), size_t(7), size_t(64), size_t(1000)})
    {
        // One guard pixel on each side shows a write before or past the range. With a count of 0
        // the two guards are neighbours and both have to survive.
        std::vector<uint32_t> pixels(count + 2, 0xDEADBEEFu);
        Tovan2::fillPixels(pixels.data() + 1, count, Tovan2::TRANSPARENT_WHITE);
        EXPECT_EQ(pixels.front(), 0xDEADBEEFu) << count;
        EXPECT_EQ(pixels.back(), 0xDEADBEEFu) << count;
        for (size_t i = 1; i <= count; ++i)
            ASSERT_EQ(pixels[i], Tovan2::TRANSPARENT_WHITE) << count << " at " << i;
    }
}

TEST(PixelOperations, ClearTransparentCoversTheImageAndOneTexelBeyond)
{
    // The cleared area is one column and one row larger than the picture, but stops at the
    // texture: 100 × 30 in 128 × 32 gives 101 × 31, while 4 × 4 in 4 × 4 stays 4 × 4.
    const struct
    {
        int width, height, textureWidth, textureHeight;
        int expectedColumns, expectedRows;
    } cases[] = {
        {100, 30, 128, 32, 101, 31}, {2, 2, 4, 4, 3, 3}, {4, 4, 4, 4, 4, 4},
        {3, 4, 4, 4, 4, 4},          {4, 3, 4, 4, 4, 4},
    };
    for (const auto& c : cases)
    {
        auto data = imagetest::makeImage(c.width, c.height, c.textureWidth, c.textureHeight);
        ASSERT_TRUE(Tovan2::clearTransparent(*data));
        EXPECT_FALSE(data->isLocked());
        int written = 0;
        for (int y = 0; y < c.textureHeight; ++y)
        {
            for (int x = 0; x < c.textureWidth; ++x)
            {
                const uint32_t p = *Tovan2::getPixelAddress(*data, x, y);
                const bool inside = x < c.expectedColumns && y < c.expectedRows;
                EXPECT_EQ(p, inside ? Tovan2::TRANSPARENT_WHITE : 0u) << x << ", " << y;
                written += p != 0;
            }
        }
        // Counting the pixels that are no longer zero gives a second check on the area, for
        // example 3 × 3 = 9 for the 2 × 2 picture.
        EXPECT_EQ(written, c.expectedColumns * c.expectedRows) << c.width << "×" << c.height;
    }
}

TEST(PixelOperations, ClearTransparentFailsWhileLockedForReading)
{
    auto data = imagetest::makeImage(2, 2);
    ASSERT_TRUE(data->lock(Lockable::LOCK_READ));
    // Clearing has to write, and a write lock is refused while the image is held for reading.
    EXPECT_FALSE(Tovan2::clearTransparent(*data));
    EXPECT_EQ(*Tovan2::getPixelAddress(*data, 0, 0), 0u);
    // The refused attempt must neither add a lock nor release the one the caller holds.
    EXPECT_EQ(data->getLockCount(), 1);
}

TEST(PixelOperations, GetPixelAddressFollowsThePitch)
{
    auto data = imagetest::makeImage(3, 2, 4, 2);
    uint8_t* base = data->pixels();
    // The pitch is 4 texels × 4 bytes = 16, so pixel (2, 1) lies 16 + 8 = 24 bytes from the start.
    // Using the picture's width of 3 would give 20.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(Tovan2::getPixelAddress(*data, 2, 1)), base + 1 * 16 + 4 * 2);
    // The first column and the first row beyond the texture, and a negative x, give null instead
    // of an address in a neighbouring row.
    EXPECT_EQ(Tovan2::getPixelAddress(*data, 4, 0), nullptr);
    EXPECT_EQ(Tovan2::getPixelAddress(*data, 0, 2), nullptr);
    EXPECT_EQ(Tovan2::getPixelAddress(*data, -1, 0), nullptr);
}

TEST(PixelOperations, ExtendBorderCopiesEdgesButNotCorners)
{
    auto data = imagetest::makeImage(6, 6);
    // The block at (1, 1), 4 × 4: each pixel names its own position.
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 4; ++x)
            *Tovan2::getPixelAddress(*data, x, y) = 0xFF000000u | (y << 8) | x;
    // The image is one pixel larger than the block on each side, so all four borders have room.
    ASSERT_TRUE(Tovan2::extendBorder(*data, 1, 1, 4, 4));
    const uint32_t o = 0;
    const auto px = [](int x, int y) { return 0xFF000000u | (y << 8) | x; };
    // Pixel (1, 2) on the left edge is repeated at (0, 2), and (4, 2) on the right edge at (5, 2).
    // The four outermost corners touch the block only diagonally and stay 0.
    const std::vector<std::vector<uint32_t>> expected = {
        {o, px(1, 1), px(2, 1), px(3, 1), px(4, 1), o},
        {px(1, 1), px(1, 1), px(2, 1), px(3, 1), px(4, 1), px(4, 1)},
        {px(1, 2), px(1, 2), px(2, 2), px(3, 2), px(4, 2), px(4, 2)},
        {px(1, 3), px(1, 3), px(2, 3), px(3, 3), px(4, 3), px(4, 3)},
        {px(1, 4), px(1, 4), px(2, 4), px(3, 4), px(4, 4), px(4, 4)},
        {o, px(1, 4), px(2, 4), px(3, 4), px(4, 4), o},
    };
    EXPECT_EQ(imagetest::getPixels(*data), expected) << imagetest::describe(imagetest::getPixels(*data));
    EXPECT_FALSE(data->isLocked());
}

TEST(PixelOperations, ExtendBorderSkipsBordersBeyondTheTexture)
{
    auto data = imagetest::makeImage(3, 2);
    imagetest::setPixels(*data, {{1, 2, 0}, {3, 4, 0}});
    // The block (0, 0) 2 × 2 has room only to the right.
    ASSERT_TRUE(Tovan2::extendBorder(*data, 0, 0, 2, 2));
    // The block touches the texture at the left, top and bottom. Those borders are left out
    // without making the call fail, and column 2 takes the values 2 and 4 from column 1.
    const std::vector<std::vector<uint32_t>> expected = {{1, 2, 2}, {3, 4, 4}};
    EXPECT_EQ(imagetest::getPixels(*data), expected);
}

TEST(PixelOperations, BlocksOutsideTheTextureAreRefused)
{
    auto data = imagetest::makeImage(4, 4);
    // Too wide, too high, starting above or left of the texture, running out at the right (3 + 2 =
    // 5 > 4), and a negative width.
    const struct
    {
        int y, x, width, height;
    } cases[] = {{0, 0, 5, 1}, {0, 0, 1, 5}, {-1, 0, 2, 2}, {0, -1, 2, 2}, {3, 3, 2, 1}, {0, 0, -1, 2}};
    for (const auto& c : cases)
    {
        EXPECT_FALSE(Tovan2::extendBorder(*data, c.y, c.x, c.width, c.height)) << c.x << "," << c.y;
        EXPECT_FALSE(Tovan2::bleedColors(*data, c.y, c.x, c.width, c.height)) << c.x << "," << c.y;
    }
    // Being refused must not leave a lock behind from any of the calls above.
    EXPECT_FALSE(data->isLocked());
}

TEST(PixelOperations, BleedColorsTable)
{
    // Opaque sources; '.' pixels are fully transparent black.
    const uint32_t R = 0xFFFF0000u, G = 0x80008000u, B = 0x010000FFu, o = 0x00000000u;
    // A colour taken over keeps alpha 0.
    const uint32_t r = 0x00FF0000u, g = 0x00008000u, b = 0x000000FFu;
    // Each case puts different colours around an empty pixel, so the result shows which neighbour
    // was asked first. The order depends on where the pixel lies: an inner pixel or one in the top
    // row prefers its left neighbour, one in the left column the pixel above, and a corner the one
    // beside it.
    const struct
    {
        const char* name;
        std::vector<std::vector<uint32_t>> before, after;
        // Rows come first here, in the order in which the call takes them. In the one-row case the
        // block starts at x = 1: the G at x = 0 lies outside and does not serve, and the pixel at
        // x = 4 stays empty, because its neighbour at x = 3 has only taken over a colour and still
        // has alpha 0.
        int y, x, width, height;
    } cases[] = {
        {"fully transparent block stays",
         {{o, o, o}, {o, o, o}, {o, o, o}},
         {{o, o, o}, {o, o, o}, {o, o, o}},
         0,
         0,
         3,
         3},
        {"centre feeds its four neighbours, not the corners",
         {{o, o, o}, {o, R, o}, {o, o, o}},
         {{o, r, o}, {r, R, r}, {o, r, o}},
         0,
         0,
         3,
         3},
        {"inner pixel: left before right, above, below",
         {{o, B, o}, {G, o, R}, {o, o, o}},
         {{b, B, b}, {G, g, R}, {g, o, r}},
         0,
         0,
         3,
         3},
        {"inner pixel: above before below",
         {{o, B, o}, {o, o, o}, {o, R, o}},
         {{b, B, b}, {o, b, o}, {r, R, r}},
         0,
         0,
         3,
         3},
        {"top row: left first",
         {{G, o, B, o}, {o, R, o, o}, {o, o, o, o}},
         {{G, g, B, b}, {g, R, r, o}, {o, r, o, o}},
         0,
         0,
         4,
         3},
        {"top row: right before below",
         {{o, o, B, o}, {o, R, o, o}, {o, o, o, o}},
         {{o, b, B, b}, {r, R, r, o}, {o, r, o, o}},
         0,
         0,
         4,
         3},
        {"left column: above first",
         {{B, o, o}, {o, R, o}, {G, o, o}},
         {{B, b, o}, {b, R, r}, {G, g, o}},
         0,
         0,
         3,
         3},
        {"left column: right before below",
         {{o, o, o}, {o, R, o}, {G, o, o}},
         {{o, r, o}, {r, R, r}, {G, g, o}},
         0,
         0,
         3,
         3},
        {"corner: beside in its row before above or below",
         {{o, R, o}, {B, o, o}, {o, o, o}},
         {{r, R, r}, {B, b, o}, {b, o, o}},
         0,
         0,
         3,
         3},
        {"two by two is left alone", {{o, R}, {o, o}}, {{o, R}, {o, o}}, 0, 0, 2, 2},
        // Pixels beside the block never serve, even when visible.
        {"only pixels of the block serve",
         {{R, R, R, R, R}, {R, o, o, o, R}, {R, o, G, o, R}, {R, o, o, o, R}, {R, R, R, R, R}},
         {{R, R, R, R, R}, {R, o, g, o, R}, {R, g, G, g, R}, {R, o, g, o, R}, {R, R, R, R, R}},
         1,
         1,
         3,
         3},
        {"one pixel wide column uses only the pixels above and below",
         {{R, o, R}, {R, o, R}, {R, B, R}, {R, o, R}},
         {{R, o, R}, {R, b, R}, {R, B, R}, {R, b, R}},
         0,
         1,
         1,
         4},
        {"one pixel high row uses only the pixels beside", {{G, o, B, o, o}}, {{G, b, B, b, o}}, 0, 1, 4, 1},
    };
    for (const auto& c : cases)
    {
        // The image takes its size from the grid, so the rows of a case must be equally long.
        auto data = imagetest::makeImage(int(c.before[0].size()), int(c.before.size()));
        imagetest::setPixels(*data, c.before);
        // Success is expected in every case, even where nothing can change, as with the fully
        // transparent block or the two by two one.
        ASSERT_TRUE(Tovan2::bleedColors(*data, c.y, c.x, c.width, c.height)) << c.name;
        EXPECT_EQ(imagetest::getPixels(*data), c.after) << c.name << "\n"
                                                        << imagetest::describe(imagetest::getPixels(*data));
        EXPECT_FALSE(data->isLocked()) << c.name;
    }
}

} // namespace
