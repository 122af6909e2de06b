// Coverage rules: pixel centres, the top-left fill rule, culling, lines, viewports.
#include "tests/d3d9/D3d9TestSupport.h"
#include "tests/support/CaseName.h"

using namespace d3d9test;

namespace
{

constexpr uint32_t RasterisationBlack = 0xFF000000;
constexpr uint32_t RasterisationWhite = 0xFFFFFFFF;

using testsupport::operator<<;

// One triangle with its corners in drawing order, and the picture it must leave, top row first.
// The corners run clockwise on the screen, because the default cull mode drops the other winding.
struct TriangleCase
{
    const char* name;
    Vertex a, b, c;
    std::vector<std::string> expected; // 6 × 6 pixels
};

// Builds a white vertex at depth 0 with texture coordinates 0, for tests where only the position
// matters. Rig::at is something else: it reads back a pixel.
Vertex at(float x, float y)
{
    return Vertex{x, y, 0, RasterisationWhite, 0, 0};
}

// The vertex positions are screen positions: the projection maps them 1:1 and pixel centres sit
// at integer coordinates, so edges running through centres test the fill rule.
const TriangleCase Triangles[] = {
    {"upper-left half: top and left edges own their centres, the diagonal does not",
     at(0, 0),
     at(4, 0),
     at(0, 4),
     {"####..", "###...", "##....", "#.....", "......", "......"}},
    {"lower-right half: its diagonal is a left edge and owns the centres on it",
     at(4, 0),
     at(4, 4),
     at(0, 4),
     {"......", "...#..", "..##..", ".###..", "......", "......"}},
    {"edges between centres: a centre is covered when it lies inside",
     at(0.5f, 0.5f),
     at(3.5f, 0.5f),
     at(3.5f, 2.5f),
     {"......", "..##..", "...#..", "......", "......", "......"}},
    {"thin sliver between centres covers nothing",
     at(1.2f, 0),
     at(1.8f, 0),
     at(1.8f, 5),
     {"......", "......", "......", "......", "......", "......"}},
};

// Adds nothing to the base class; it only gives TEST_P a suite name and the parameter type.
class TriangleCoverage : public ::testing::TestWithParam<TriangleCase>
{
};

} // namespace

// The first two cases are the halves of one 4 × 4 square, split along x + y = 4. Centre (3,1) lies
// on that diagonal: the first half leaves it out ("###..." in row 1) and the second draws it
// ("...#.."). Together they cover 4 + 4 + 4 + 4 pixels with none drawn twice.
TEST_P(TriangleCoverage, FollowsTopLeftRule)
{
    const TriangleCase& c = GetParam();
    Rig rig(6, 6);
    rig.untextured();
    // Coverage alone is tested, so white simply replaces black. The tests below that count blends
    // don't set this state and rely on Rig starting with blending on.
    rig.device->setRenderState(RenderState::AlphaBlendEnable, 0);
    rig.clear(RasterisationBlack);
    ASSERT_EQ(Result::Ok, rig.draw(PrimitiveType::TriangleList, {c.a, c.b, c.c}));
    // The mask has one string per row, with '.' where the pixel still has the given background
    // colour and '#' elsewhere.
    EXPECT_EQ(c.expected, rig.mask(RasterisationBlack)) << c.name;
}

// Makes one test per entry of Triangles, so a new entry there needs no further code.
INSTANTIATE_TEST_SUITE_P(Cases, TriangleCoverage, ::testing::ValuesIn(Triangles), testsupport::NameField());

