/*
 * Tests how intersectTriangles cuts triangle p with triangle t, in the point form that fills a
 * Fan_t and in the vertex form that fills a Polygon with interpolated attributes. Both outputs
 * become plain P lists, so one set of comparisons serves both. Fixed cases compare corners, while
 * random and grid pairs compare areas with referenceClip. The vertex form is then held to the
 * shape of the point form, and its attributes to linear functions of the position. Corners run
 * clockwise, which here means a positive signedArea.
 */
#include "engine/render/clip/TriangleClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/render/clip/ClipTestHelpers.h"

namespace
{

using cliptest::P;
using Tovan2::Fan_t;
using Tovan2::Point_t;
using Tovan2::Polygon;
using Tovan2::Vertex;
using PointF = Point_t<float>;

// Keeps the corner order, since sameCycle and the area checks depend on it. The Polygon overload
// does the same and drops the attributes.
std::vector<P> toVector(const Fan_t<PointF>& fan)
{
    std::vector<P> out;
    for (const PointF& p : fan)
        out.push_back({p.x, p.y});
    return out;
}

std::vector<P> toVector(const Polygon& polygon)
{
    std::vector<P> out;
    for (const Vertex& v : polygon.getVertices())
        out.push_back({v.x, v.y});
    return out;
}

// Runs the point form into a fresh fan. Both lists must hold at least three corners, because the
// first three are read without a size check.
Fan_t<PointF> cut(const std::vector<P>& p, const std::vector<P>& t)
{
    const PointF pp[3] = {cliptest::toPoint(p[0]), cliptest::toPoint(p[1]), cliptest::toPoint(p[2])};
    const PointF tt[3] = {cliptest::toPoint(t[0]), cliptest::toPoint(t[1]), cliptest::toPoint(t[2])};
    Fan_t<PointF> out;
    Tovan2::intersectTriangles(pp, tt, out);
    return out;
}

// The same corners in the same cyclic order, starting anywhere.
bool sameCycle(const std::vector<P>& actual, const std::vector<P>& expected, double tolerance = 1e-4)
{
    if (actual.size() != expected.size())
        return false;
    if (actual.empty())
        return true;
    // Tries each corner of actual as the partner of expected[0], as the cut may begin its output
    // at another corner than the table does. Only rotations are tried, so the same corners in
    // reverse order fail.
    for (size_t start = 0; start < actual.size(); ++start)
    {
        bool all = true;
        for (size_t i = 0; i < actual.size() && all; ++i)
        {
            const P& a = actual[(start + i) % actual.size()];
            all = std::fabs(a.x - expected[i].x) <= tolerance && std::fabs(a.y - expected[i].y) <= tolerance;
        }
        if (all)
            return true;
    }
    return false;
}

std::string describe(const std::vector<P>& polygon)
{
    std::string s;
    for (const P& p : polygon)
        s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return s;
}

TEST(TriangleClip, PointCasesGiveTheExpectedCorners)
{
    // Clockwise, with its long edge on x + y = 100. In "corner poking in", t's edge along y = 40
    // therefore leaves it at (60, 40), and t's diagonal leaves it at (50, 50).
    const std::vector<P> big = {{0, 0}, {100, 0}, {0, 100}};
    const struct
    {
        const char* name;
        std::vector<P> p, t, expected;
    } cases[] = {
        {"p inside t", {{10, 10}, {20, 10}, {10, 20}}, big, {{10, 10}, {20, 10}, {10, 20}}},
        {"t inside p", big, {{10, 10}, {20, 10}, {10, 20}}, {{10, 10}, {20, 10}, {10, 20}}},
        {"identical", big, big, {{0, 0}, {100, 0}, {0, 100}}},
        {"touching at a corner", {{0, 0}, {10, 0}, {0, 10}}, {{10, 0}, {20, 0}, {10, 10}}, {}},
        {"sharing an edge", {{0, 0}, {10, 0}, {0, 10}}, {{10, 0}, {10, 10}, {0, 10}}, {}},
        {"apart", {{0, 0}, {10, 0}, {0, 10}}, {{50, 50}, {60, 50}, {50, 60}}, {}},
        {"corner poking in", big, {{80, 80}, {40, 40}, {80, 40}}, {{40, 40}, {60, 40}, {50, 50}}},
        // Every crossing falls on a corner, so no edge crossing starts a walk.
        {"crossings only at corners",
         {{2, 4}, {1, 1}, {4, 2}},
         {{2, 4}, {0, 0}, {2, 2}},
         {{2, 4}, {1, 1}, {2, 2}}},
        // The walk starts on p's corner (3, 1), which lies on t's edge; it must close there.
        {"start on a corner",
         {{1, 0}, {2, 0}, {3, 1}},
         {{4, 0}, {0, 4}, {3, 0}},
         {{3, 1}, {27.0 / 11, 8.0 / 11}, {18.0 / 7, 4.0 / 7}}},
        {"star of two triangles",
         {{50, 0}, {100, 75}, {0, 75}},
         {{0, 25}, {100, 25}, {50, 100}},
         {{100.0 / 3, 25},
          {200.0 / 3, 25},
          {250.0 / 3, 50},
          {200.0 / 3, 75},
          {100.0 / 3, 75},
          {50.0 / 3, 50}}},
    };
    for (const auto& c : cases)
    {
        const std::vector<P> actual = toVector(cut(c.p, c.t));
        EXPECT_TRUE(sameCycle(actual, c.expected)) << c.name << ": " << describe(actual);
        // An empty result has no direction to check; sameCycle has already made sure that it was
        // expected.
        if (!actual.empty())
        {
            EXPECT_GT(cliptest::signedArea(actual), 0.0) << c.name << " is not clockwise";
        }
    }
}

// Random pairs in general position: the walk must find the same convex piece as a plain
// polygon clip, clockwise, with every corner inside both triangles.
TEST(TriangleClip, RandomPairsMatchAReferenceClip)
{
    cliptest::Lcg random(7);
    int overlapping = 0;
    for (int round = 0; round < 3000; ++round)
    {
        const std::vector<P> p = cliptest::randomTriangle(random, 0, 100, 20);
        const std::vector<P> t = cliptest::randomTriangle(random, 0, 100, 20);
        const std::vector<P> actual = toVector(cut(p, t));
        const std::vector<P> expected = cliptest::referenceClip(p, t);
        const double expectedArea = expected.size() >= 3 ? cliptest::signedArea(expected) : 0.0;
        const double actualArea = actual.size() >= 3 ? cliptest::signedArea(actual) : 0.0;
        // The tolerance has a fixed part for small pieces and a relative part for large ones: an
        // expected area of 1000 allows 0.05 + 0.1 = 0.15.
        ASSERT_NEAR(actualArea, expectedArea, 0.05 + 1e-4 * expectedArea)
            << "round " << round << "\np " << describe(p) << "\nt " << describe(t) << "\ngot "
            << describe(actual);
        // Each side of the common piece lies on a side of p or of t, so it has at most 3 + 3
        // corners.
        ASSERT_LE(actual.size(), 6u);
        if (expectedArea > 1.0)
        {
            ++overlapping;
            // Clipping the result by p and then by t must take nothing away. A corner outside
            // either triangle would be cut off and the area would shrink, which the area
            // comparison above could miss if another error made up for it.
            const std::vector<P> again = cliptest::referenceClip(actual, p);
            EXPECT_NEAR(cliptest::signedArea(cliptest::referenceClip(again, t)), actualArea,
                        0.05 + 1e-4 * actualArea)
                << "round " << round << ": corners outside a triangle";
        }
    }
    // Keeps the test from passing with hardly any overlapping pairs, for which the containment
    // check is skipped.
    EXPECT_GT(overlapping, 500);
}

// A quad triangle whose attributes are linear in the position: whatever corners the cut makes,
// interpolation must reproduce those linear functions exactly.
Vertex linearVertex(float x, float y)
{
    Vertex v;
    v.x = x;
    v.y = y;
    // Positions from 0 to 100 keep u, v and the colour channels within 0 to 1: x = 100 gives u = 1
    // and alpha = 0.5. Blue is constant, so it must come through unchanged.
    v.u = x / 100.0f;
    v.v = y / 100.0f;
    v.color = Tovan2::Color(x / 100.0f, y / 100.0f, 0.5f, 1.0f - x / 200.0f);
    return v;
}

void expectLinearAttributes(const Vertex& v, const std::string& context)
{
    // The expected values come from the vertex's own position, so a corner can be checked without
    // knowing which edge it was made on.
    EXPECT_NEAR(v.u, v.x / 100.0f, 1e-4) << context;
    EXPECT_NEAR(v.v, v.y / 100.0f, 1e-4) << context;
    EXPECT_NEAR(v.color.red, v.x / 100.0f, 1e-4) << context;
    EXPECT_NEAR(v.color.green, v.y / 100.0f, 1e-4) << context;
    EXPECT_NEAR(v.color.blue, 0.5f, 1e-4) << context;
    EXPECT_NEAR(v.color.alpha, 1.0f - v.x / 200.0f, 1e-4) << context;
    // Packs a copy again from its channels, so a packed value left over from one of the source
    // corners shows up as a difference.
    Tovan2::Color repacked = v.color;
    repacked.updateColor32();
    EXPECT_EQ(v.color.packed, repacked.packed) << context << ": packed colour not recomputed";
}

// What a renderer that culls counter-clockwise triangles draws of a fan: a repeated corner or a
// wrong turn shows up as area missing, or as area drawn twice.
double drawnArea(const std::vector<P>& fan)
{
    // Splits the fan into triangles (0, i, i + 1) and counts those that turn the wrong way as 0
    // instead of letting them cancel others. Fewer than three corners give 0; writing the limit as
    // i + 1 < size() avoids the unsigned wrap that size() - 1 would have on an empty fan.
    double area = 0.0;
    for (size_t i = 1; i + 1 < fan.size(); ++i)
        area += std::max(cliptest::signedArea({fan[0], fan[i], fan[i + 1]}), 0.0);
    return area;
}

// Corners on a small grid: shared corners, corners on edges and collinear edges all the time.
TEST(TriangleClip, DegeneratePairsOnAGridMatchAReferenceClip)
{
    cliptest::Lcg random(5);
    const auto gridTriangle = [&random]()
    {
        for (;;)
        {
            std::vector<P> t(3);
            for (P& p : t)
                p = {std::floor(random.next(0, 5)), std::floor(random.next(0, 5))};
            // Swapping two corners turns a counter-clockwise triangle round without changing its
            // size, so the area taken before the swap still serves the test below.
            const double area = cliptest::signedArea(t);
            if (area < 0)
                std::swap(t[1], t[2]);
            // The smallest area of a triangle with whole-number corners that is not flat is 0.5,
            // so 0.4 rejects just the flat ones, which are drawn again.
            if (std::abs(area) > 0.4)
                return t;
        }
    };
    for (int round = 0; round < 20000; ++round)
    {
        const std::vector<P> p = gridTriangle();
        const std::vector<P> t = gridTriangle();
        const std::vector<P> actual = toVector(cut(p, t));
        const std::vector<P> expected = cliptest::referenceClip(p, t);
        const double expectedArea = expected.size() >= 3 ? cliptest::signedArea(expected) : 0.0;
        ASSERT_NEAR(drawnArea(actual), expectedArea, 1e-5)
            << "round " << round << "\np " << describe(p) << "\nt " << describe(t) << "\ngot "
            << describe(actual);
        if (actual.size() >= 3)
        {
            // signedArea subtracts the parts that turn the wrong way and drawnArea leaves them
            // out, so the two agree only if the fan has no such part.
            ASSERT_NEAR(cliptest::signedArea(actual), drawnArea(actual), 1e-5) << "round " << round;
        }
        ASSERT_LE(actual.size(), 6u);

        const Vertex pv[3] = {linearVertex(float(p[0].x), float(p[0].y)),
                              linearVertex(float(p[1].x), float(p[1].y)),
                              linearVertex(float(p[2].x), float(p[2].y))};
        const PointF tt[3] = {cliptest::toPoint(t[0]), cliptest::toPoint(t[1]), cliptest::toPoint(t[2])};
        Polygon out;
        Tovan2::intersectTriangles(pv, tt, Tovan2::CLIP_ATTRIBUTES_IMAGE, out);
        // The point result has just been checked against the reference, so agreeing with it also
        // covers the shape of the vertex form.
        ASSERT_TRUE(sameCycle(toVector(out), actual)) << "round " << round;
        for (const Vertex& v : out.getVertices())
            expectLinearAttributes(v, "round " + std::to_string(round));
    }
}

TEST(TriangleClip, VertexCutInterpolatesColourAndTexture)
{
    cliptest::Lcg random(11);
    int vertices = 0;
    for (int round = 0; round < 500; ++round)
    {
        const std::vector<P> p = cliptest::randomTriangle(random, 0, 100, 20);
        const std::vector<P> t = cliptest::randomTriangle(random, 0, 100, 20);
        const Vertex pv[3] = {linearVertex(float(p[0].x), float(p[0].y)),
                              linearVertex(float(p[1].x), float(p[1].y)),
                              linearVertex(float(p[2].x), float(p[2].y))};
        const PointF tt[3] = {cliptest::toPoint(t[0]), cliptest::toPoint(t[1]), cliptest::toPoint(t[2])};
        Polygon out;
        Tovan2::intersectTriangles(pv, tt, Tovan2::CLIP_ATTRIBUTES_IMAGE, out);
        // The vertex and the point versions cut the same shape.
        EXPECT_TRUE(sameCycle(toVector(out), toVector(cut(p, t)))) << "round " << round;
        for (const Vertex& v : out.getVertices())
        {
            expectLinearAttributes(v, "round " + std::to_string(round));
            ++vertices;
        }
    }
    // The attribute checks sit inside a loop over the output and would pass unnoticed if the cuts
    // came out empty.
    EXPECT_GT(vertices, 300);
}

TEST(TriangleClip, MaskSelectsWhatIsInterpolated)
{
    // t lies inside p, so every corner is new and takes only what the mask selects.
    const Vertex pv[3] = {linearVertex(0, 0), linearVertex(100, 0), linearVertex(0, 100)};
    // No coordinate here is 0, so the linear texture values are not 0 either: the corner (40, 10)
    // would get u = 0.4 and v = 0.1.
    const PointF tt[3] = {{10, 10}, {40, 10}, {10, 40}};
    const struct
    {
        int mask;
        bool colour, texture;
    } cases[] = {
        {Tovan2::CLIP_ATTRIBUTES_IMAGE, true, true},
        {Tovan2::CLIP_ATTRIBUTES_COLOR, true, false},
        {Tovan2::CLIP_ATTRIBUTE_U | Tovan2::CLIP_ATTRIBUTE_V, false, true},
        // Half a colour or half a texture pair is not enough.
        {Tovan2::CLIP_ATTRIBUTE_RGB | Tovan2::CLIP_ATTRIBUTE_U, false, false},
        {Tovan2::CLIP_ATTRIBUTE_X | Tovan2::CLIP_ATTRIBUTE_Y, false, false},
    };
    for (const auto& c : cases)
    {
        Polygon out;
        Tovan2::intersectTriangles(pv, tt, c.mask, out);
        ASSERT_EQ(out.getVertexCount(), 3) << "mask " << c.mask;
        for (const Vertex& v : out.getVertices())
        {
            // Compares two truth values, so a colour that is interpolated without being selected
            // fails as well as one that is missing. Unselected colours must be white.
            EXPECT_EQ(v.color == linearVertex(v.x, v.y).color, c.colour) << "mask " << c.mask;
            if (!c.colour)
            {
                EXPECT_EQ(v.color.packed, Tovan2::Color::WHITE.packed) << "mask " << c.mask;
            }
            // When texture is not expected, it is enough that u or v differs from the linear
            // value.
            EXPECT_EQ(v.u == v.x / 100.0f && v.v == v.y / 100.0f, c.texture) << "mask " << c.mask;
        }
    }
}

TEST(TriangleClip, CornersOfTheQuadTriangleKeepTheirOwnAttributes)
{
    // This triangle lies wholly inside t, so its corners must be copied. Interpolation would give
    // u = 0.2 at x = 20, far from the 7 set below.
    Vertex pv[3] = {linearVertex(10, 10), linearVertex(20, 10), linearVertex(10, 20)};
    // Odd attributes that no interpolation would produce.
    pv[1].u = 7.0f;
    pv[1].color = Tovan2::Color::MAGENTA;
    const PointF tt[3] = {{0, 0}, {100, 0}, {0, 100}};
    Polygon out;
    Tovan2::intersectTriangles(pv, tt, Tovan2::CLIP_ATTRIBUTES_IMAGE, out);
    ASSERT_EQ(out.getVertexCount(), 3);
    // Reads by index, so the output must also start at pv[0]; the other shape checks accept any
    // starting corner.
    EXPECT_EQ(out.getVertex(1).u, 7.0f);
    EXPECT_EQ(out.getVertex(1).color, Tovan2::Color::MAGENTA);
}

TEST(TriangleClip, OutputReplacesWhatTheTargetHeld)
{
    const PointF p[3] = {{0, 0}, {10, 0}, {0, 10}};
    const PointF far[3] = {{50, 50}, {60, 50}, {50, 60}};
    Fan_t<PointF> out;
    // A leftover point with a cut that finds nothing: the target has to be emptied even when there
    // is no corner to write.
    out.pushBack(PointF(1, 2));
    Tovan2::intersectTriangles(p, far, out);
    EXPECT_EQ(out.size(), 0);
}

TEST(TriangleClip, NonFiniteCornersCutNothing)
{
    // Ordered comparisons with NaN are false, so tests on such a corner can fall through to either
    // branch; the result must still be empty.
    const float nan = std::nanf("");
    const PointF p[3] = {{nan, 0}, {10, 0}, {0, 10}};
    const PointF t[3] = {{0, 0}, {100, 0}, {0, 100}};
    Fan_t<PointF> out;
    Tovan2::intersectTriangles(p, t, out);
    EXPECT_EQ(out.size(), 0);
}

} // namespace
