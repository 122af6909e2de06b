// Letterboxing: where the game's view lies inside a full-screen mode, the bars, the projection and
// the mouse mapping.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/renderer/d3d9/LetterboxD3D.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/CaseName.h"

namespace
{

using namespace d3dtest;
using Tovan2::LetterboxBar;
using Tovan2::LetterboxD3D;
using Tovan2::Renderer;

using testsupport::operator<<;

// One letterbox computation with its expected result. The offsets are in game units, not mode
// pixels, and the scales are game units per mode pixel, so a scale above 1 shrinks the game.
struct BoxCase
{
    const char* name;
    int modeWidth, modeHeight, gameWidth, gameHeight;
    float offsetX, offsetY, scaleX, scaleY;
};

class LetterboxMath : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(LetterboxMath, PlacesTheView)
{
    const BoxCase& c = GetParam();
    const LetterboxD3D box = LetterboxD3D::compute(c.modeWidth, c.modeHeight, c.gameWidth, c.gameHeight);
    EXPECT_NEAR(box.offsetX, c.offsetX, 0.01f) << c.name;
    EXPECT_NEAR(box.offsetY, c.offsetY, 0.01f) << c.name;
    EXPECT_NEAR(box.scaleX, c.scaleX, 1e-4f) << c.name;
    EXPECT_NEAR(box.scaleY, c.scaleY, 1e-4f) << c.name;
}

// The first case by numbers: the height decides the scale, 600 / 1080 = 0.5556, so 1920 pixels
// span 1066.67 game units, and half of the 266.67 left over is the offset 133.333. Where the scale
// is 1, the offset is half the plain difference, such as (615 - 600) / 2 = 7.5. A mode with a zero
// side falls back to offset 0 and scale 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LetterboxMath,
    ::testing::Values(
        BoxCase{"a 4:3 game on a 16:9 desktop: uniform, bars at the sides", 1920, 1080, 800, 600, 133.333f,
                0.0f, 600.0f / 1080.0f, 600.0f / 1080.0f},
        BoxCase{"a mode slightly larger: 1:1 and centred", 820, 615, 800, 600, 10.0f, 7.5f, 1.0f, 1.0f},
        BoxCase{"the game's own mode", 800, 600, 800, 600, 0.0f, 0.0f, 1.0f, 1.0f},
        BoxCase{"two 4:3-like shapes stretch to fill", 1280, 1024, 800, 600, 0.0f, 0.0f, 0.625f,
                600.0f / 1024.0f},
        BoxCase{"a smaller mode shrinks the game", 640, 480, 800, 600, 0.0f, 0.0f, 1.25f, 1.25f},
        BoxCase{"near in height but too low: scaled, not 1:1", 1280, 720, 1024, 768, 170.667f, 0.0f,
                768.0f / 720.0f, 768.0f / 720.0f},
        BoxCase{"a portrait mode as wide as the game: 1:1 with bars above and below", 800, 1280, 800, 600,
                0.0f, 340.0f, 1.0f, 1.0f},
        BoxCase{"no size: no letterbox", 0, 1080, 800, 600, 0.0f, 0.0f, 1.0f, 1.0f}),
    testsupport::NameField());

// The offset of 133.333 game units divided by the scale 0.5556 is 240 pixels. Right edges are
// exclusive: the second bar ends at 1920, one past the last column.
TEST(LetterboxBars, ColumnsOfTheOffsetInPixels)
{
    const LetterboxD3D box = LetterboxD3D::compute(1920, 1080, 800, 600);
    LetterboxBar bars[4];
    ASSERT_EQ(Tovan2::computeLetterboxBars(box, 1920, 1080, bars), 2);
    EXPECT_EQ(bars[0].left, 0);
    EXPECT_EQ(bars[0].right, 240);
    EXPECT_EQ(bars[0].bottom, 1080);
    EXPECT_EQ(bars[1].left, 1680);
    EXPECT_EQ(bars[1].right, 1920);
}

TEST(LetterboxBars, RowsGoBetweenTheColumns)
{
    const LetterboxD3D box = LetterboxD3D::compute(820, 615, 800, 600);
    LetterboxBar bars[4];
    ASSERT_EQ(Tovan2::computeLetterboxBars(box, 820, 615, bars), 4);
    // Left, top, right, bottom of each bar. The columns run the full height and the rows start and
    // end at the view's edges, 10 and 810, so no corner is painted twice. The vertical offset of
    // 7.5 comes out as 8 whole pixels at the top, and the lower bar mirrors it from 615 - 8 = 607.
    const int expected[4][4] = {{0, 0, 10, 615}, {810, 0, 820, 615}, {10, 0, 810, 8}, {10, 607, 810, 615}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(bars[i].left, expected[i][0]) << i;
        EXPECT_EQ(bars[i].top, expected[i][1]) << i;
        EXPECT_EQ(bars[i].right, expected[i][2]) << i;
        EXPECT_EQ(bars[i].bottom, expected[i][3]) << i;
    }
}

