/*
 * Follows a picture file on its way into an OpenGL texture. The image resource loads and
 * completes, its pixels are compared with those written to the file, and the renderer then selects
 * the texture. A render image made by the same renderer has to be usable as a target.
 */
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/opengl/GlTestSupport.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

class GlImageResources : public gltest::GlTest
{
};

TEST_F(GlImageResources, ALoadedImageGetsItsPixelsIntoAnOpenGLTexture)
{
    testsupport::TempFolder folder;
    testsupport::CurrentFolder current(folder.path());
    const auto pixels = picturetest::patternPixels(16, 16, [](int, int) { return 255; });
    filestest::writeBytes(folder / "gl.png", picturetest::pngFromArgb(16, 16, pixels));

    Tovan2::ResourceImage image(renderer.get(), "gl.png", "", 1, Tovan2::ResourceImage::PADDING_OFF);
    // Loading comes first and completing second; only after both are the error state and the first
    // frame looked at.
    image.load(nullptr);
    image.complete(nullptr);
    ASSERT_FALSE(image.hasError()) << image.describe();
    const auto& frame = image.getImage()->getFirstFrame();
    const gltest::Picture texture = gltest::readImage(*frame->getImageData());
    // Pixel (5, 9) is entry 9 * 16 + 5 = 149 of the source, so swapped axes or a wrong row length
    // would show.
    EXPECT_EQ(texture.at(5, 9), pixels[9 * 16 + 5]);

    // Selecting it makes and uploads the OpenGL texture on this, the main, thread.
    renderer->setTexture(frame->getImageData());
    EXPECT_EQ(renderer->getCurrentTexture(), frame->getImageData());

    auto target = renderer->createRenderImage("target", 32, 32);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(dynamic_cast<Tovan2::iRenderTarget*>(target->getFirstFrame()->getImageData().get()), nullptr);
}

} // namespace