TEST(Rasterisation, SharedEdgesOfAQuadAreBlendedOnce)
{
    // Half-transparent white over black: a pixel blended twice would come out brighter.
    Rig rig(8, 8);
    rig.untextured();
    rig.clear(RasterisationBlack);
    // Under source-alpha blending one pass gives about 0x80 per channel and a second about 0xC0,
    // so a diagonal drawn by both triangles would stand out.
    ASSERT_EQ(Result::Ok, rig.quad(0, 0, 6, 6, 0x80FFFFFF));
    const std::vector<uint32_t> pixels = rig.pixels();
    const uint32_t once = pixels[0];
    // Without this check a quad that drew nothing would pass, since the reference pixel itself
    // would be black.
    EXPECT_NE(RasterisationBlack, once);
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            // The right and bottom edges run through the centres at x = 6 and y = 6. The fill rule
            // gives those centres to the neighbour, so the square ends at 5.
            EXPECT_EQ(x < 6 && y < 6 ? once : RasterisationBlack, pixels[size_t(y) * 8 + x]) << x << "," << y;
        }
    }
}

TEST(Rasterisation, FansAndStripsShareEdgesWithoutGapsOrOverlap)
{
    Rig rig(8, 8);
    rig.untextured();
    rig.clear(RasterisationBlack);
    // Half-transparent again, so overlaps show. The fan turns around (3,3) and repeats the corner
    // (0,0) to close: six vertices, four triangles. Its spokes run through pixel centres such as
    // (1,1), where a gap or a double blend would appear.
    const uint32_t c = 0x80FFFFFF;
    // A hexagon-ish fan and a strip beside it, all clockwise on the screen.
    ASSERT_EQ(Result::Ok, rig.draw(PrimitiveType::TriangleFan, {{3, 3, 0, c, 0, 0},
                                                                {0, 0, 0, c, 0, 0},
                                                                {6, 0, 0, c, 0, 0},
                                                                {6, 6, 0, c, 0, 0},
                                                                {0, 6, 0, c, 0, 0},
                                                                {0, 0, 0, c, 0, 0}}));
    const std::vector<uint32_t> pixels = rig.pixels();
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            EXPECT_EQ(x < 6 && y < 6 ? pixels[0] : RasterisationBlack, pixels[size_t(y) * 8 + x])
                << x << "," << y;
        }
    }
    // The strip must start from black again; drawn over the fan it would blend a second time.
    rig.clear(RasterisationBlack);
    // Six vertices again make four triangles. Taken as listed, the second one, (6,0), (0,3),
    // (6,3), runs counter-clockwise. The device has to swap the winding of every other strip
    // triangle, or default culling would leave holes.
    ASSERT_EQ(Result::Ok, rig.draw(PrimitiveType::TriangleStrip, {{0, 0, 0, c, 0, 0},
                                                                  {6, 0, 0, c, 0, 0},
                                                                  {0, 3, 0, c, 0, 0},
                                                                  {6, 3, 0, c, 0, 0},
                                                                  {0, 6, 0, c, 0, 0},
                                                                  {6, 6, 0, c, 0, 0}}));
    // Fan and strip cover the same 6 × 6 square, so the two pictures must match exactly.
    EXPECT_EQ(pixels, rig.pixels());
}

TEST(Rasterisation, CullingFollowsTheCullMode)
{
    struct Case
    {
        // The mode names the winding that is dropped, not the one that is kept. The first two rows
        // of the table expect the same result, which pins the default to CounterClockwise.
        uint32_t mode; // 0: leave the default
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    };
    const Case cases[] = {
        {0, true, false},
        {cull::CounterClockwise, true, false},
        {cull::Clockwise, false, true},
        {cull::None, true, true},
    };
    for (const Case& c : cases)
    {
        // A new Rig per case keeps one case's cull mode from leaking into the next; the default
        // case depends on that.
        Rig rig(6, 6);
        rig.untextured();
        if (c.mode)
        {
            rig.device->setRenderState(RenderState::CullMode, c.mode);
        }
        rig.clear(RasterisationBlack);
        rig.draw(PrimitiveType::TriangleList, {at(0, 0), at(5, 0), at(0, 5)});
        // Pixel (1,1) lies well inside the triangle, as 1 + 1 < 5, so the fill rule has no say in
        // the result.
        EXPECT_EQ(c.clockwiseDrawn, rig.at(1, 1) != RasterisationBlack) << c.mode;
        // Without this clear, the pixel left by the first triangle would be taken for the second.
        rig.clear(RasterisationBlack);
        // The same corners with the last two swapped, which reverses the winding.
        rig.draw(PrimitiveType::TriangleList, {at(0, 0), at(0, 5), at(5, 0)});
        EXPECT_EQ(c.counterClockwiseDrawn, rig.at(1, 1) != RasterisationBlack) << c.mode;
    }
}