TEST(LetterboxBars, NoneWithoutOffset)
{
    LetterboxBar bars[4];
    EXPECT_EQ(Tovan2::computeLetterboxBars(LetterboxD3D(), 800, 600, bars), 0);
}

// An 800 x 600 game in full screen on a 1920 x 1080 desktop. The constructor leaves init() to the
// tests, because some of them change the window or the renderer first and init() is where those
// settings take effect.
class FullScreenDesktop : public ::testing::Test
{
protected:
    FullScreenDesktop() : setup(800, 600, systemOf({adapterWith(mode(1920, 1080), {mode(1280, 720)})}), true)
    {
    }

    D3DSetup setup;
};

TEST_F(FullScreenDesktop, KeepsTheDesktopModeAndFillsTheSidesBlack)
{
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    EXPECT_EQ(setup.renderer->getChosenMode().width, 1920);
    EXPECT_EQ(setup.renderer->getChosenMode().height, 1080);
    EXPECT_EQ(setup.renderer->getPresentParameters().backBufferWidth, 1920u);
    EXPECT_EQ(setup.renderer->getPresentParameters().backBufferHeight, 1080u);

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    // Neither the bars nor the view are red, so a clear that spilled into the bars would show up
    // in the samples.
    renderscenes::clearTo(g, Tovan2::Color(1.0f, 0.0f, 0.0f));
    renderscenes::SceneSprite view = renderscenes::colourRect(0.0f, 0.0f, 800.0f, 600.0f, Tovan2::Color());
    view.drawInto(g);
    ASSERT_TRUE(g.endFrame());

    const renderscenes::PixelImage frame = setup.readBackBuffer();
    ASSERT_EQ(frame.width, 1920);
    for (int y : {0, 540, 1079})
    {
        for (int x : {0, 239, 1680, 1919})
            EXPECT_EQ(frame.at(x, y), 0xFF000000u) << x << "," << y;
        for (int x : {240, 960, 1679})
            EXPECT_EQ(frame.at(x, y), 0xFFFFFFFFu) << x << "," << y;
    }
}

TEST_F(FullScreenDesktop, GivesTheWindowItsMouseMappingAndTheBackBufferItsOffset)
{
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    EXPECT_GE(setup.window.mappings, 1);
    // The mapping holds offset x, offset y, scale x, scale y. With it a mouse at pixel 240 comes
    // to 240 * 0.5556 - 133.333 = 0, the view's left edge.
    EXPECT_NEAR(setup.window.mapping[0], 133.333f, 0.01f);
    EXPECT_NEAR(setup.window.mapping[1], 0.0f, 0.01f);
    EXPECT_NEAR(setup.window.mapping[2], 600.0f / 1080.0f, 1e-5f);
    EXPECT_NEAR(setup.window.mapping[3], 600.0f / 1080.0f, 1e-5f);
    // The back buffer keeps whole numbers, so 133.333 becomes 133.
    EXPECT_EQ(setup.renderer->getBackBuffer()->getViewOffsetX(), 133);
    EXPECT_EQ(setup.renderer->getBackBuffer()->getViewOffsetY(), 0);
}

TEST_F(FullScreenDesktop, TheLetterboxFitsThePixelsTheWindowReallyHas)
{
    // Full screen, but the window got 1000 × 700 of the 1920 × 1080 screen.
    setup.window.drawableWidth = 1000;
    setup.window.drawableHeight = 700;
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    EXPECT_EQ(setup.renderer->getPresentParameters().backBufferWidth, 1000u);
    EXPECT_EQ(setup.renderer->getPresentParameters().backBufferHeight, 700u);
    const LetterboxD3D expected = LetterboxD3D::compute(1000, 700, 800, 600);
    // Guards the checks below: if both sizes gave the same scale, a letterbox computed from the
    // whole screen would pass them as well.
    ASSERT_NE(expected.scaleY, LetterboxD3D::compute(1920, 1080, 800, 600).scaleY);
    EXPECT_FLOAT_EQ(setup.window.mapping[0], expected.offsetX);
    EXPECT_FLOAT_EQ(setup.window.mapping[1], expected.offsetY);
    EXPECT_FLOAT_EQ(setup.window.mapping[2], expected.scaleX);
    EXPECT_FLOAT_EQ(setup.window.mapping[3], expected.scaleY);
}

TEST_F(FullScreenDesktop, WideScreenContentLeavesTheBackBufferUnshifted)
{
    // Set before init(), so the back buffer comes out without the view offset; the mouse mapping
    // below still carries the 133.333.
    setup.renderer->setWideScreenContent(true);
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    EXPECT_EQ(setup.renderer->getBackBuffer()->getViewOffsetX(), 0);
    EXPECT_NEAR(setup.window.mapping[0], 133.333f, 0.01f);
}

