/*
 * Builds and takes down the drawing stack for the OpenGL tests and turns what was drawn into
 * comparable pixels. A probe context decides once per run whether the tests can work at all; only
 * then does SetUp make the task manager, image manager, window and renderer, each handed to the
 * one that needs it. The tests draw through the renderer's main context and read the result back
 * as a Picture.
 */
#include "tests/render/opengl/GlTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/render/image/Lockable.h"
#include "platform/gl/Context.h"

#include <SDL2/SDL.h>

namespace gltest
{

bool openGlAvailable(std::string* reason)
{
    // -1 means not asked yet. The first answer and its reason are kept, so later tests neither
    // make another probe nor report another cause.
    static int known = -1;
    static std::string why;
    if (known < 0)
    {
        // SDL's video stays up for the whole run, as the game window keeps it: each renderer then
        // shares one display connection instead of opening its own, which a busy X server can
        // refuse for a moment.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        // The probe lives only in this block; just the answer outlasts it.
        platform::gl::Context probe;
        const platform::gl::ContextError error = probe.create(0, 16, 16, platform::gl::PixelFormat());
        known = error == platform::gl::ContextError::None ? 1 : 0;
        if (!known)
            why = std::string(platform::gl::contextErrorName(error)) + " (" + probe.errorText() + ")";
    }
    if (reason)
        *reason = why;
    return known == 1;
}

int channelDistance(uint32_t a, uint32_t b, bool withAlpha)
{
    int distance = 0;
    // Alpha is the top byte, so stopping at bit 24 leaves it out. 0x800080 against 0x7F0082 gives
    // 2, the largest single difference, not the sum.
    for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8)
    {
        const int ca = int((a >> shift) & 0xFFu);
        const int cb = int((b >> shift) & 0xFFu);
        distance = std::max(distance, std::abs(ca - cb));
    }
    return distance;
}

std::string hexColor(uint32_t argb)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", unsigned(argb));
    return text;
}

Picture readImage(Tovan2::ImageData& image)
{
    Picture picture;
    Tovan2::ScopedLock lock(image, Tovan2::Lockable::LOCK_READ);
    // An image that cannot be locked gives an empty picture of 0 by 0, with no pixel to read.
    if (!lock.locked() || !image.pixels())
        return picture;
    picture.width = image.getTextureWidth();
    picture.height = image.getTextureHeight();
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    // The pitch is the length of a row in bytes and may exceed width * 4, so the rows are copied
    // one at a time into a picture without gaps.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[size_t(y) * size_t(picture.width)],
                    image.pixels() + size_t(y) * size_t(image.getPitch()), size_t(picture.width) * 4);
    return picture;
}

void GlTest::SetUp()
{
    // The macro returns from SetUp when it skips, so it stands before anything is made; TearDown
    // then only resets empty pointers.
    GLTEST_REQUIRE_CONTEXT();
    tasks = std::make_unique<Tovan2::TaskManager>(&clock);
    images = std::make_unique<Tovan2::ImageManager>(tasks.get());
    window = std::make_unique<Tovan2::RenderWindowFixed>(WIDTH, HEIGHT);
    renderer = std::make_unique<Tovan2::RendererOpenGL>(images.get(), window.get());
    renderer->setVerticalSync(false);
    const int code = renderer->init();
    ASSERT_EQ(code, 0) << Tovan2::RendererOpenGL::getErrorText(code) << ": "
                       << renderer->getInitErrorDetail();
}

void GlTest::TearDown()
{
    // The reverse of the order in SetUp: the renderer holds plain pointers to the window and the
    // image manager, and must go before them.
    renderer.reset();
    window.reset();
    images.reset();
    tasks.reset();
}

Picture GlTest::readWindow()
{
    Picture picture;
    // EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_TRUE(renderer->readBackBuffer(picture.pixels, picture.width, picture.height));
    return picture;
}

std::shared_ptr<Tovan2::ImageFrame> GlTest::makeFrame(int width, int height, uint32_t argb, bool alpha)
{
    std::shared_ptr<Tovan2::ImageData> data = renderer->createImageData("texture", width, height, false);
    if (!data)
        return nullptr;
    data->setAlpha(alpha);
    auto frame = std::make_shared<Tovan2::ImageFrame>(Tovan2::Point_t<float>(),
                                                      Tovan2::Rectangle_t<int>(0, 0, width, height), data);
    frame->fill(argb, 0, 0, width, height);
    return frame;
}

TestSprite GlTest::colorRect(float x, float y, float width, float height, const Tovan2::Color& color,
                             int blendMode)
{
    TestSprite sprite(x, y, width, height);
    sprite.setDrawMode(Tovan2::GraphicsSettings::DrawColor);
    sprite.setColorWithAlpha(color);
    sprite.setBlendMode(blendMode);
    return sprite;
}

} // namespace gltest
