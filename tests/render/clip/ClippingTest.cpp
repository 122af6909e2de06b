/*
 * Checks clip regions and the cutting of quads against them. A region is built from a rectangle or
 * from convex fans, may be transformed or intersected, and is then used to classify a quad as
 * drawn whole, not at all or cut, and to clip it into an output that holds either one quad or a
 * set of polygons. Since a cut may be divided up in several ways, many tests add up the signed
 * areas of the pieces and compare the sum with a worked number or a reference clip. A piece wound
 * the wrong way lowers that sum, so winding is checked as well.
 */
#include "engine/render/clip/Clipping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/render/clip/ClipTestHelpers.h"

namespace
{

using cliptest::P;
using Tovan2::ClipOutput;
using Tovan2::Color;
using Tovan2::FansF;
using Tovan2::Matrix3x3;
using Tovan2::Polygon;
using Tovan2::Quad;
using Tovan2::Vertex;
using PointF = Tovan2::Point_t<float>;
using RectF = Tovan2::Rectangle_t<float>;

// Keeps the order of the fan's points, because the sign of the area computed from them depends on
// it.
std::vector<P> fanPolygon(const FansF::Fan& fan)
{
    std::vector<P> out;
    for (const PointF& p : fan)
        out.push_back({p.x, p.y});
    return out;
}

std::vector<P> polygonPoints(const Polygon& polygon)
{
    std::vector<P> out;
    for (const Vertex& v : polygon.getVertices())
        out.push_back({v.x, v.y});
    return out;
}

std::vector<P> quadPoints(const Quad& quad)
{
    std::vector<P> out;
    for (int i = 0; i < 4; ++i)
        out.push_back({quad.getVertex(i).x, quad.getVertex(i).y});
    return out;
}

// Adds up signed areas, so a counter-clockwise fan is subtracted and an overlap of two fans counts
// twice. The sum is the covered area only for clockwise fans that lie apart.
double regionArea(const FansF& region)
{
    double area = 0.0;
    for (const FansF::Fan& fan : region.getFans())
        area += cliptest::signedArea(fanPolygon(fan));
    return area;
}

// Every fan of the region convex and clockwise.
void expectClockwiseFans(const FansF& region)
{
    for (const FansF::Fan& fan : region.getFans())
    {
        const std::vector<P> points = fanPolygon(fan);
        for (size_t i = 0; i < points.size(); ++i)
        {
            // Takes each corner with the two after it, wrapping round at the end so that the
            // corners next to the first point are tested too.
            const P& a = points[i];
            const P& b = points[(i + 1) % points.size()];
            const P& c = points[(i + 2) % points.size()];
            // The cross product of two successive edges is positive for a clockwise turn with y
            // growing downwards: (10, 10), (30, 10), (30, 30) gives 20 * 20 = 400. The small slack
            // lets straight corners and rounding pass. A fan of fewer than three points gives 0
            // and passes too, so its size has to be checked elsewhere.
            EXPECT_GE((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), -1e-6);
        }
    }
}

// A square turned by 45° around (cx, cy), corners top, right, bottom, left. Its texture
// coordinates and colours are affine in the position, so clipping must keep them exact.
Quad diamond(float cx, float cy, float radius)
{
    Quad quad;
    const float xs[4] = {cx, cx + radius, cx, cx - radius};
    // y grows downwards, so cy - radius is the top corner and the order is clockwise. The area of
    // the whole shape is 2 * radius * radius.
    const float ys[4] = {cy - radius, cy, cy + radius, cy};
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        Vertex v;
        v.x = xs[i];
        v.y = ys[i];
        v.u = us[i];
        v.v = vs[i];
        // Red follows u and green follows v, so interpolated colours can be checked with the same
        // formulas as the texture coordinates.
        v.color = Color(us[i], vs[i], 1.0f, 1.0f);
        quad.setVertex(i, v);
    }
    return quad;
}

// The corners run clockwise from the top-left and the texture spans 0 to 1 both ways. The tests of
// cut texture coordinates count on both.
Quad rectQuad(float x, float y, float w, float h)
{
    return Quad(RectF(x, y, w, h));
}