TEST(Rasterisation, OutlineOfTenByTenCoversItsBorderPixelsOnce)
{
    // The drawing context moves a 10 × 10 rectangle's corners onto its inner pixels and closes
    // the strip at the first corner, without a half-pixel shift.
    Rig rig(12, 12);
    rig.untextured();
    rig.clear(RasterisationBlack);
    const uint32_t c = 0x80FFFFFF;
    // Each side draws its start but not its end, and the next side starts there: 4 × 9 = 36
    // pixels, the whole border. The last side ends on (0,0), which the first has already drawn. A
    // corner drawn twice would be brighter.
    ASSERT_EQ(Result::Ok, rig.draw(PrimitiveType::LineStrip, {{0, 0, 0, c, 0, 0},
                                                              {9, 0, 0, c, 0, 0},
                                                              {9, 9, 0, c, 0, 0},
                                                              {0, 9, 0, c, 0, 0},
                                                              {0, 0, 0, c, 0, 0}}));
    const std::vector<uint32_t> pixels = rig.pixels();
    const uint32_t once = pixels[0];
    EXPECT_NE(RasterisationBlack, once);
    for (int y = 0; y < 12; ++y)
    {
        for (int x = 0; x < 12; ++x)
        {
            // The two spare rows and columns of the 12 × 12 target would catch a line that runs
            // too far.
            const bool border = x <= 9 && y <= 9 && (x == 0 || x == 9 || y == 0 || y == 9);
            EXPECT_EQ(border ? once : RasterisationBlack, pixels[size_t(y) * 12 + x]) << x << "," << y;
        }
    }
}

TEST(Rasterisation, LinesLeaveOutTheirLastPixel)
{
    struct Case
    {
        Vertex a, b;
        std::vector<std::string> expected;
    };
    // The second case goes from right to left, so x = 4 to 1 is drawn and 0 is left out: the
    // missing pixel follows the drawing direction, not the screen side. In the last case y rises
    // by 0.4 per column, giving 0, 0.4, 0.8, 1.2, 1.6, which round to rows 0, 0, 1, 1, 2.
    const Case cases[] = {
        {at(0, 0), at(4, 0), {"####..", "......", "......", "......"}},
        {at(4, 1), at(0, 1), {"......", ".####.", "......", "......"}},
        {at(2, 0), at(2, 3), {"..#...", "..#...", "..#...", "......"}},
        {at(0, 0), at(3, 3), {"#.....", ".#....", "..#...", "......"}},
        {at(0, 0), at(5, 2), {"##....", "..##..", "....#.", "......"}},
    };
    for (const Case& c : cases)
    {
        Rig rig(6, 4);
        rig.untextured();
        rig.clear(RasterisationBlack);
        ASSERT_EQ(Result::Ok, rig.draw(PrimitiveType::LineList, {c.a, c.b}));
        EXPECT_EQ(c.expected, rig.mask(RasterisationBlack))
            << c.a.x << "," << c.a.y << " → " << c.b.x << "," << c.b.y;
    }
}

