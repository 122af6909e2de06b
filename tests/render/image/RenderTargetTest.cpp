/*
 * Checks what an image-backed render target knows about its pixels: whether the copy in memory is
 * the authoritative one, whether the texture stands upside down, and whether it is changed or
 * lost. A subclass that draws nothing takes the back end's place, so the tests drive the
 * transitions directly through lock and unlock, takeReadBack, takeTextureCopy and createSurface.
 */
#include "engine/render/image/RenderTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/image/ImageDataBufferOpenGL.h"
#include "tests/render/image/ImageTestHelpers.h"

namespace
{

using Tovan2::ImageDataBufferOpenGL;
using Tovan2::Lockable;

// The back end's part of an image target, reduced to counting its calls.
class TestImageTarget : public ImageDataBufferOpenGL
{
public:
    using ImageDataBufferOpenGL::ImageDataBufferOpenGL;
    int draws = 0;
    void beginDraw() override { ++draws; }
    void endDraw() override { --draws; }
    std::shared_ptr<Tovan2::Graphics> createGraphics() override { return nullptr; }
};

std::shared_ptr<TestImageTarget> makeTarget(int width, int height, int textureWidth, int textureHeight)
{
    auto target = std::make_shared<TestImageTarget>(nullptr, "target", width, height, textureWidth,
                                                    textureHeight, false);
    // The shared pointer does not exist yet while the constructor runs, so the object has to be
    // told about it afterwards.
    target->setSelf(target);
    return target;
}

TEST(ImageDataBufferOpenGL, CoversItsWholeTexture)
{
    auto target = makeTarget(100, 30, 128, 32);
    EXPECT_EQ(target->getWidth(), 100);
    // The target spans the texture, 128 x 32, while the image keeps its own width of 100.
    EXPECT_EQ(target->getTargetWidth(), 128);
    EXPECT_EQ(target->getTargetHeight(), 32);
    EXPECT_FALSE(target->isManagedTexture());
    EXPECT_FALSE(target->hasAlpha());
    EXPECT_TRUE(target->isReady());
    EXPECT_EQ(target->getSelf(), target);
    EXPECT_EQ(target->getViewOffsetX(), 0);
}

TEST(ImageDataBufferOpenGL, CpuWritesMakeThePixelsAuthoritative)
{
    auto target = makeTarget(2, 2, 2, 2);
    EXPECT_FALSE(target->arePixelsAuthoritative());
    ASSERT_TRUE(target->lock(Lockable::LOCK_WRITE));
    ASSERT_TRUE(target->lock(Lockable::LOCK_WRITE));
    // This brings the count from 2 to 1. The pixels become authoritative at the last unlock, not
    // at an inner one.
    ASSERT_TRUE(target->unlock());
    EXPECT_FALSE(target->arePixelsAuthoritative());
    ASSERT_TRUE(target->unlock());
    EXPECT_TRUE(target->arePixelsAuthoritative());
}

TEST(ImageDataBufferOpenGL, ReadBackPutsTheRowsUpright)
{
    auto target = makeTarget(2, 3, 2, 3);
    // The frame buffer gives its bottom row first.
    imagetest::setPixels(*target, {{5, 6}, {3, 4}, {1, 2}});
    ASSERT_TRUE(target->lock(Lockable::LOCK_WRITE));
    ASSERT_TRUE(target->unlock());
    // Cleared so that the last check can be met by takeReadBack alone. The lock and unlock above
    // likewise give it an authoritative state to undo.
    target->setChanged(false);
    // Of three rows the outer two swap and the middle one stays.
    target->takeReadBack();
    EXPECT_EQ(imagetest::getPixels(*target), (std::vector<std::vector<uint32_t>>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_FALSE(target->arePixelsAuthoritative());
    EXPECT_FALSE(target->isTextureFlipped());
    EXPECT_TRUE(target->isChanged());
}

TEST(ImageDataBufferOpenGL, TextureCopyStandsUpsideDown)
{
    auto target = makeTarget(4, 4, 4, 4);
    target->takeTextureCopy();
    EXPECT_TRUE(target->isTextureFlipped());
    EXPECT_FALSE(target->isChanged());
    // Reading back afterwards brings the texture upright again.
    target->takeReadBack();
    EXPECT_FALSE(target->isTextureFlipped());
}

TEST(ImageDataBufferOpenGL, CreateSurfaceRevalidates)
{
    auto target = makeTarget(4, 4, 4, 4);
    target->invalidate();
    ASSERT_TRUE(target->isLost());
    target->createSurface();
    EXPECT_FALSE(target->isLost());
}

} // namespace