TEST_F(FullScreenDesktop, TheProjectionPutsTheOffsetCornerAtTheTopLeft)
{
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    const d3d::Matrix& m = setup.renderer->getProjection();
    const LetterboxD3D& box = setup.renderer->getLetterbox();
    // Game units across the whole back buffer, bars included: 1066.67 by 600. Clip space is 2
    // wide, hence 2 / extent on the diagonal; y is negative because game y grows downwards and
    // clip-space y upwards.
    const float extentX = box.scaleX * 1920.0f, extentY = box.scaleY * 1080.0f;
    EXPECT_FLOAT_EQ(m.m[0][0], 2.0f / extentX);
    EXPECT_FLOAT_EQ(m.m[1][1], -2.0f / extentY);
    EXPECT_FLOAT_EQ(m.m[2][2], 1.0f);
    EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(m.m[0][1], 0.0f);
    // Game point (-offset x, -offset y) lands on clip-space (-1, 1); the game's right edge where
    // the right bar of 240 pixels begins.
    EXPECT_NEAR(-box.offsetX * m.m[0][0] + m.m[3][0], -1.0f, 1e-5f);
    EXPECT_NEAR(-box.offsetY * m.m[1][1] + m.m[3][1], 1.0f, 1e-5f);
    // In numbers: 800 * 2 / 1066.67 = 1.5, and the translation m[3][0] is -1 + 133.333 * 2 /
    // 1066.67 = -0.75, which gives 0.75, the same as 1 - 480 / 1920.
    EXPECT_NEAR(800.0f * m.m[0][0] + m.m[3][0], 1.0f - 2.0f * 240.0f / 1920.0f, 1e-5f);
    d3d::Matrix device;
    setup.device().getTransform(d3d::TransformState::Projection, device);
    EXPECT_FLOAT_EQ(device.m[3][0], m.m[3][0]);
}

// While minimised, init() takes the game's own 800 pixels as the back buffer's width, although
// full screen was asked for, and the letterbox stays at its neutral values.
TEST_F(FullScreenDesktop, AMinimisedWindowIsNotLetterboxed)
{
    setup.window.minimised = true;
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    EXPECT_FLOAT_EQ(setup.renderer->getLetterbox().offsetX, 0.0f);
    EXPECT_FLOAT_EQ(setup.renderer->getLetterbox().scaleX, 1.0f);
    EXPECT_EQ(setup.renderer->getPresentParameters().backBufferWidth, 800u);
}

TEST_F(FullScreenDesktop, ALostDeviceComesBackLetterboxedAfterAMinimisedSpell)
{
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    auto drawWhiteView = [&]
    {
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        if (!g.beginFrame())
            return false;
        renderscenes::clearTo(g, Tovan2::Color(1.0f, 0.0f, 0.0f));
        renderscenes::SceneSprite view =
            renderscenes::colourRect(0.0f, 0.0f, 800.0f, 600.0f, Tovan2::Color());
        view.drawInto(g);
        return g.endFrame();
    };

    // Switching away from full screen minimises the window and loses the device.
    setup.window.minimised = true;
    setup.device().simulateLoss();
    EXPECT_FALSE(drawWhiteView());
    setup.device().simulateRestore();
    // The restore makes the device ready for a reset; the reset itself runs while the window is
    // still minimised, so it takes the window's size and not the desktop mode.
    ASSERT_EQ(setup.renderer->resetDevice(), Renderer::ERROR_NONE);
    EXPECT_EQ(setup.renderer->getPresentParameters().backBufferWidth, 800u) << "minimised: the window's size";
    EXPECT_FLOAT_EQ(setup.window.mapping[0], 0.0f);

    // Coming back resets again into the letterboxed desktop mode.
    setup.window.minimised = false;
    // The minimised flag is cleared first because the reset that this message sets off reads the
    // window's state to choose the size.
    setup.renderer->onMessage(Tovan2::Message(Tovan2::MessageId::Restored));
    EXPECT_FALSE(setup.renderer->isDeviceLost());
    EXPECT_EQ(setup.renderer->getPresentParameters().backBufferWidth, 1920u);
    EXPECT_NEAR(setup.window.mapping[0], 133.333f, 0.01f);
    EXPECT_EQ(setup.renderer->getBackBuffer()->getViewOffsetX(), 133);
    ASSERT_TRUE(drawWhiteView());
    const renderscenes::PixelImage frame = setup.readBackBuffer();
    ASSERT_EQ(frame.width, 1920);
    EXPECT_EQ(frame.at(239, 540), 0xFF000000u);
    EXPECT_EQ(frame.at(240, 540), 0xFFFFFFFFu);
    EXPECT_EQ(frame.at(1679, 540), 0xFFFFFFFFu);
    EXPECT_EQ(frame.at(1680, 540), 0xFF000000u);
}

} // namespace