TEST(ClipRegion, ARectangleRegionIsItsRectangleAndOneClockwiseFan)
{
    const struct
    {
        // given may have a negative width or height, stored never has: x 40 with width -30 becomes
        // x 10 with width 30.
        RectF given, stored;
    } cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        // A mirrored rectangle stands for the same area.
        {{40, 20, -30, 40}, {10, 20, 30, 40}},
        {{10, 60, 30, -40}, {10, 20, 30, 40}},
    };
    for (const auto& c : cases)
    {
        const FansF region(c.given);
        ASSERT_NE(region.getRect(), nullptr);
        EXPECT_EQ(*region.getRect(), c.stored);
        ASSERT_EQ(region.getFanCount(), 1);
        const std::vector<P> fan = fanPolygon(region.getFan(0));
        // All three cases share this list. A mirrored rectangle must not give the corners in
        // reverse, which would turn the fan counter-clockwise.
        const std::vector<P> expected = {{10, 20}, {40, 20}, {40, 60}, {10, 60}};
        ASSERT_EQ(fan.size(), expected.size());
        for (size_t i = 0; i < fan.size(); ++i)
        {
            EXPECT_EQ(fan[i].x, expected[i].x);
            EXPECT_EQ(fan[i].y, expected[i].y);
        }
    }
    EXPECT_TRUE(FansF().isEmpty());
}

TEST(ClipRegion, RectanglesIntersectIntoARectangleOrNothing)
{
    // In the first case x runs from 50 to 100 and y from 25 to 100, which gives 50 by 75. In the
    // third the rectangles share only the edge x = 100, and an overlap without width counts as
    // empty.
    const struct
    {
        RectF a, b;
        bool empty;
        RectF expected;
    } cases[] = {
        {{0, 0, 100, 100}, {50, 25, 100, 100}, false, {50, 25, 50, 75}},
        {{0, 0, 100, 100}, {10, 10, 5, 5}, false, {10, 10, 5, 5}},
        {{0, 0, 100, 100}, {100, 0, 50, 50}, true, {}},
        {{0, 0, 100, 100}, {200, 200, 5, 5}, true, {}},
    };
    for (const auto& c : cases)
    {
        const auto result = Tovan2::intersectRegions(FansF(c.a), FansF(c.b));
        EXPECT_EQ(result->isEmpty(), c.empty);
        if (c.empty)
            continue;
        ASSERT_NE(result->getRect(), nullptr);
        EXPECT_EQ(*result->getRect(), c.expected);
        EXPECT_EQ(result->getFanCount(), 1);
    }
}

