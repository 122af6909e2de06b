// Textures and render targets of the OpenGL back end: lazy uploads, the alpha-mask stage, images
// rendered into and read back, and image data made and dropped away from the context's thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/render/image/ImageDataOpenGL.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/renderer/opengl/ContextLinkOpenGL.h"
#include "engine/render/renderer/opengl/ImageTargetOpenGL.h"
#include "platform/gl/GlApi.h"
#include "tests/render/opengl/GlTestSupport.h"

namespace
{

using gltest::channelDistance;
using gltest::GlTest;
using gltest::hexColor;
using gltest::Picture;
using gltest::TestSprite;
using Tovan2::Color;
using Tovan2::ImageData;
using Tovan2::ImageFrame;

// Offset zero and a rectangle over the full image, so a sprite with this frame shows the picture
// from its own corner. The image's shared pointer is handed on, so a sprite still holding the
// frame counts among the image's owners; the loader-thread test has to clear its sprite for that
// reason.
std::shared_ptr<ImageFrame> wholeFrame(const std::shared_ptr<ImageData>& image)
{
    return std::make_shared<ImageFrame>(Tovan2::Point_t<float>(),
                                        Tovan2::Rectangle_t<int>(0, 0, image->getWidth(), image->getHeight()),
                                        image);
}

// Works on the renderer, the window and the main context that GlTest provides. The helpers cover
// the two ways a test draws: a sprite to the window in a frame of its own, and an image obtained
// as a target to render into.
class GlTextures : public GlTest
{
protected:
    void drawSprite(TestSprite& sprite)
    {
        // A fatal assertion in a helper leaves the helper and not the test, so after a failed
        // beginFrame the caller goes on to its own checks.
        ASSERT_TRUE(main().beginFrame());
        sprite.drawInto(main());
        ASSERT_TRUE(main().endFrame());
    }

    // A render target of that size, cleared to transparent white.
    std::shared_ptr<ImageData> makeTarget(int width, int height)
    {
        // The expectation below records a failure but still hands the null pointer to the caller.
        std::shared_ptr<ImageData> image = renderer->createRenderTarget("target", width, height, true, true);
        EXPECT_TRUE(image);
        return image;
    }

