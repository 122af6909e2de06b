// Frames drawn through the drawing context into the OpenGL back end, read back from the window.
#include <gtest/gtest.h>

#include "engine/render/graphics/BatchEntry.h"
#include "engine/render/image/Lockable.h"
#include "engine/render/image/VertexBuffer.h"
#include "tests/render/opengl/GlTestSupport.h"
#include "tests/support/CaseName.h"

namespace
{

using gltest::channelDistance;
using gltest::GlTest;
using gltest::hexColor;
using gltest::Picture;
using gltest::TestSprite;
using Tovan2::Color;

// Shared base of the frame and strip tests. A test clears in one frame and draws in the next, so
// what it draws goes over a background that is already in the window.
class GlFrames : public GlTest
{
protected:
    // Clears the window to the colour in a frame of its own.
    void clearWindow(const Color& color)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(main().beginFrame());
        // The settings are reset before the colour is chosen, so that clear() works with this
        // colour and no leftovers of an earlier frame.
        main().reset();
        main().setColorWithAlpha(color);
        main().clear();
        ASSERT_TRUE(main().endFrame());
    }
};

TEST_F(GlFrames, AFrameOfOnlyAClearStillClearsTheWindow)
{
    // Green goes first so that a second frame dropped for having nothing to draw would leave green
    // in the window and be noticed.
    clearWindow(Color(0.0f, 1.0f, 0.0f));
    clearWindow(Color(1.0f, 0.0f, 0.0f));
    const Picture picture = readWindow();
    ASSERT_EQ(picture.width, WIDTH);
    ASSERT_EQ(picture.height, HEIGHT);
    // Corners, edge middles and the centre are sampled, which would show a clear limited to part
    // of the window. The mask leaves alpha out of the comparison.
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
    // Half of 255 is 127.5, which may be rounded to 127 or 128 in red as well as blue, hence the
    // allowed difference of 1.
    const uint32_t blended = 0x800080u;
    EXPECT_LE(channelDistance(picture.at(10, 20), blended, false), 1) << hexColor(picture.at(10, 20));
    // The last pixel covered is (10 + 30 - 1, 20 + 40 - 1) = (39, 59).
    EXPECT_LE(channelDistance(picture.at(39, 59), blended, false), 1) << hexColor(picture.at(39, 59));
    // The quad covers exactly its pixels.
    EXPECT_EQ(picture.at(9, 20) & 0xFFFFFFu, 0xFF0000u);
    // One pixel beyond each side must still be pure red, so coverage that is shifted or a pixel
    // too wide fails here.
    EXPECT_EQ(picture.at(10, 19) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(picture.at(40, 59) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(picture.at(39, 60) & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(GlFrames, AnOutlineOfTenByTenCoversItsOwnBorderPixels)
{
    clearWindow(Color(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(main().beginFrame());
    TestSprite outline = colorRect(0.0f, 0.0f, 10.0f, 10.0f, Color(1.0f, 1.0f, 1.0f));
    // Replaces the filled mode that colorRect() has set; position, size and colour stay.
    outline.setDrawMode(Tovan2::GraphicsSettings::DrawLines);
    outline.drawInto(main());
    ASSERT_TRUE(main().endFrame());
    const Picture picture = readWindow();
    std::string rows;
    for (int y = 0; y < 12; ++y)
    {
        for (int x = 0; x < 12; ++x)
        {
            // The outline lies inside the rectangle: columns and rows 0 and 9 are lit, 10 is not.
            // Looking at 12 by 12 pixels also catches a line that falls just outside.
            const bool border = (x <= 9 && y <= 9) && (x == 0 || y == 0 || x == 9 || y == 9);
            const uint32_t expected = border ? 0xFFFFFFu : 0u;
            EXPECT_EQ(picture.at(x, y) & 0xFFFFFFu, expected) << x << "," << y;
            rows += (picture.at(x, y) & 0xFFFFFFu) ? '#' : '.';
        }
        rows += '\n';
    }
    SCOPED_TRACE(rows);
}

// A frame of more quads than the vertex buffer holds (one, two and three times over) draws every one
// of them: each pixel of the first N is white.
TEST_F(GlFrames, EveryQuadOfAFrameBeyondTheBuffersIsDrawn)
{
    std::shared_ptr<Tovan2::ImageFrame> white = makeFrame(4, 4, 0xFFFFFFFFu, false);
    ASSERT_TRUE(white);
    // The capacity counts vertices, and a quad takes four of them.
    const int capacityQuads = renderer->getVertexBuffer()->getCapacity() / 4;
    // Each quad gets a pixel of its own, so the largest run has to fit into the window's 256 * 192
    // = 49152 pixels.
    ASSERT_LT(3 * capacityQuads + 3, WIDTH * HEIGHT);
    for (int times = 1; times <= 3; ++times)
    {
        clearWindow(Color(0.0f, 0.0f, 0.0f));
        // The three extra quads leave a partly filled buffer at the end, which has to be drawn as
        // well when the frame ends.
        const int quads = times * capacityQuads + 3;
        ASSERT_TRUE(main().beginFrame());
        for (int i = 0; i < quads; ++i)
        {
            // Quads fill the window row by row: number 300 goes to x = 44, y = 1.
            TestSprite pixel(float(i % WIDTH), float(i / WIDTH), 1.0f, 1.0f);
            pixel.setImageFrame(white);
            pixel.drawInto(main());
        }
        ASSERT_TRUE(main().endFrame());
        const Picture picture = readWindow();
        // As no two quads share a pixel, each quad that gets lost lowers this count by one.
        int lit = 0;
        for (int i = 0; i < WIDTH * HEIGHT; ++i)
            lit += (picture.at(i % WIDTH, i / WIDTH) & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
        EXPECT_EQ(lit, quads) << times << " times the buffer";
    }
}

using testsupport::operator<<;

// One primitive type with the vertex order it needs. The entries of order are indices into the
// corners array of the test, which runs clockwise from the top left.
struct StripCase
{
    const char* name;
    int strip;
    // The corners of a 20 × 20 square at (40, 40) in the order the primitive takes them.
    int order[4];
};

// GlFrames already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class GlStrips : public GlFrames, public ::testing::WithParamInterface<StripCase>
{
};

TEST_P(GlStrips, DrawTheirVertexRangeWithoutIndices)
{
    clearWindow(Color(0.0f, 0.0f, 0.0f));
    const float corners[4][2] = {{40.0f, 40.0f}, {60.0f, 40.0f}, {60.0f, 60.0f}, {40.0f, 60.0f}};
    Tovan2::VertexBuffer* vertices = renderer->getVertexBuffer();
    Tovan2::BatchEntry batch;
    batch.kind = Tovan2::BatchEntry::KIND_TRIANGLES;
    batch.strip = GetParam().strip;
    // Without blending the vertex colour reaches the window unchanged and can be compared exactly.
    batch.blendEnabled = false;
    // Starting at 8 instead of 0 shows that the draw respects the offset; vertices 0 to 7 are not
    // written by this test.
    batch.firstVertex = 8;
    batch.vertexCount = 4;
    batch.vertexBuffer = vertices;
    {
        // The inner block ends the lock before the batch is drawn; the vertices are written and
        // the batch prepared while it is held.
        Tovan2::ScopedLock lock(*vertices, Tovan2::Lockable::LOCK_WRITE);
        ASSERT_TRUE(lock.locked());
        for (int i = 0; i < 4; ++i)
        {
            const float* corner = corners[GetParam().order[i]];
            // Quads lie half a pixel up and left, as the drawing context writes them.
            vertices->vertices()[8 + i] = {corner[0] - 0.5f, corner[1] - 0.5f, 0.0f, 0xFF20C0F0u, 0.0f, 0.0f};
        }
        renderer->prepareBatch(batch);
    }
    // This test goes past the drawing context, so it has to choose the target and open and close
    // the scene itself.
    renderer->setRenderTarget(renderer->getBackBuffer());
    ASSERT_TRUE(renderer->beginScene());
    renderer->drawBatch(batch);
    ASSERT_TRUE(renderer->endScene());
    const Picture picture = readWindow();
    // Each strip is two triangles, and a wrong order or primitive type would leave part of the
    // square empty. All four corner pixels are checked for that reason.
    EXPECT_EQ(picture.at(40, 40) & 0xFFFFFFu, 0x20C0F0u);
    EXPECT_EQ(picture.at(59, 59) & 0xFFFFFFu, 0x20C0F0u);
    EXPECT_EQ(picture.at(59, 40) & 0xFFFFFFu, 0x20C0F0u);
    EXPECT_EQ(picture.at(40, 59) & 0xFFFFFFu, 0x20C0F0u);
    EXPECT_EQ(picture.at(60, 50) & 0xFFFFFFu, 0u);
    EXPECT_EQ(picture.at(39, 50) & 0xFFFFFFu, 0u);
}

// The strip order 0, 1, 3, 2 gives the triangles 0-1-3 and 1-3-2, the fan order 0, 1, 2, 3 gives
// 0-1-2 and 0-2-3. Both cover the whole square.
INSTANTIATE_TEST_SUITE_P(
    Primitives, GlStrips,
    ::testing::Values(StripCase{"TriangleStrip", Tovan2::BatchEntry::STRIP_TRIANGLE_STRIP, {0, 1, 3, 2}},
                      StripCase{"TriangleFan", Tovan2::BatchEntry::STRIP_TRIANGLE_FAN, {0, 1, 2, 3}}),
    testsupport::NameField());

} // namespace
