// Frames drawn through the drawing context into the OpenGL back end, read back from the window.
#include <gtest/gtest.h>

#include "tests/render/opengl/GlTestSupport.h"

namespace
{

using gltest::channelDistance;
using gltest::GlTest;
using gltest::hexColor;
using gltest::Picture;
using gltest::TestSprite;
using Tovan2::Color;

class GlFrames : public GlTest
{
protected:
    // Clears the window to the colour in a frame of its own.
    void clearWindow(const Color& color)
    {
        ASSERT_TRUE(main().beginFrame());
        main().reset();
        main().setColorWithAlpha(color);
        main().clear();
        ASSERT_TRUE(main().endFrame());
    }
};

TEST_F(GlFrames, AFrameOfOnlyAClearStillClearsTheWindow)
{
    clearWindow(Color(0.0f, 1.0f, 0.0f));
    clearWindow(Color(1.0f, 0.0f, 0.0f));
    const Picture picture = readWindow();
    ASSERT_EQ(picture.width, WIDTH);
    ASSERT_EQ(picture.height, HEIGHT);
    for (int y : {0, HEIGHT / 2, HEIGHT - 1})
        for (int x : {0, WIDTH / 2, WIDTH - 1})
            EXPECT_EQ(picture.at(x, y) & 0xFFFFFFu, 0xFF0000u) << x << "," << y;
}

TEST_F(GlFrames, AHalfTransparentQuadBlendsOverTheBackground)
{
    clearWindow(Color(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(main().beginFrame());
    TestSprite quad = colorRect(10.0f, 20.0f, 30.0f, 40.0f, Color(0.0f, 0.0f, 1.0f, 0.5f));
    quad.drawInto(main());
    ASSERT_TRUE(main().endFrame());
    const Picture picture = readWindow();
    const uint32_t blended = 0x800080u;
    EXPECT_LE(channelDistance(picture.at(10, 20), blended, false), 1) << hexColor(picture.at(10, 20));
    EXPECT_LE(channelDistance(picture.at(39, 59), blended, false), 1) << hexColor(picture.at(39, 59));
    // The quad covers exactly its pixels.
    EXPECT_EQ(picture.at(9, 20) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(picture.at(10, 19) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(picture.at(40, 59) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(picture.at(39, 60) & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(GlFrames, AnOutlineOfTenByTenCoversItsOwnBorderPixels)
{
    clearWindow(Color(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(main().beginFrame());
    TestSprite outline = colorRect(0.0f, 0.0f, 10.0f, 10.0f, Color(1.0f, 1.0f, 1.0f));
    outline.setDrawMode(Tovan2::GraphicsSettings::DrawLines);
    outline.drawInto(main());
    ASSERT_TRUE(main().endFrame());
    const Picture picture = readWindow();
    std::string rows;
    for (int y = 0; y < 12; ++y)
    {
        for (int x = 0; x < 12; ++x)
        {
            const bool border = (x <= 9 && y <= 9) && (x == 0 || y == 0 || x == 9 || y == 9);
            const uint32_t expected = border ? 0xFFFFFFu : 0u;
            EXPECT_EQ(picture.at(x, y) & 0xFFFFFFu, expected) << x << "," << y;
            rows += (picture.at(x, y) & 0xFFFFFFu) ? '#' : '.';
        }
        rows += '\n';
    }
    SCOPED_TRACE(rows);
}

} // namespace