    // The result is borrowed: it lives as long as the image does. The cast gives null for an image
    // that is no render target, and for a null image.
    Tovan2::iRenderTarget* asTarget(const std::shared_ptr<ImageData>& image)
    {
        return dynamic_cast<Tovan2::iRenderTarget*>(image.get());
    }
};

// 1025 on either side is refused, whether for a plain image or a render target, while 1024 on both
// sides passes: the limit itself is still allowed.
TEST_F(GlTextures, RefusesTexturesBeyondTheSizeLimit)
{
    EXPECT_FALSE(renderer->createImageData("wide", 1025, 10, false));
    EXPECT_FALSE(renderer->createRenderTarget("tall", 10, 1025, true, false));
    EXPECT_TRUE(renderer->createImageData("largest", 1024, 1024, false));
}

TEST_F(GlTextures, UploadAtTheFirstUseAndAgainOnlyAfterAChange)
{
    std::shared_ptr<ImageFrame> frame = makeFrame(8, 8, 0xFF00FF00u);
    // The static cast relies on the renderer being the OpenGL one, whose image data has this type.
    auto* image = static_cast<Tovan2::ImageDataOpenGL*>(frame->getImageData().get());
    EXPECT_FALSE(image->getTextureName()) << "made without a device call";
    TestSprite sprite(4.0f, 4.0f, 8.0f, 8.0f);
    sprite.setImageFrame(frame);
    drawSprite(sprite);
    // The second draw finds the texture already there, so the upload count below stays at 1 after
    // two frames.
    drawSprite(sprite);
    EXPECT_TRUE(image->getTextureName());
    EXPECT_EQ(renderer->getTextureUploadCount(), 1);
    // The sprite covers 4 to 12 on both axes, so (6, 6) lies inside it. The mask drops the
    // window's alpha, which this test does not look at.
    EXPECT_EQ(readWindow().at(6, 6) & 0xFFFFFFu, 0x00FF00u);

    // Writing pixels through the frame marks the image as changed; the next draw uploads once more
    // and the count goes from 1 to 2.
    ASSERT_TRUE(frame->fill(0xFFFF0000u, 0, 0, 8, 8));
    drawSprite(sprite);
    EXPECT_EQ(renderer->getTextureUploadCount(), 2);
    EXPECT_EQ(readWindow().at(6, 6) & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(GlTextures, AnAlphaMaskTakesItsColourFromTheVertices)
{
    // Red in the texture and blue on the sprite: red showing up in the window would mean that the
    // texture's colour was used and not just its alpha.
    std::shared_ptr<ImageFrame> frame = makeFrame(8, 8, 0x80FF0000u);
    frame->getImageData()->setAlphaMask(true);
    TestSprite sprite(0.0f, 0.0f, 8.0f, 8.0f);
    sprite.setImageFrame(frame);
    sprite.setColor(Color(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(main().beginFrame());
    main().reset();
    // Clearing to black gives the half-transparent sprite a known ground to blend with.
    main().setColorWithAlpha(Color(0.0f, 0.0f, 0.0f));
    main().clear();
    sprite.drawInto(main());
    ASSERT_TRUE(main().endFrame());
    // Blue at the texture's half alpha over black.
    const uint32_t pixel = readWindow().at(3, 3);
    // Blue 255 × 128 / 255 gives 128, or 0x80, and black adds nothing. One step of difference per
    // channel is allowed for the device's rounding.
    EXPECT_LE(channelDistance(pixel, 0x000080u, false), 1) << hexColor(pixel);
}

TEST_F(GlTextures, ARenderTargetDrawnAfterRenderingIntoItShowsUpright)
{
    std::shared_ptr<ImageData> image = makeTarget(16, 16);
    std::shared_ptr<Tovan2::Graphics> context = asTarget(image)->createGraphics();
    TestSprite top = colorRect(0.0f, 0.0f, 16.0f, 4.0f, Color(1.0f, 0.0f, 0.0f));
    TestSprite rest = colorRect(0.0f, 4.0f, 16.0f, 12.0f, Color(0.0f, 0.0f, 1.0f));
    TestSprite shown(100.0f, 50.0f, 16.0f, 16.0f);
    shown.setImageFrame(wholeFrame(image));

    ASSERT_TRUE(main().beginFrame());
    // The target's frame opens and closes inside the main context's frame. It has to end before
    // the image is drawn, since the window then samples what was rendered into it.
    ASSERT_TRUE(context->beginFrame());
    top.drawInto(*context);
    rest.drawInto(*context);
    ASSERT_TRUE(context->endFrame());
    shown.drawInto(main());
    ASSERT_TRUE(main().endFrame());

    const Picture window = readWindow();
    // Window row 51 is row 1 of the target, within the four red rows. Shown upside down, the image
    // would have its row 14 there, which is blue.
    EXPECT_EQ(window.at(108, 51) & 0xFFFFFFu, 0xFF0000u) << "the top rows stay at the top";
    EXPECT_EQ(window.at(108, 60) & 0xFFFFFFu, 0x0000FFu);
    // Back on the back buffer, the view is the window's again.
    EXPECT_EQ(renderer->getCurrentRenderTarget(), renderer->getBackBuffer());
    EXPECT_EQ(renderer->getViewWidth(), WIDTH);
    EXPECT_EQ(renderer->getViewHeight(), HEIGHT);
}

TEST_F(GlTextures, ThePixelsOfARenderTargetFollowItsFramesAndKeepThemThroughACpuWrite)
{
    std::shared_ptr<ImageData> image = makeTarget(16, 8);
    std::shared_ptr<Tovan2::Graphics> context = asTarget(image)->createGraphics();
    ASSERT_TRUE(context->beginFrame());
    TestSprite left = colorRect(0.0f, 0.0f, 8.0f, 8.0f, Color(0.0f, 1.0f, 0.0f, 0.5f));
    left.drawInto(*context);
    ASSERT_TRUE(context->endFrame());

    // Read back on the first lock, upright. Half green over transparent white blends every channel
    // by the source alpha, alpha included.
    const uint32_t blended = 0x407FFF7Fu;
    const Picture after = gltest::readImage(*image);
    ASSERT_GE(after.width, 16);
    EXPECT_LE(channelDistance(after.at(2, 1), blended, true), 1) << hexColor(after.at(2, 1));
    EXPECT_EQ(after.at(12, 1), 0x00FFFFFFu) << "untouched: transparent white";

    // A CPU write over part of it, then a frame on top: both survive.
    std::shared_ptr<ImageFrame> frame = wholeFrame(image);
    // The red strip takes columns 12 to 15 and leaves alone both the blended left half and the
    // place of the dot at (8, 7).
    ASSERT_TRUE(frame->fill(0xFFFF0000u, 12, 0, 4, 8));
    ASSERT_TRUE(context->beginFrame());
    // One pixel in the bottom row: if the rows were turned over on the way to the texture or back,
    // it would come out in row 0.
    TestSprite dot = colorRect(8.0f, 7.0f, 1.0f, 1.0f, Color(0.0f, 0.0f, 1.0f));
    dot.drawInto(*context);
    ASSERT_TRUE(context->endFrame());
    const Picture last = gltest::readImage(*image);
    EXPECT_LE(channelDistance(last.at(2, 1), blended, true), 1) << "the first frame is kept";
    EXPECT_EQ(last.at(13, 3), 0xFFFF0000u) << "the CPU write is kept";
    EXPECT_EQ(last.at(8, 7), 0xFF0000FFu) << "and the new frame drawn over them";
    EXPECT_EQ(last.at(8, 6), 0x00FFFFFFu);
}

TEST_F(GlTextures, ImageDataMadeAndDroppedOnTheLoaderThreadWaitsForTheMainThread)
{
    // Made on another thread: no device call happens there.
    std::shared_ptr<ImageData> made;
    std::thread loader(
        [&]
        {
            // Creation and the first fill both happen on the loader thread, so the pixels have to
            // wait in main memory until a draw on the main thread uploads them.
            made = renderer->createImageData("loaded", 4, 4, true);
            if (made)
            {
                ImageFrame frame(Tovan2::Point_t<float>(), Tovan2::Rectangle_t<int>(0, 0, 4, 4), made);
                frame.fill(0xFF2040FFu, 0, 0, 4, 4);
            }
        });
    // Joining first means that no two threads touch the image or the pointer at once.
    loader.join();
    ASSERT_TRUE(made);
    auto* image = static_cast<Tovan2::ImageDataOpenGL*>(made.get());
    EXPECT_FALSE(image->getTextureName());

    TestSprite sprite(0.0f, 0.0f, 4.0f, 4.0f);
    sprite.setImageFrame(wholeFrame(made));
    drawSprite(sprite);
    EXPECT_EQ(readWindow().at(1, 1) & 0xFFFFFFu, 0x2040FFu);
    ASSERT_TRUE(image->getTextureName());
    // Copied out because the image is destroyed before the name is looked up for the last time.
    const unsigned int name = *image->getTextureName();
    EXPECT_TRUE(glIsTexture(name));

    // The last owners let go on the loader thread: the name waits for the next scene.
    // The context's settings and the renderer's current texture hold it until other draws.
    sprite.setImageFrame(nullptr);
    main().reset();
    TestSprite plain = colorRect(0.0f, 0.0f, 2.0f, 2.0f, Color(1.0f, 1.0f, 1.0f));
    drawSprite(plain);
    image = nullptr;
    // The thread's closure takes over the last reference, so the image is destroyed on that thread
    // and not here. The lambda is mutable because reset changes its captured pointer.
    std::thread dropper([moved = std::move(made)]() mutable { moved.reset(); });
    dropper.join();
    EXPECT_EQ(renderer->getContextLink()->getPendingCount(), 1);
    // A scene that merely clears is enough to delete the waiting name; glIsTexture then no longer
    // knows it.
    ASSERT_TRUE(main().beginFrame());
    main().reset();
    main().clear();
    ASSERT_TRUE(main().endFrame());
    EXPECT_EQ(renderer->getContextLink()->getPendingCount(), 0);
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(GlTextures, ImageDataOutlivingItsRendererGetsANewTextureFromTheNext)
{
    std::shared_ptr<ImageFrame> frame = makeFrame(4, 4, 0xFF00FFFFu);
    TestSprite sprite(0.0f, 0.0f, 4.0f, 4.0f);
    sprite.setImageFrame(frame);
    drawSprite(sprite);
    std::shared_ptr<ImageData> target = makeTarget(8, 8);
    // The old renderer goes first. With the assignment below alone, the new one would be
    // constructed while the old one still held the same window.
    renderer.reset();

    renderer = std::make_unique<Tovan2::RendererOpenGL>(images.get(), window.get());
    ASSERT_EQ(renderer->init(), 0);
    ASSERT_TRUE(main().beginFrame());
    // The old texture went with its context, so this draw has to upload the image's pixels again
    // for the new renderer.
    sprite.drawInto(main());
    ASSERT_TRUE(main().endFrame());
    EXPECT_EQ(readWindow().at(1, 1) & 0xFFFFFFu, 0x00FFFFu);
    // The old render target has no context any more: nothing is drawn into it, and its pixels stay.
    EXPECT_FALSE(asTarget(target)->isReady());
    EXPECT_EQ(gltest::readImage(*target).at(0, 0), 0x00FFFFFFu);
}

} // namespace
