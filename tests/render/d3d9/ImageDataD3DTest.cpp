// Textures and render-target images of the Direct3D back end.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/PixelOperations.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/renderer/d3d9/ImageDataBufferD3D.h"
#include "engine/render/renderer/d3d9/ImageDataD3D.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/CaseName.h"

namespace
{

using namespace d3dtest;
using Tovan2::ImageData;
using Tovan2::Lockable;
using Tovan2::Renderer;

class ImagesD3D : public ::testing::Test
{
protected:
    // If init fails, GoogleTest leaves out the test body, so the tests may use the renderer
    // without asking again.
    void SetUp() override { ASSERT_EQ(setup.init(), Renderer::ERROR_NONE); }

    // The default adapter takes textures of up to 1024 pixels a side, the limit that the size
    // cases are built around.
    D3DSetup setup{64, 64};
};

struct SizeCase
{
    int width, height;
    bool accepted;
};

// GoogleTest finds this function by the type of its argument and uses it to print a failing case
// as a size instead of raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.width << " x " << c.height;
}

// ImagesD3D already derives from the GoogleTest fixture, so only the parameter interface is added.
class TextureSizes : public ImagesD3D, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(TextureSizes, RefuseTexturesBeyondTheLimit)
{
    const SizeCase& c = GetParam();
    // Textures and render targets are held to the same limits, and a refusal is a null pointer.
    EXPECT_EQ(setup.renderer->createImageData("t", c.width, c.height, false) != nullptr, c.accepted);
    EXPECT_EQ(setup.renderer->createRenderTarget("r", c.width, c.height, true, false) != nullptr, c.accepted);
}

// Width and height go one past the limit separately, so a check that looks at one side alone
// fails. 1024 is still accepted, and a side of 0 is refused like one that is too large.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureSizes,
                         ::testing::Values(SizeCase{1024, 1024, true}, SizeCase{1, 1, true},
                                           SizeCase{1025, 10, false}, SizeCase{10, 1025, false},
                                           SizeCase{0, 10, false}, SizeCase{4096, 4096, false}),
                         [](const ::testing::TestParamInfo<SizeCase>& info)
                         { return testsupport::sizeName(info.param.width, info.param.height); });

TEST_F(ImagesD3D, ADeviceWithSmallerTexturesRefusesTooAtInit)
{
    D3DSetup small(64, 64,
                   systemOf({[]
                             {
                                 d3d::AdapterDesc adapter = adapterWith(mode(1024, 768));
                                 // One below the 1024 of the default adapter, so this is the
                                 // largest size that must still be refused.
                                 adapter.caps.maxTextureWidth = adapter.caps.maxTextureHeight = 1023;
                                 return adapter;
                             }()}));
    EXPECT_EQ(small.init(), Renderer::ERROR_TEXTURE_SIZE);
    // A 16 by 16 texture would fit the limit of 1023; it is refused because init failed.
    EXPECT_FALSE(small.renderer->createImageData("t", 16, 16, false));
}

TEST_F(ImagesD3D, ATextureIsManagedRegisteredAndClearedToTransparentWhite)
{
    // The manager's count is compared before and after, which shows that the new texture was
    // registered with it.
    const int before = setup.images.getTextureCount();
    std::shared_ptr<ImageData> image = setup.renderer->createImageData("t", 100, 30, true);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isManagedTexture());
    EXPECT_EQ(setup.images.getTextureCount(), before + 1);
    EXPECT_EQ(image->getTextureWidth(), 100);
    EXPECT_EQ(image->pixels(), nullptr) << "pixels are reached through a lock";
    // Reads through a lock of its own and must give it back, which the isLocked check at the end
    // confirms.
    const renderscenes::PixelImage pixels = renderscenes::readImage(*image);
    ASSERT_EQ(pixels.width, 100);
    // The first and the last pixel stand for the whole picture: a clear that stops short of column
    // 99 or row 29 would show.
    EXPECT_EQ(pixels.at(0, 0), Tovan2::TRANSPARENT_WHITE);
    EXPECT_EQ(pixels.at(99, 29), Tovan2::TRANSPARENT_WHITE);
    EXPECT_FALSE(image->isLocked());
}

TEST_F(ImagesD3D, ReadingThenWritingIsRefusedButNestedWritesCount)
{
    std::shared_ptr<ImageData> image = setup.renderer->createImageData("t", 8, 8, false);
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->lock(Lockable::LOCK_READ));
    // A read lock cannot be turned into a write lock. The refused call does not count as a lock,
    // so the single unlock after it is enough to release the image.
    EXPECT_FALSE(image->lock(Lockable::LOCK_WRITE));
    EXPECT_TRUE(image->unlock());
    ASSERT_TRUE(image->lock(Lockable::LOCK_WRITE));
    // Write locks are counted: after two locks the first unlock leaves the image locked, and the
    // second releases it and takes the pixel pointer away.
    ASSERT_TRUE(image->lock(Lockable::LOCK_WRITE));
    EXPECT_NE(image->pixels(), nullptr);
    EXPECT_TRUE(image->unlock());
    EXPECT_TRUE(image->isLocked());
    EXPECT_TRUE(image->unlock());
    EXPECT_FALSE(image->isLocked());
    EXPECT_EQ(image->pixels(), nullptr);
}

