// Losing the device and getting it back: the frame that finds the loss tries a reset, frames draw
// nothing while it lasts, and the first successful reset recreates the buffers and the back
// buffer and brings render targets back from their system-memory copies.
#include <gtest/gtest.h>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/renderer/d3d9/ImageDataBufferD3D.h"
#include "tests/render/d3d9/D3DTestSetup.h"

namespace
{

using namespace d3dtest;
using renderscenes::SceneSprite;
using Tovan2::Color;
using Tovan2::Graphics;
using Tovan2::Renderer;

// Pixels as at() returns them, with alpha in the highest byte, then red, green and blue: Color(1,
// 0, 0) reads back as 0xFFFF0000.
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t BLUE = 0xFF0000FFu;
constexpr uint32_t GREEN = 0xFF00FF00u;

// The test framework builds a new fixture for each test, so every one starts with its own renderer
// and a reset count of its own.
class DeviceLoss : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the bodies can use the device and
    // the main context without checking them.
    void SetUp() override { ASSERT_EQ(setup.init(), Renderer::ERROR_NONE); }

    Graphics& g() { return *setup.renderer->getMainContext(); }

    // A frame on the main context: cleared red, a square of the colour at (4, 4). endFrame's result.
    bool drawSquare(const Color& colour)
    {
        // False means either that the frame could not begin or that endFrame failed; in the first
        // case endFrame is not called.
        if (!g().beginFrame())
            return false;
        renderscenes::clearTo(g(), Color(1.0f, 0.0f, 0.0f));
        // Covers 4 to 12 on both axes, so (5, 5) shows the square's colour and (20, 20) the red of
        // the clear.
        SceneSprite square = renderscenes::colourRect(4.0f, 4.0f, 8.0f, 8.0f, colour);
        square.drawInto(g());
        return g().endFrame();
    }

    D3DSetup setup{32, 32};
};