TEST(ClipRegion, TheEmptyRegionSkipsEveryQuad)
{
    // This empty region comes from two rectangles that do not meet, not from the default
    // constructor.
    const auto empty = Tovan2::intersectRegions(FansF(RectF(0, 0, 10, 10)), FansF(RectF(20, 20, 10, 10)));
    ASSERT_TRUE(empty->isEmpty());
    // The second quad covers both of the original rectangles, so it would show if either had
    // survived in the empty region.
    const Quad quads[] = {rectQuad(0, 0, 10, 10), rectQuad(-100, -100, 500, 500), diamond(5, 5, 5)};
    for (const Quad& quad : quads)
    {
        EXPECT_EQ(Tovan2::classifyQuad(quad, *empty), Tovan2::CLIP_DRAW_NOTHING);
        ClipOutput output;
        Tovan2::clipQuad(quad, *empty, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
        EXPECT_FALSE(output.hasQuad());
        EXPECT_EQ(output.getPolygonCount(), 0);
        EXPECT_EQ(Tovan2::countFanTriangles(output), 0);
    }
}

TEST(ClipRegion, TransformKeepsTheRectangleOnlyWithoutRotation)
{
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    const struct
    {
        const char* name;
        // Given row by row, with x' = m0 * x + m1 * y + m2. The mirror maps x to 100 - x, so 10…30
        // becomes 70…90 and the rectangle starts at 70.
        Matrix3x3 matrix;
        bool keepsRect;
        RectF rect;
    } cases[] = {
        {"translation", {1, 0, 5, 0, 1, -5, 0, 0, 1}, true, {15, 5, 20, 20}},
        {"scale", {2, 0, 0, 0, 3, 0, 0, 0, 1}, true, {20, 30, 40, 60}},
        {"mirror", {-1, 0, 100, 0, 1, 0, 0, 0, 1}, true, {70, 10, 20, 20}},
        {"rotation", {c, -s, 0, s, c, 0, 0, 0, 1}, false, {}},
        {"skew", {1, 0.5f, 0, 0, 1, 0, 0, 0, 1}, false, {}},
    };
    for (const auto& tc : cases)
    {
        FansF region(RectF(10, 10, 20, 20));
        Tovan2::transformRegion(region, tc.matrix);
        EXPECT_EQ(region.getRect() != nullptr, tc.keepsRect) << tc.name;
        // The check above does not end the test when it fails, so the pointer is tested again
        // before it is used.
        if (tc.keepsRect && region.getRect())
        {
            EXPECT_EQ(*region.getRect(), tc.rect) << tc.name;
        }
        // The determinant is the factor by which the matrix changes areas: the scale gives 2 * 3 =
        // 6 and so 2400. For the mirror it is -1, yet the signed area must stay at +400, which
        // holds only if the fans are still clockwise afterwards.
        const double det = double(tc.matrix.m0) * tc.matrix.m4 - double(tc.matrix.m1) * tc.matrix.m3;
        EXPECT_NEAR(regionArea(region), 400.0 * std::fabs(det), 1e-3) << tc.name;
        expectClockwiseFans(region);
    }
}

TEST(ClipRegion, AMirroredRegionStillClips)
{
    FansF region(RectF(10, 10, 20, 20));
    Tovan2::transformRegion(region, Matrix3x3(-1, 0, 100, 0, 1, 0, 0, 0, 1));
    // Now (70, 10)…(90, 30).
    EXPECT_EQ(Tovan2::classifyQuad(rectQuad(75, 15, 5, 5), region), Tovan2::CLIP_DRAW_WHOLE);
    ClipOutput output;
    // The diamond's centre lies on the region's right edge, x = 90, so half of its area of 2 * 5 *
    // 5 = 50 is inside.
    Tovan2::clipQuad(diamond(90, 20, 5), region, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
    double area = 0.0;
    for (int i = 0; i < output.getPolygonCount(); ++i)
        area += cliptest::signedArea(polygonPoints(output.getPolygon(i)));
    EXPECT_NEAR(area, 25.0, 1e-3);
}

TEST(ClipRegion, RotationThenClassifiesByFansOnly)
{
    FansF region(RectF(0, 0, 100, 100));
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    Tovan2::transformRegion(region, Matrix3x3(c, -s, 0, s, c, 0, 0, 0, 1));
    ASSERT_EQ(region.getRect(), nullptr);
    // Inside the turned square but no rectangle to prove it: cut, not drawn whole.
    EXPECT_EQ(Tovan2::classifyQuad(rectQuad(40, 40, 10, 10), region), Tovan2::CLIP_CUT);
    ClipOutput output;
    Tovan2::clipQuad(rectQuad(40, 40, 10, 10), region, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
    double area = 0.0;
    for (int i = 0; i < output.getPolygonCount(); ++i)
        area += cliptest::signedArea(polygonPoints(output.getPolygon(i)));
    // The pieces must add up to the quad's full 10 by 10: being classed as a cut may divide it but
    // must not lose any of it.
    EXPECT_NEAR(area, 100.0, 1e-3);
}

TEST(ClipRegion, CopyIsDeep)
{
    FansF region(RectF(0, 0, 10, 10));
    const auto copy = Tovan2::copyRegion(region);
    // A quarter turn changes the original in place and takes the point (10, 0) to (0, 10). The
    // copy must keep both its rectangle and its own fan points.
    Tovan2::transformRegion(region, Matrix3x3(0, -1, 0, 1, 0, 0, 0, 0, 1));
    ASSERT_NE(copy->getRect(), nullptr);
    EXPECT_EQ(*copy->getRect(), RectF(0, 0, 10, 10));
    EXPECT_EQ(copy->getFan(0)[1], PointF(10, 0));
}

TEST(ClipRegion, ARectangleAndATurnedRegionIntersectIntoFans)
{
    // Centred on the origin, so that the matrix below can turn it about its own centre and then
    // move that centre to (50, 50), the middle of the other square.
    FansF turned(RectF(-50, -50, 100, 100));
    const float c = std::cos(0.7853982f), s = std::sin(0.7853982f);
    Tovan2::transformRegion(turned, Matrix3x3(c, -s, 50, s, c, 50, 0, 0, 1));
    const FansF rect(RectF(0, 0, 100, 100));
    const auto result = Tovan2::intersectRegions(rect, turned);
    EXPECT_EQ(result->getRect(), nullptr);
    EXPECT_GT(result->getFanCount(), 0);
    for (const FansF::Fan& fan : result->getFans())
        EXPECT_GE(fan.size(), 3);
    expectClockwiseFans(*result);
    // The square turned by 45° inside the square of the same centre: the octagon in between.
    const double leg = 100.0 - 50.0 * std::sqrt(2.0);
    EXPECT_NEAR(regionArea(*result), 10000.0 - 2.0 * leg * leg, 0.05);
}

TEST(ClipQuad, ClassificationTable)
{
    const FansF region(RectF(0, 0, 100, 100));
    Quad shaded = rectQuad(90, 10, 20, 20);
    // Only the bottom-right corner changes, so the quad no longer has one colour throughout.
    shaded.getVertex(2).color = Color::RED;
    Quad skewedTexture = rectQuad(90, 10, 20, 20);
    // The two right corners now differ in u, so the texture no longer runs parallel to the quad's
    // sides.
    skewedTexture.getVertex(2).u = 0.5f;
    const struct
    {
        const char* name;
        Quad quad;
        int expected;
    } cases[] = {
        {"inside", rectQuad(10, 10, 20, 20), Tovan2::CLIP_DRAW_WHOLE},
        {"equal to the rectangle", rectQuad(0, 0, 100, 100), Tovan2::CLIP_DRAW_WHOLE},
        {"half outside", rectQuad(90, 10, 20, 20), Tovan2::CLIP_CUT},
        {"outside", rectQuad(200, 200, 10, 10), Tovan2::CLIP_DRAW_NOTHING},
        {"touching the edge", rectQuad(100, 0, 10, 10), Tovan2::CLIP_DRAW_NOTHING},
        {"shaded, half outside", shaded, Tovan2::CLIP_CUT},
        {"texture not aligned", skewedTexture, Tovan2::CLIP_CUT},
        // Not simple, so only the fans decide, and a turned quad is cut even far away.
        {"turned, far away", diamond(500, 500, 10), Tovan2::CLIP_CUT},
        {"turned, inside", diamond(50, 50, 10), Tovan2::CLIP_DRAW_WHOLE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tovan2::classifyQuad(c.quad, region), c.expected) << c.name;

    FansF fansOnly(RectF(0, 0, 100, 100));
    // Leaves the fan that covers the same square but takes away the rectangle, the only thing that
    // lets a quad be classed as drawn whole.
    fansOnly.dropRect();
    // A quad without width is dropped even when there is no rectangle to compare it with.
    EXPECT_EQ(Tovan2::classifyQuad(rectQuad(10, 10, 0, 10), fansOnly), Tovan2::CLIP_DRAW_NOTHING);
    EXPECT_EQ(Tovan2::classifyQuad(rectQuad(10, 10, 10, 10), fansOnly), Tovan2::CLIP_CUT);
}

TEST(ClipQuad, AQuadInsideTheRectangleComesOutWhole)
{
    // Extra fans do not matter while the rectangle contains the quad.
    FansF region(RectF(0, 0, 100, 100));
    // This fan lies inside the rectangle, so the covered area stays the same and only the number
    // of fans grows.
    FansF::Fan& extra = region.addFan();
    extra.pushBack(PointF(0, 0));
    extra.pushBack(PointF(1, 0));
    extra.pushBack(PointF(0, 1));
    const Quad quad = diamond(50, 50, 10);
    ClipOutput output;
    Tovan2::clipQuad(quad, region, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
    ASSERT_TRUE(output.hasQuad());
    EXPECT_EQ(output.getPolygonCount(), 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(output.getQuad().getVertex(i).x, quad.getVertex(i).x);
        EXPECT_EQ(output.getQuad().getVertex(i).u, quad.getVertex(i).u);
    }
    // A quad that is passed on whole counts as two triangles, although the output holds no
    // polygon.
    EXPECT_EQ(Tovan2::countFanTriangles(output), 2);
}

TEST(ClipQuad, ASimpleQuadIsCutAtTheRectangleEdge)
{
    const struct
    {
        const char* name;
        RectF clip;
        RectF expectedBox;
        // Texture edges expected after the cut, as fractions of the 100 by 50 quad. A cut at x =
        // 50 gives u = 0.5, and one at y = 40 gives v = 40 / 50 = 0.8.
        float u0, u1, v0, v1;
    } cases[] = {
        {"right half", {50, -10, 100, 100}, {50, 0, 50, 50}, 0.5f, 1.0f, 0.0f, 1.0f},
        {"left quarter", {-10, -10, 35, 100}, {0, 0, 25, 50}, 0.0f, 0.25f, 0.0f, 1.0f},
        {"bottom band", {-10, 40, 200, 100}, {0, 40, 100, 10}, 0.0f, 1.0f, 0.8f, 1.0f},
        {"middle", {25, 10, 50, 30}, {25, 10, 50, 30}, 0.25f, 0.75f, 0.2f, 0.8f},
    };
    for (const auto& c : cases)
    {
        Quad quad = rectQuad(0, 0, 100, 50);
        quad.setColor(Color(0.25f, 0.5f, 0.75f, 0.5f));
        ClipOutput output;
        Tovan2::clipQuad(quad, FansF(c.clip), output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
        ASSERT_TRUE(output.hasQuad()) << c.name;
        const Quad& cut = output.getQuad();
        EXPECT_EQ(cut.getBounds(), c.expectedBox) << c.name;
        // Spreads the four edges over the corners in the quad's order: top-left, top-right,
        // bottom-right, bottom-left.
        const float us[4] = {c.u0, c.u1, c.u1, c.u0};
        const float vs[4] = {c.v0, c.v0, c.v1, c.v1};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(cut.getVertex(i).u, us[i]) << c.name << " corner " << i;
            EXPECT_FLOAT_EQ(cut.getVertex(i).v, vs[i]) << c.name << " corner " << i;
            EXPECT_EQ(cut.getVertex(i).color, Color(0.25f, 0.5f, 0.75f, 0.5f)) << c.name;
        }
        // The result must still count as axis-aligned, so it can be clipped again in the same
        // simple way.
        EXPECT_TRUE(cut.isAxisAligned()) << c.name;
    }
}

TEST(ClipQuad, TextureRectangleOfAFrameIsCutProportionally)
{
    Quad quad = rectQuad(0, 0, 100, 100);
    // The frame covers u 0.5…0.75 and v 0.25…0.75. The clip keeps the left half and the lower half
    // of the quad, so u ends at 0.5 + 0.25 / 2 = 0.625 and v starts at 0.25 + 0.5 / 2 = 0.5.
    quad.setTextureRect(RectF(0.5f, 0.25f, 0.25f, 0.5f), false, false);
    ClipOutput output;
    Tovan2::clipQuad(quad, FansF(RectF(-10, 50, 60, 100)), output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
    ASSERT_TRUE(output.hasQuad());
    EXPECT_FLOAT_EQ(output.getQuad().getVertex(0).u, 0.5f);
    EXPECT_FLOAT_EQ(output.getQuad().getVertex(1).u, 0.625f);
    EXPECT_FLOAT_EQ(output.getQuad().getVertex(0).v, 0.5f);
    EXPECT_FLOAT_EQ(output.getQuad().getVertex(3).v, 0.75f);
}

TEST(ClipQuad, ARotatedQuadAgainstARectangleGivesTwoFans)
{
    // The diamond reaches 15 units past the right edge; only the rectangle's upper-right triangle
    // meets it, once for each of the quad's two triangles.
    const Quad quad = diamond(95, 50, 20);
    const FansF region(RectF(0, 0, 100, 100));
    ASSERT_EQ(Tovan2::classifyQuad(quad, region), Tovan2::CLIP_CUT);
    ClipOutput output;
    Tovan2::clipQuad(quad, region, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
    EXPECT_FALSE(output.hasQuad());
    ASSERT_EQ(output.getPolygonCount(), 2);
    double area = 0.0;
    int triangles = 0;
    for (int i = 0; i < output.getPolygonCount(); ++i)
    {
        const Polygon& polygon = output.getPolygon(i);
        area += cliptest::signedArea(polygonPoints(polygon));
        // A fan of n vertices draws n - 2 triangles. The sum is compared with countFanTriangles()
        // at the end.
        triangles += polygon.getVertexCount() - 2;
        for (const Vertex& v : polygon.getVertices())
        {
            EXPECT_LE(v.x, 100.0f + 1e-4f);
            // Works the texture coordinates back from the position: the top corner (95, 30) gives
            // u = 0 and the right corner (115, 50) gives (20 + 20) / 40 = 1. New vertices on the
            // cut must fit the same formula as the old corners.
            const float u = ((v.x - 95.0f) + (v.y - 30.0f)) / 40.0f;
            const float w = ((v.y - 30.0f) - (v.x - 95.0f)) / 40.0f;
            EXPECT_NEAR(v.u, u, 1e-5);
            EXPECT_NEAR(v.v, w, 1e-5);
            EXPECT_NEAR(v.color.red, u, 1e-5);
            EXPECT_NEAR(v.color.green, w, 1e-5);
        }
    }
    // 800 for the whole diamond less the 225 of its tip beyond x = 100.
    EXPECT_NEAR(area, 575.0, 1e-3);
    EXPECT_EQ(Tovan2::countFanTriangles(output), triangles);
}

TEST(ClipQuad, AQuadTurnedARightAngleOnTheGridIsCutWhole)
{
    // Turned by 90° about (100, 100): it covers (50, 50)…(150, 150), but its corners no longer
    // run from the top-left, so it is not simple. One of its diagonals lies on the region's.
    Quad quad = rectQuad(50, 50, 100, 100);
    // Maps (x, y) to (200 - y, x), so the first corner (50, 50) moves to (150, 50), the top-right
    // of the same square.
    quad.transform(Matrix3x3(0, -1, 200, 1, 0, 0, 0, 0, 1));
    ASSERT_FALSE(quad.isAxisAligned());
    const FansF region(RectF(0, 0, 100, 100));
    ClipOutput output;
    Tovan2::clipQuad(quad, region, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
    double area = 0.0;
    for (int i = 0; i < output.getPolygonCount(); ++i)
    {
        const Polygon& polygon = output.getPolygon(i);
        const std::vector<P> points = polygonPoints(polygon);
        area += cliptest::signedArea(points);
        for (const Vertex& v : polygon.getVertices())
        {
            // Turning moved texture u down the screen and v to the left.
            EXPECT_NEAR(v.u, (v.y - 50.0f) / 100.0f, 1e-5);
            // Before the turn v was (y - 50) / 100, and the old y is 200 minus the new x.
            EXPECT_NEAR(v.v, (150.0f - v.x) / 100.0f, 1e-5);
        }
    }
    // The square and the region share 50…100 both ways, which is 50 by 50.
    EXPECT_NEAR(area, 2500.0, 1e-3);
}

TEST(ClipQuad, FullyOutsideOrDegenerateGivesNothing)
{
    const FansF region(RectF(0, 0, 100, 100));
    // The far diamond is classed as a cut in the table above, so here the cutting itself must come
    // out with nothing. The last one meets the region in the single point (100, 50), which must
    // not leave a polygon without area.
    const struct
    {
        const char* name;
        Quad quad;
    } cases[] = {
        {"turned, far away", diamond(500, 500, 10)},
        {"simple, outside", rectQuad(200, 0, 10, 10)},
        {"flat", rectQuad(50, 150, 10, 0)},
        {"turned, touching a corner", diamond(110, 50, 10)},
    };
    for (const auto& c : cases)
    {
        ClipOutput output;
        Tovan2::clipQuad(c.quad, region, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
        EXPECT_FALSE(output.hasQuad()) << c.name;
        EXPECT_EQ(output.getPolygonCount(), 0) << c.name;
        EXPECT_EQ(Tovan2::countFanTriangles(output), 0) << c.name;
    }
}

TEST(ClipQuad, FanRegionsCutLikeTheirUnion)
{
    // Two separate windows, one a triangle fan of five points.
    FansF region;
    // Each fan is filled before the next one is added, so no reference to a fan is used after the
    // region has grown.
    FansF::Fan& left = region.addFan();
    for (const PointF& p : {PointF(0, 0), PointF(40, 0), PointF(40, 100), PointF(0, 100)})
        left.pushBack(p);
    FansF::Fan& right = region.addFan();
    for (const PointF& p : {PointF(60, 0), PointF(90, 0), PointF(100, 50), PointF(90, 100), PointF(60, 100)})
        right.pushBack(p);

    cliptest::Lcg random(3);
    for (int round = 0; round < 50; ++round)
    {
        // Centres anywhere in 0…100 with radii from 5 to 60 give quads that lie in one window,
        // reach across the gap into both, or stick out of the region.
        const Quad quad =
            diamond(float(random.next(0, 100)), float(random.next(0, 100)), float(random.next(5, 60)));
        // The two windows do not overlap, so the areas clipped against each of them can simply be
        // added.
        double expected = 0.0;
        for (const FansF::Fan& fan : region.getFans())
        {
            // The reference needs a convex, clockwise clip polygon, which both windows are. A
            // window added here must be wound the same way.
            const std::vector<P> piece = cliptest::referenceClip(quadPoints(quad), fanPolygon(fan));
            // With fewer than three points nothing of the quad is left in this window.
            if (piece.size() >= 3)
                expected += cliptest::signedArea(piece);
        }
        ClipOutput output;
        Tovan2::clipQuad(quad, region, output, Tovan2::CLIP_ATTRIBUTES_COLOR);
        double area = 0.0;
        for (int i = 0; i < output.getPolygonCount(); ++i)
        {
            EXPECT_GE(output.getPolygon(i).getVertexCount(), 3) << "round " << round;
            area += cliptest::signedArea(polygonPoints(output.getPolygon(i)));
        }
        // The tolerance grows with the area because the clipper works on floats and the reference
        // on doubles: at 1000 it is 0.05 + 0.1 = 0.15.
        EXPECT_NEAR(area, expected, 0.05 + 1e-4 * expected) << "round " << round;
    }
}

TEST(ClipQuad, TheOutputIsReusedWithoutLeftovers)
{
    const FansF region(RectF(0, 0, 100, 100));
    ClipOutput output;
    Tovan2::clipQuad(diamond(95, 50, 20), region, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
    ASSERT_EQ(output.getPolygonCount(), 2);
    // This quad is cut to a single smaller quad, so the two polygons from the call before must be
    // gone.
    Tovan2::clipQuad(rectQuad(90, 90, 20, 20), region, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
    EXPECT_TRUE(output.hasQuad());
    EXPECT_EQ(output.getPolygonCount(), 0);
    // Now the other way round: the quad from the last call must not stay marked as present beside
    // the new polygons.
    Tovan2::clipQuad(diamond(95, 50, 20), region, output, Tovan2::CLIP_ATTRIBUTES_IMAGE);
    EXPECT_FALSE(output.hasQuad());
    EXPECT_EQ(output.getPolygonCount(), 2);
}

} // namespace
