// Making the OpenGL back end: every failing step reports its own code and leaves the renderer
// uninitialised, and a working context gives the state the drawing contexts need.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "engine/render/image/IndexBuffer.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/image/VertexBuffer.h"
#include "engine/render/renderer/opengl/RendererOpenGL.h"
#include "platform/gl/Context.h"
#include "tests/render/opengl/GlTestSupport.h"

namespace
{

using Tovan2::Renderer;
using Tovan2::RendererOpenGL;

// A window with an SDL window behind it (or an id that names none).
class IdWindow : public Tovan2::RenderWindowFixed
{
public:
    // The size and the id are independent, so a test can pair a valid size with an id that leads
    // nowhere.
    IdWindow(int width, int height, uint32_t id) : RenderWindowFixed(width, height), m_id(id) {}
    uint32_t getPlatformWindowId() const override { return m_id; }

private:
    uint32_t m_id;
};

// Holds SDL's video system for windows the test makes itself.
class SdlWindow
{
public:
    // Errors are not reported here: get() stays null, and the tests assert on it before they go
    // on.
    SdlWindow(int width, int height, uint32_t flags)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        {
            m_started = true;
            m_window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                        height, flags | SDL_WINDOW_HIDDEN);
        }
    }
    // The window goes before the video system it belongs to. The two are tracked separately
    // because the system can start and the window still fail. SDL counts these starts, so quitting
    // gives back only this object's own.
    ~SdlWindow()
    {
        if (m_window)
            SDL_DestroyWindow(m_window);
        if (m_started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* get() const { return m_window; }
    // 0 is no valid SDL window id, so it can stand for a window that was not made.
    uint32_t id() const { return m_window ? SDL_GetWindowID(m_window) : 0; }

private:
    bool m_started = false;
    SDL_Window* m_window = nullptr;
};

class GlInit : public ::testing::Test
{
protected:
    void SetUp() override { GLTEST_REQUIRE_CONTEXT(); }

    // Init fails with the code and leaves nothing half made.
    void expectFailure(RendererOpenGL& renderer, int code)
    {
        // Expects init() to fail with exactly this code, then checks that the context, back buffer
        // and vertex buffer are absent and that a detail text explains the failure.
        EXPECT_EQ(renderer.init(), code) << RendererOpenGL::getErrorText(code);
        // The start-up failure box knows only the base interface.
        EXPECT_STRNE(Renderer::getErrorText(code), "Unknown error.");
        EXPECT_FALSE(renderer.isInitialised());
        EXPECT_FALSE(renderer.getMainContext());
        EXPECT_FALSE(renderer.getBackBuffer());
        EXPECT_EQ(renderer.getVertexBuffer(), nullptr);
        EXPECT_FALSE(renderer.getContext()->isCreated());
        EXPECT_FALSE(renderer.getInitErrorDetail().empty());
        EXPECT_FALSE(renderer.beginScene()) << "no scene without a context";
    }
};

TEST_F(GlInit, WithoutAWindowFailsWithNoWindow)
{
    RendererOpenGL renderer(nullptr, nullptr);
    expectFailure(renderer, Renderer::ERROR_NO_WINDOW);
}

TEST_F(GlInit, AWindowOfNoSizeAndNoSystemWindowFailsWithNoWindow)
{
    // Here a window object exists, but it has neither a size for a hidden window nor a system
    // window to draw into.
    Tovan2::RenderWindowFixed window(0, 0);
    RendererOpenGL renderer(nullptr, &window);
    expectFailure(renderer, Renderer::ERROR_NO_WINDOW);
}

TEST_F(GlInit, AnIdThatNamesNoWindowFailsWithNoWindow)
{
    // The size is fine this time, so the failure can only come from looking up the id.
    IdWindow window(64, 64, 0x7FFFFFF0u);
    RendererOpenGL renderer(nullptr, &window);
    expectFailure(renderer, Renderer::ERROR_NO_WINDOW);
}

TEST_F(GlInit, AWindowNotMadeForOpenGlFailsWithNoPixelFormat)
{
    // Made without SDL_WINDOW_OPENGL: SDL finds the window by its id but cannot give it an OpenGL
    // context.
    SdlWindow plain(64, 64, 0);
    ASSERT_NE(plain.get(), nullptr) << SDL_GetError();
    IdWindow window(64, 64, plain.id());
    RendererOpenGL renderer(nullptr, &window);
    expectFailure(renderer, RendererOpenGL::ERROR_NO_PIXEL_FORMAT);
}

TEST_F(GlInit, AFailedInitCanBeFollowedByAGoodOne)
{
    Tovan2::RenderWindowFixed window(0, 0);
    RendererOpenGL renderer(nullptr, &window);
    // The same renderer is used again, so the failed attempt must leave nothing behind that blocks
    // the second. Only the window's size changes in between.
    ASSERT_NE(renderer.init(), 0);
    window.setSize(48, 32);
    ASSERT_EQ(renderer.init(), 0) << renderer.getInitErrorDetail();
    EXPECT_TRUE(renderer.isInitialised());
}

TEST_F(GlInit, DrawsIntoTheGameWindowWhenItHasOne)
{
    // Declared before the renderer, so it is destroyed after the renderer and its context are
    // gone.
    SdlWindow game(96, 64, SDL_WINDOW_OPENGL);
    ASSERT_NE(game.get(), nullptr) << SDL_GetError();
    IdWindow window(96, 64, game.id());
    RendererOpenGL renderer(nullptr, &window);
    ASSERT_EQ(renderer.init(), 0) << renderer.getInitErrorDetail();
    EXPECT_EQ(renderer.getContext()->getWindow(), game.get());
    // The SdlWindow above destroys the window itself; a context that owned it too would destroy it
    // twice.
    EXPECT_FALSE(renderer.getContext()->ownsWindow());
}

// A game window larger than the game's view (full screen): the view is scaled into its middle with
// black bars beside it, and the mouse is mapped back through the same letterbox.
class MappedWindow : public IdWindow
{
public:
    using IdWindow::IdWindow;
    // Keeps the latest mapping the renderer passes on. The list stays empty if the call is not
    // made, which fails the comparison in the test.
    void setViewMapping(float offsetX, float offsetY, float scaleX, float scaleY) override
    {
        mapping = {offsetX, offsetY, scaleX, scaleY};
    }
    std::vector<float> mapping;
};

TEST_F(GlInit, ALargerWindowShowsTheViewLetterboxedAndMapsTheMouseThroughIt)
{
    // The view's 200 by 150 grows by 200 / 150 = 1.333 to fill the height and becomes 266.67 wide.
    // That leaves 66.67 pixels on each side for the bars.
    SdlWindow game(400, 200, SDL_WINDOW_OPENGL);
    ASSERT_NE(game.get(), nullptr) << SDL_GetError();
    MappedWindow window(200, 150, game.id());
    RendererOpenGL renderer(nullptr, &window);
    ASSERT_EQ(renderer.init(), 0) << renderer.getInitErrorDetail();
    Tovan2::Graphics& g = *renderer.getMainContext();
    ASSERT_TRUE(g.beginFrame());
    g.reset();
    // Red should appear nowhere in the end: the white sprite covers the whole view, and the bars
    // must be black rather than take the clear colour.
    g.setColorWithAlpha(Tovan2::Color(1.0f, 0.0f, 0.0f));
    g.clear();
    gltest::TestSprite view(0.0f, 0.0f, 200.0f, 150.0f);
    view.setDrawMode(Tovan2::GraphicsSettings::DrawColor);
    view.setColorWithAlpha(Tovan2::Color(1.0f, 1.0f, 1.0f));
    view.drawInto(g);
    ASSERT_TRUE(g.endFrame());

    const Tovan2::LetterboxD3D expected = Tovan2::LetterboxD3D::compute(400, 200, 200, 150);
    // Without bars the checks at the sides would have nothing to look at, so the case itself is
    // confirmed first.
    ASSERT_GT(expected.offsetX, 1.0f);
    EXPECT_EQ(window.mapping,
              (std::vector<float>{expected.offsetX, expected.offsetY, expected.scaleX, expected.scaleY}));
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(renderer.readBackBuffer(pixels, width, height));
    ASSERT_EQ(width, 400);
    ASSERT_EQ(height, 200);
    // The view's left edge lies offset / scale pixels in.
    const int left = int(expected.offsetX / expected.scaleX + 0.5f);
    for (int y : {0, 100, 199})
    {
        for (int x : {0, left - 2, 400 - left + 1, 399})
            EXPECT_EQ(pixels[size_t(y) * 400 + size_t(x)] & 0xFFFFFFu, 0u) << x << "," << y;
        for (int x : {left + 1, 200, 400 - left - 2})
            EXPECT_EQ(pixels[size_t(y) * 400 + size_t(x)] & 0xFFFFFFu, 0xFFFFFFu) << x << "," << y;
    }
}

TEST_F(GlInit, GivesTheBuffersTheBackBufferAndTheMainContext)
{
    Tovan2::RenderWindowFixed window(200, 100);
    RendererOpenGL renderer(nullptr, &window);
    // Has to come before init(), which makes the buffers in this size.
    renderer.setVertexCapacity(1000);
    ASSERT_EQ(renderer.init(), 0) << renderer.getInitErrorDetail();
    EXPECT_TRUE(renderer.isInitialised());
    ASSERT_TRUE(renderer.getBackBuffer());
    EXPECT_EQ(renderer.getBackBuffer()->getTargetWidth(), 200);
    EXPECT_EQ(renderer.getBackBuffer()->getTargetHeight(), 100);
    ASSERT_TRUE(renderer.getMainContext());
    EXPECT_EQ(renderer.getMainContext()->getRenderTarget(), renderer.getBackBuffer());
    ASSERT_NE(renderer.getVertexBuffer(), nullptr);
    EXPECT_EQ(renderer.getVertexBuffer()->getCapacity(), 1000);
    // 1000 vertices are 250 quads, and each quad takes six indices for its two triangles.
    EXPECT_EQ(renderer.getIndexBuffer()->getCapacity(), 1500);
    EXPECT_TRUE(renderer.canRenderToImages());
    EXPECT_EQ(renderer.getMaxTextureWidth(), 1024);
    // Mesa reports both extensions.
    EXPECT_EQ(renderer.needsSquareTextures(),
              renderer.getContext()->hasExtension("GL_EXT_texture_rectangle"));
    EXPECT_EQ(renderer.hasSeparateBlend(),
              renderer.getContext()->hasExtension("GL_EXT_blend_equation_separate"));
    EXPECT_FALSE(renderer.needsPowerOfTwoTextures());
    // A second init keeps what the first made.
    const std::shared_ptr<Tovan2::Graphics> context = renderer.getMainContext();
    EXPECT_EQ(renderer.init(), 0);
    EXPECT_EQ(renderer.getMainContext(), context);
    EXPECT_EQ(renderer.resetDevice(), 0);
    EXPECT_FALSE(renderer.checkDeviceLost());
    // Marking the device as lost has no effect here, unlike what the shared interface suggests;
    // code that waits for a lost device will not be triggered by this back end.
    renderer.setDeviceLost();
    EXPECT_FALSE(renderer.isDeviceLost()) << "an OpenGL context is never lost";
}

} // namespace