TEST(Rasterisation, ClearAndDrawStayInsideTheViewport)
{
    Rig rig(8, 8);
    rig.untextured();
    rig.clear(RasterisationBlack);
    Viewport viewport;
    viewport.x = 2;
    viewport.y = 3;
    viewport.width = 4;
    viewport.height = 2;
    ASSERT_EQ(Result::Ok, rig.device->setViewport(viewport));
    // With no rectangles given, clear fills the viewport and not the target: x from 2 to 5, y from
    // 3 to 4.
    ASSERT_EQ(Result::Ok, rig.device->clear(0, nullptr, clear::Target, 0xFFFF0000, 1, 0));
    const std::vector<std::string> expected = {"........", "........", "........", "..####..",
                                               "..####..", "........", "........", "........"};
    EXPECT_EQ(expected, rig.mask(RasterisationBlack));

    // A clear rectangle is cut to the viewport too.
    rig.device->setViewport(Viewport{0, 0, 8, 8, 0, 1});
    // Clearing is limited to the viewport, so the background needs the full one set first; the
    // small one comes back afterwards.
    rig.clear(RasterisationBlack);
    rig.device->setViewport(viewport);
    // Right and bottom are exclusive, so this covers columns 0 to 2. The viewport starts at column
    // 2 and row 3 and is two rows high, which leaves just two pixels.
    const Rect rect{0, 0, 3, 8};
    ASSERT_EQ(Result::Ok, rig.device->clear(1, &rect, clear::Target, 0xFFFF0000, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"........", "........", "........", "..#.....", "..#.....",
                                        "........", "........", "........"}),
              rig.mask(RasterisationBlack));

    // A viewport outside the target is refused.
    EXPECT_EQ(Result::InvalidCall, rig.device->setViewport(Viewport{6, 0, 4, 4, 0, 1}));
}

TEST(Rasterisation, GouraudAndFlatShading)
{
    Rig rig(4, 1);
    rig.untextured();
    rig.device->setRenderState(RenderState::AlphaBlendEnable, 0);
    rig.device->setRenderState(RenderState::CullMode, cull::None);
    // Red at x = -0.5 to blue at x = 3.5: pixel centres at 1/8, 3/8, 5/8, 7/8 of the way.
    const std::vector<Vertex> quad = {{-0.5f, -0.5f, 0, 0xFFFF0000, 0, 0},
                                      {3.5f, -0.5f, 0, 0xFF0000FF, 0, 0},
                                      {3.5f, 0.5f, 0, 0xFF0000FF, 0, 0},
                                      {-0.5f, 0.5f, 0, 0xFFFF0000, 0, 0}};
    // Both triangles begin with vertex 0, which is red. The flat-shaded draw below depends on that
    // order.
    ASSERT_EQ(Result::Ok, rig.draw(PrimitiveType::TriangleList, quad, {0, 1, 2, 0, 2, 3}));
    const std::vector<uint32_t> pixels = rig.pixels();
    // The first centre is 1/8 of the way: red 255 × 7/8 = 223 (0xDF), blue 255 / 8 = 32 (0x20).
    // The comparison allows a difference of 1 for rounding and looks at red and blue only.
    const uint32_t expected[] = {0xFFDF0020, 0xFF9F0060, 0xFF60009F, 0xFF2000DF};
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_NEAR(int(expected[x] >> 16 & 0xFF), int(pixels[x] >> 16 & 0xFF), 1) << x;
        EXPECT_NEAR(int(expected[x] & 0xFF), int(pixels[x] & 0xFF), 1) << x;
    }
    rig.device->setRenderState(RenderState::ShadeMode, shade::Flat);
    rig.draw(PrimitiveType::TriangleList, quad, {0, 1, 2, 0, 2, 3});
    // Flat shading takes the colour of a triangle's first vertex, so the blue corners have no
    // effect.
    EXPECT_EQ(std::vector<uint32_t>(4, 0xFFFF0000), rig.pixels());
}

TEST(Rasterisation, LightingLeftOnDarkensTheVertexColour)
{
    // Without lights, a lit vertex keeps only its alpha: the renderer must switch lighting off.
    Rig rig(4, 4);
    rig.untextured();
    rig.device->setRenderState(RenderState::AlphaBlendEnable, 0);
    rig.device->setRenderState(RenderState::Lighting, 1);
    // A grey background tells the black, lit quad apart from pixels that were never drawn.
    rig.clear(0xFF808080);
    rig.quad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(0xFF000000u, rig.at(1, 1));
}