TEST_F(ImagesD3D, WrittenPixelsOfARenderTargetReachItsTexture)
{
    std::shared_ptr<ImageData> image = setup.renderer->createRenderTarget("r", 16, 16, true, true);
    ASSERT_TRUE(image);
    // A render target is not a managed texture, so what is written to it through a lock has to be
    // brought to the device texture before the image is drawn.
    EXPECT_FALSE(image->isManagedTexture());
    EXPECT_TRUE(image->hasAlpha());
    auto frame = std::make_shared<Tovan2::ImageFrame>(Tovan2::Point_t<float>(),
                                                      Tovan2::Rectangle_t<int>(0, 0, 16, 16), image);
    // Written before the frame begins and never drawn by the device, so green on the screen can
    // come only from these pixels.
    ASSERT_TRUE(frame->fill(0xFF00FF00u, 0, 0, 16, 16));

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    // On a black target a missing or empty texture shows as something other than green.
    renderscenes::clearTo(g, Tovan2::Color(0.0f, 0.0f, 0.0f));
    renderscenes::SceneSprite sprite(0.0f, 0.0f, 16.0f, 16.0f);
    sprite.setImageFrame(frame);
    sprite.drawInto(g);
    ASSERT_TRUE(g.endFrame());
    EXPECT_EQ(setup.readBackBuffer().at(8, 8), 0xFF00FF00u);
}

TEST_F(ImagesD3D, ARenderTargetWithoutAlphaIsOpaque)
{
    std::shared_ptr<ImageData> image = setup.renderer->createRenderTarget("r", 8, 8, false, false);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->hasAlpha());
    // The format and createGraphics belong to the Direct3D class, so the general pointer is cast
    // to the type that createRenderTarget makes here.
    auto& target = static_cast<Tovan2::ImageDataBufferD3D&>(*image);
    EXPECT_EQ(target.getFormat(), d3d::Format::X8R8G8B8);
    // This context draws into the image itself, not into the back buffer as the main context does.
    std::shared_ptr<Tovan2::Graphics> context = target.createGraphics();
    ASSERT_TRUE(context->beginFrame());
    // The alpha of 0.25 must not survive: the image has no alpha channel, so the blue reads back
    // as 0xFF0000FF with full alpha.
    renderscenes::clearTo(*context, Tovan2::Color(0.0f, 0.0f, 1.0f, 0.25f));
    ASSERT_TRUE(context->endFrame());
    EXPECT_EQ(renderscenes::readImage(*image).at(2, 2), 0xFF0000FFu);
}

TEST_F(ImagesD3D, TheBackBufferImageIsACopyNamedBackBuffer)
{
    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    // Drawn before the image is taken, since the copy shows the back buffer as it is at that
    // moment.
    renderscenes::clearTo(g, Tovan2::Color(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(g.endFrame());
    const int before = setup.images.getRenderTargetCount();
    std::shared_ptr<ImageData> image = setup.renderer->getBackBufferImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getName(), "BackBuffer");
    EXPECT_EQ(image->getWidth(), 64);
    EXPECT_EQ(setup.images.getRenderTargetCount(), before + 1);
    // The far corner is read, so a copy smaller than 64 by 64 would be noticed.
    EXPECT_EQ(renderscenes::readImage(*image).at(63, 63), 0xFFFF0000u);
    // Drawn later, the copy gets a texture of its own.
    EXPECT_TRUE(static_cast<Tovan2::ImageDataBufferD3D&>(*image).texture());
}

TEST_F(ImagesD3D, ImagesOutliveTheirRenderer)
{
    std::shared_ptr<ImageData> texture = setup.renderer->createImageData("t", 8, 8, true);
    std::shared_ptr<ImageData> target = setup.renderer->createRenderTarget("r", 8, 8, true, true);
    ASSERT_TRUE(texture && target);
    // Drops the renderer while both images are still held, as game code that keeps an image past
    // shutdown would.
    setup.renderer.reset();
    // The texture keeps its pixels and can still be locked without its renderer.
    EXPECT_EQ(renderscenes::readImage(*texture).at(1, 1), Tovan2::TRANSPARENT_WHITE);
    EXPECT_TRUE(target->lock(Lockable::LOCK_WRITE));
    EXPECT_TRUE(target->unlock());
    // Locking still works on the render target, but rebuilding it needs a renderer, so revalidate
    // reports failure.
    EXPECT_FALSE(target->revalidate());
}

} // namespace
