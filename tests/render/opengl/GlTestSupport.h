#pragma once
// A drawing stack over the OpenGL back end for tests: a stepped clock, the image manager, a
// fixed-size window without a system window (the renderer makes a hidden one of its own) and the
// renderer, initialised. Tests skip when the machine gives no OpenGL context at all; once a
// context can be had, the renderer must initialise.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry/Quad.h"
#include "engine/core/tasks/TaskManager.h"
#include "engine/core/tasks/iTaskClock.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/opengl/RendererOpenGL.h"
#include "tests/support/SteppedClock.h"
#include "tests/support/TestSprite.h"

namespace gltest
{

using RectF = Tovan2::Rectangle_t<float>;

// Whether this run can make an OpenGL context at all (asked once), and why not.
bool openGlAvailable(std::string* reason = nullptr);

using testsupport::SteppedClock;
using testsupport::TestSprite;

// A frame of ARGB pixels, top row first.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The largest difference of one channel; alpha only when asked.
int channelDistance(uint32_t a, uint32_t b, bool withAlpha);
// Pixels are written "AARRGGBB" for messages.
std::string hexColor(uint32_t argb);
// The pixels of image data (texture size), read through a lock.
Picture readImage(Tovan2::ImageData& image);

class GlTest : public ::testing::Test
{
protected:
    static constexpr int WIDTH = 256;
    static constexpr int HEIGHT = 192;

    void SetUp() override;
    void TearDown() override;

    Tovan2::Graphics& main() { return *renderer->getMainContext(); }
    // The window's frame as drawn so far.
    Picture readWindow();
    // A frame covering a whole texture of that size, filled with one colour.
    std::shared_ptr<Tovan2::ImageFrame> makeFrame(int width, int height, uint32_t argb, bool alpha = true);
    // A colour rectangle sprite.
    TestSprite colorRect(float x, float y, float width, float height, const Tovan2::Color& color,
                         int blendMode = Tovan2::GraphicsSettings::BlendNormal);

    SteppedClock clock;
    std::unique_ptr<Tovan2::TaskManager> tasks;
    std::unique_ptr<Tovan2::ImageManager> images;
    std::unique_ptr<Tovan2::RenderWindowFixed> window;
    std::unique_ptr<Tovan2::RendererOpenGL> renderer;
};

} // namespace gltest

// Skips the test (in SetUp) when no OpenGL context can be had.
#define GLTEST_REQUIRE_CONTEXT()                                                                             \
    do                                                                                                       \
    {                                                                                                        \
        std::string reason_;                                                                                 \
        if (!gltest::openGlAvailable(&reason_))                                                              \
            GTEST_SKIP() << "no OpenGL context: " << reason_;                                                \
    } while (false)