TEST(Rasterisation, DepthBufferHidesFartherDrawsAndClearsWithTheDepthFlag)
{
    Rig rig(4, 4, Format::A8R8G8B8, true);
    rig.untextured();
    rig.device->setRenderState(RenderState::AlphaBlendEnable, 0);
    // Depth starts at 1, the far end, so the first square passes at any nearer depth.
    ASSERT_EQ(Result::Ok,
              rig.device->clear(0, nullptr, clear::Target | clear::ZBuffer, RasterisationBlack, 1, 0));
    // Covers the whole target at a single depth with two clockwise triangles, so the pixel read
    // back depends on the depth test alone.
    const auto square = [&](float z, uint32_t colour)
    {
        return rig.draw(PrimitiveType::TriangleList, {{0, 0, z, colour, 0, 0},
                                                      {4, 0, z, colour, 0, 0},
                                                      {4, 4, z, colour, 0, 0},
                                                      {0, 0, z, colour, 0, 0},
                                                      {4, 4, z, colour, 0, 0},
                                                      {0, 4, z, colour, 0, 0}});
    };
    square(0.5f, 0xFFFF0000);
    // 0.7 is farther than the stored 0.5, so red must stay. The next square, at 0, is nearer and
    // replaces it.
    square(0.7f, 0xFF00FF00);
    EXPECT_EQ(0xFFFF0000u, rig.at(2, 2));
    square(0.0f, 0xFF0000FF);
    EXPECT_EQ(0xFF0000FFu, rig.at(2, 2));
    // Clearing the depth alone lets the far square through again.
    ASSERT_EQ(Result::Ok, rig.device->clear(0, nullptr, clear::ZBuffer, 0, 1, 0));
    // The depth that was refused against 0.5 now passes against 1. The colour 0 given to that
    // clear has no effect without the Target flag.
    square(0.7f, 0xFF00FF00);
    EXPECT_EQ(0xFF00FF00u, rig.at(2, 2));
}

TEST(Rasterisation, PretransformedVerticesDrawnFromCallerMemory)
{
    // The 28-byte screen-space vertex: x, y, z, 1/w, colour, u, v.
    struct ScreenVertex
    {
        // The field order is fixed by the vertex format: position with rhw, then colour, then
        // texture coordinates. An rhw of 1 means no perspective.
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    };
    Rig rig(4, 4);
    rig.untextured();
    rig.clear(RasterisationBlack);
    // These flags must describe ScreenVertex exactly, because the device finds the fields by them:
    // 16 + 4 + 8 bytes.
    ASSERT_EQ(Result::Ok, rig.device->setFVF(fvf::XyzRhw | fvf::Diffuse | fvf::Tex1));
    // Edges at -0.5 and 1.5 keep clear of the pixel centres, so centres 0 and 1 are covered each
    // way and the fill rule doesn't matter.
    const ScreenVertex strip[] = {{-0.5f, -0.5f, 0, 1, RasterisationWhite, 0, 0},
                                  {1.5f, -0.5f, 0, 1, RasterisationWhite, 1, 0},
                                  {-0.5f, 1.5f, 0, 1, RasterisationWhite, 0, 1},
                                  {1.5f, 1.5f, 0, 1, RasterisationWhite, 1, 1}};
    rig.device->beginScene();
    // The 2 counts triangles, not vertices: a strip of four vertices holds two. The last argument
    // is the distance between vertices in bytes.
    ASSERT_EQ(Result::Ok,
              rig.device->drawPrimitiveUP(PrimitiveType::TriangleStrip, 2, strip, sizeof(ScreenVertex)));
    rig.device->endScene();
    EXPECT_EQ((std::vector<std::string>{"##..", "##..", "....", "...."}), rig.mask(RasterisationBlack));
}