TEST_F(DeviceLoss, TheNextFramesResetTheDeviceAndDrawNormally)
{
    ASSERT_TRUE(drawSquare(Color(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(setup.readBackBuffer().at(5, 5), WHITE);

    // From here until simulateRestore a reset cannot succeed, which is why resetDevice reports an
    // error below and the reset count stays at 0.
    setup.device().simulateLoss();
    EXPECT_FALSE(drawSquare(Color(0.0f, 0.0f, 1.0f))) << "the frame that finds the loss is not shown";
    EXPECT_TRUE(setup.renderer->isDeviceLost());
    EXPECT_EQ(setup.renderer->resetDevice(), Renderer::ERROR_REINITIALISATION) << "not resettable yet";
    EXPECT_FALSE(g().beginFrame()) << "the buffers cannot be locked while the device is lost";
    g().endFrame();
    EXPECT_EQ(setup.stats().resets, 0u);

    setup.device().simulateRestore();
    ASSERT_EQ(setup.renderer->resetDevice(), Renderer::ERROR_NONE);
    EXPECT_FALSE(setup.renderer->isDeviceLost());
    EXPECT_EQ(setup.stats().resets, 1u);
    // Blue instead of the earlier white, so a picture left from before the loss cannot pass for
    // the new frame.
    ASSERT_TRUE(drawSquare(Color(0.0f, 0.0f, 1.0f)));
    const renderscenes::PixelImage frame = setup.readBackBuffer();
    EXPECT_EQ(frame.at(5, 5), BLUE);
    EXPECT_EQ(frame.at(20, 20), RED);
}

TEST_F(DeviceLoss, ADeviceAlreadyResettableIsResetByTheFrameThatFindsIt)
{
    // Lost but ready for a reset when the frame starts. The test never calls resetDevice, so the
    // one reset counted below was made by the failed frame itself.
    setup.device().simulateLoss();
    setup.device().simulateRestore();
    EXPECT_FALSE(drawSquare(Color(1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(setup.renderer->isDeviceLost());
    EXPECT_EQ(setup.stats().resets, 1u);
    ASSERT_TRUE(drawSquare(Color(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(setup.readBackBuffer().at(5, 5), WHITE);
}

TEST_F(DeviceLoss, RenderTargetsComeBackFromTheirSystemMemoryCopy)
{
    std::shared_ptr<Tovan2::ImageData> image =
        setup.renderer->createRenderTarget("target", 16, 16, true, false);
    ASSERT_TRUE(image);
    // A cast to a reference throws if the image is not a render target, so the result needs no
    // null check.
    std::shared_ptr<Graphics> context = dynamic_cast<Tovan2::iRenderTarget&>(*image).createGraphics();
    ASSERT_TRUE(context->beginFrame());
    renderscenes::clearTo(*context, Color(0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(context->endFrame());

    setup.device().simulateLoss();
    setup.device().simulateRestore();
    ASSERT_EQ(setup.renderer->resetDevice(), Renderer::ERROR_NONE);
    // The reset alone does not rebuild the target. It stays lost, with its pixels kept, until the
    // sprite below draws with it.
    EXPECT_TRUE(image->isLost());
    EXPECT_TRUE(image->hasPixels()) << "the system-memory copy survives";

    ASSERT_TRUE(g().beginFrame());
    renderscenes::clearTo(g(), Color(1.0f, 0.0f, 0.0f));
    SceneSprite sprite(8.0f, 8.0f, 16.0f, 16.0f);
    sprite.setImageFrame(std::make_shared<Tovan2::ImageFrame>(Tovan2::Point_t<float>(),
                                                              Tovan2::Rectangle_t<int>(0, 0, 16, 16), image));
    sprite.drawInto(g());
    ASSERT_TRUE(g().endFrame());
    EXPECT_FALSE(image->isLost());
    const renderscenes::PixelImage frame = setup.readBackBuffer();
    // The sprite covers pixels 8 to 23, so the first two probes are its opposite corners and (24,
    // 24) is just outside, where the clear shows.
    EXPECT_EQ(frame.at(8, 8), GREEN);
    EXPECT_EQ(frame.at(23, 23), GREEN);
    EXPECT_EQ(frame.at(24, 24), RED);
}

TEST_F(DeviceLoss, ARenderTargetUnusedForHalfASecondIsReleasedAndMadeAgainOnUse)
{
    std::shared_ptr<Tovan2::ImageData> image =
        setup.renderer->createRenderTarget("target", 16, 16, true, false);
    ASSERT_TRUE(image);
    std::shared_ptr<Graphics> context = dynamic_cast<Tovan2::iRenderTarget&>(*image).createGraphics();
    ASSERT_TRUE(context->beginFrame());
    renderscenes::clearTo(*context, Color(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(context->endFrame());

    // Takes the clock to 600 ms, past the half second, and then lets the image manager run, which
    // is what releases the target.
    setup.tasks.setCurrentTime(600);
    setup.images.update(600);
    EXPECT_TRUE(image->isLost());
    // An unchecked cast: it relies on this renderer making its render targets as
    // ImageDataBufferD3D.
    auto& target = static_cast<Tovan2::ImageDataBufferD3D&>(*image);
    // The call to texture() is needed for its effect, not just its result: isLost() turns false
    // because of it.
    EXPECT_FALSE(target.texture() == nullptr) << "asking for the texture makes it again";
    EXPECT_FALSE(image->isLost());
    EXPECT_EQ(renderscenes::readImage(*image).at(3, 3), BLUE);
}

TEST_F(DeviceLoss, ALossInsideANestedFrameDropsTheFrameAndRecovers)
{
    std::shared_ptr<Tovan2::ImageData> image =
        setup.renderer->createRenderTarget("target", 16, 16, true, false);
    ASSERT_TRUE(image);
    std::shared_ptr<Graphics> context = dynamic_cast<Tovan2::iRenderTarget&>(*image).createGraphics();
    ASSERT_TRUE(g().beginFrame());
    SceneSprite before = renderscenes::colourRect(0.0f, 0.0f, 4.0f, 4.0f, Color());
    before.drawInto(g());
    ASSERT_TRUE(context->beginFrame());
    renderscenes::clearTo(*context, Color(0.0f, 1.0f, 0.0f));
    // The loss comes while both frames are open. The inner one fails first, and the outer one
    // still takes a sprite before it fails too.
    setup.device().simulateLoss();
    EXPECT_FALSE(context->endFrame());
    SceneSprite after = renderscenes::colourRect(4.0f, 4.0f, 4.0f, 4.0f, Color());
    after.drawInto(g());
    EXPECT_FALSE(g().endFrame());
    // Failed frames must be closed like good ones: no context stays active and the vertex buffer
    // is unlocked, so the reset and the next frame start from a clear state.
    EXPECT_EQ(setup.renderer->getActiveContextCount(), 0);
    EXPECT_FALSE(setup.renderer->getVertexBuffer()->isLocked());

    setup.device().simulateRestore();
    ASSERT_EQ(setup.renderer->resetDevice(), Renderer::ERROR_NONE);
    ASSERT_TRUE(drawSquare(Color(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(setup.readBackBuffer().at(5, 5), WHITE);
}

TEST(DeviceLossWithoutDevice, ResetBeforeInitHasNoDevice)
{
    // Made without the fixture, whose SetUp would call init. Each call must report the missing
    // device through its result: an error code, false or a null image.
    D3DSetup setup(32, 32);
    EXPECT_EQ(setup.renderer->resetDevice(), Renderer::ERROR_NULL_DEVICE);
    EXPECT_FALSE(setup.renderer->beginScene());
    EXPECT_FALSE(setup.renderer->getBackBufferImage());
    EXPECT_FALSE(setup.renderer->createImageData("t", 8, 8, true));
}

} // namespace
