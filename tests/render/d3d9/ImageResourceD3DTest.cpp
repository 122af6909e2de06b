/*
 * Runs pictures written to a temporary folder through a ResourceImage and reads the finished
 * Direct3D textures back through locks. A resource goes through two steps in a fixed order: load,
 * after which there is no image yet, and complete, which makes the textures with the renderer. One
 * test checks where the frames of a stacked picture land, the other what fills a texture that had
 * to be larger than its picture. The source pixels stay in memory, so texels are compared with
 * them directly.
 */
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/PixelOperations.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/render/renderer/d3d9/ImageDataD3D.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

namespace d3d = platform::d3d9;

// The loader's part makes no device call; the textures come from the Direct3D device when the
// resource is completed on the main thread.
TEST(ImageResourceD3D, FramesLandInDeviceTexturesAtCompletion)
{
    testsupport::TempFolder folder;
    // The resource is named by file name alone, so the temporary folder has to be the current one.
    // Declared after the folder, this object goes first and the current folder is left before the
    // folder is removed.
    testsupport::CurrentFolder current(folder.path());
    // The value changes at column 20, so reading one pixel from each half shows that both kinds
    // arrive unchanged.
    const auto pixels = picturetest::patternPixels(40, 20, [](int x, int) { return x < 20 ? 255 : 90; });
    filestest::writeBytes(folder / "d3d.png", picturetest::pngFromArgb(40, 20, pixels));
    d3dtest::D3DSetup setup(320, 240);
    ASSERT_EQ(setup.init(), 0);

    Tovan2::ResourceImage image(setup.renderer.get(), "d3d.png", "", 2, Tovan2::ResourceImage::PADDING_OFF);
    image.load(nullptr);
    ASSERT_FALSE(image.hasError()) << image.describe();
    // No image yet: load has run, and nothing more happens until complete is called.
    EXPECT_EQ(image.getImage(), nullptr);
    image.complete(nullptr);
    ASSERT_FALSE(image.hasError()) << image.describe();
    ASSERT_NE(image.getImage(), nullptr);

    // Two frames stacked: each 40 × 10.
    const auto& second = image.getImage()->getFrame(1);
    // The cast gives null for another kind of image, so this also proves that the frame lies in a
    // texture of the Direct3D back end.
    auto* texture = dynamic_cast<Tovan2::ImageDataD3D*>(second->getImageData().get());
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->lock(Tovan2::ImageData::LOCK_READ));
    // The second frame starts at picture row 10, so its pixel (3, 2) is picture row 12, column 3:
    // index 12 * 40 + 3 = 483.
    EXPECT_EQ(*second->getPixelAddress(3, 2), pixels[12 * 40 + 3]);
    // Row 9 of the frame is the last row of the picture, 19, in the right half.
    EXPECT_EQ(*second->getPixelAddress(30, 9), pixels[19 * 40 + 30]);
    texture->unlock();
    EXPECT_TRUE(texture->hasAlpha());
    // Both frames came out of a single texture.
    EXPECT_EQ(setup.images.getTextureCount(), 1);

    auto target = setup.renderer->createRenderImage("target", 16, 16);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getFrameCount(), 1);
    EXPECT_NE(setup.renderer->createImage("plain", 8, 8, true), nullptr);
}

// A texture larger than its picture (a device that wants square power-of-two sides) holds the
// picture, the transparent guard column and row, and blank past them, whatever its memory held.
TEST(ImageResourceD3D, ATextureLargerThanItsPictureIsBlankPastTheGuard)
{
    testsupport::TempFolder folder;
    testsupport::CurrentFolder current(folder.path());
    const auto pixels = picturetest::patternPixels(40, 20, [](int x, int) { return x < 20 ? 255 : 90; });
    filestest::writeBytes(folder / "wide.png", picturetest::pngFromArgb(40, 20, pixels));
    d3d::AdapterDesc adapter = d3dtest::adapterWith(d3dtest::mode(1024, 768));
    // With these rules a picture of 40 by 20 needs a texture of 64 by 64, which leaves room to the
    // right and below.
    adapter.caps.textureCaps = d3d::textureCaps::Pow2 | d3d::textureCaps::SquareOnly;
    d3dtest::D3DSetup setup(320, 240, d3dtest::systemOf({adapter}));
    ASSERT_EQ(setup.init(), 0);
    {
        // Leaves memory of the same size written, for the next texture to be made in.
        std::shared_ptr<Tovan2::ImageData> used = setup.renderer->createImageData("used", 64, 64, false);
        // Same size as the texture made next, and released at the end of the block, so its memory
        // may be handed out again with the pattern still in it.
        ASSERT_TRUE(used && used->lock(Tovan2::ImageData::LOCK_WRITE));
        // Rows are reached by the pitch, in bytes, because a row in memory may be longer than its
        // 64 pixels.
        for (int y = 0; y < 64; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(used->pixels() + y * used->getPitch()), 64, 0xABABABABu);
        used->unlock();
    }

    Tovan2::ResourceImage image(setup.renderer.get(), "wide.png", "", 1, Tovan2::ResourceImage::PADDING_OFF);
    image.load(nullptr);
    image.complete(nullptr);
    ASSERT_FALSE(image.hasError()) << image.describe();
    ASSERT_NE(image.getImage(), nullptr);
    Tovan2::ImageData* texture = image.getImage()->getFrame(0)->getImageData().get();
    ASSERT_EQ(texture->getTextureWidth(), 64);
    ASSERT_EQ(texture->getTextureHeight(), 64);
    ASSERT_TRUE(texture->lock(Tovan2::ImageData::LOCK_READ));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const uint32_t pixel =
                reinterpret_cast<const uint32_t*>(texture->pixels() + y * texture->getPitch())[x];
            // Three zones: (39, 19) is picture, (40, 5), (10, 20) and (40, 20) are the transparent
            // white guard, and (41, 0) must be zero.
            uint32_t expected = 0;
            if (x < 40 && y < 20)
                expected = pixels[size_t(y) * 40 + size_t(x)];
            else if (x <= 40 && y <= 20)
                expected = Tovan2::TRANSPARENT_WHITE;
            // Stops at the first wrong pixel, as one fault could otherwise print thousands of
            // lines.
            ASSERT_EQ(pixel, expected) << x << "," << y;
        }
    texture->unlock();
}

} // namespace
