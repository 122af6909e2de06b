/*
 * Checks a growable list of vertices with a closed flag and cached bounds, then the smoothing
 * function that resamples one polygon into another. Most tests build their input through
 * makePolygon, which sets the flag and appends points in order. The polygon tests cover storage
 * growth, edges, length and the dirty flag. The smoothing tests go from the number of output
 * points to their order, then to the curve values, and end with aliasing and tiny inputs.
 */
#include "engine/core/geometry/Polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using Tovan2::Polygon;
using Tovan2::Vertex;

Polygon makePolygon(const std::vector<std::pair<float, float>>& points, bool closed)
{
    Polygon polygon;
    polygon.setClosed(closed);
    for (const auto& p : points)
        polygon.addPoint(p.first, p.second);
    return polygon;
}

TEST(Polygon, NewPolygonIsEmptyClosedWithRoomForEight)
{
    const Polygon polygon;
    EXPECT_EQ(polygon.getVertexCount(), 0);
    EXPECT_EQ(polygon.getVertices().capacity(), 8);
    EXPECT_TRUE(polygon.isClosed());
    // An empty polygon counts as having current bounds; the first added point is what makes them
    // stale.
    EXPECT_FALSE(polygon.isBoundsDirty());
    EXPECT_TRUE(polygon.getConvexCache());
    EXPECT_FALSE(polygon.getAxisAlignedCache());
}

TEST(Polygon, AddedPointsAreWhiteWithTextureOrigin)
{
    Polygon polygon;
    polygon.addPoint(3, 4);
    const Vertex& v = polygon.getVertex(0);
    EXPECT_EQ(v.x, 3.0f);
    EXPECT_EQ(v.y, 4.0f);
    EXPECT_EQ(v.color, Tovan2::Color::WHITE);
    EXPECT_EQ(v.u, 0.0f);
    EXPECT_EQ(v.v, 0.0f);
    EXPECT_TRUE(polygon.isBoundsDirty());
}

TEST(Polygon, GrowsToSixteenThenDoubles)
{
    Polygon polygon;
    // The ninth point is the first that does not fit into eight slots, and the seventeenth the
    // first that does not fit into sixteen.
    for (int i = 0; i < 9; ++i)
        polygon.addPoint(float(i), 0);
    EXPECT_EQ(polygon.getVertices().capacity(), 16);
    for (int i = 9; i < 17; ++i)
        polygon.addPoint(float(i), 0);
    EXPECT_EQ(polygon.getVertices().capacity(), 32);
}

TEST(Polygon, EdgeCountAndLength)
{
    // Closing adds an edge from the last point to the first, so the square has 4 edges and length
    // 400 closed, but 3 and 300 open. Two closed points count the same line out and back, 5 + 5 =
    // 10. One closed point has a single edge of zero length to itself.
    const std::vector<std::pair<float, float>> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const struct
    {
        std::vector<std::pair<float, float>> points;
        bool closed;
        int edges;
        float length;
    } cases[] = {
        {square, true, 4, 400.0f},
        {square, false, 3, 300.0f},
        {{{0, 0}, {3, 4}}, true, 2, 10.0f},
        {{{0, 0}, {3, 4}}, false, 1, 5.0f},
        {{{7, 7}}, true, 1, 0.0f},
        {{{7, 7}}, false, 0, 0.0f},
        {{}, true, 0, 0.0f},
        {{}, false, 0, 0.0f},
    };
    for (const auto& c : cases)
    {
        const Polygon polygon = makePolygon(c.points, c.closed);
        EXPECT_EQ(polygon.getEdgeCount(), c.edges) << c.points.size() << " points, closed " << c.closed;
        EXPECT_FLOAT_EQ(polygon.getLength(), c.length) << c.points.size() << " points, closed " << c.closed;
    }
}

TEST(Polygon, BoundsFollowTheVertices)
{
    Polygon polygon = makePolygon({{5, -2}, {-3, 8}, {1, 1}}, true);
    // x runs from -3 to 5 and y from -2 to 8, hence a size of 8 by 10. Asking for the bounds also
    // clears the dirty flag, which the next check relies on.
    EXPECT_EQ(polygon.getBounds(), Tovan2::Rectangle_t<float>(-3, -2, 8, 10));
    EXPECT_FALSE(polygon.isBoundsDirty());
}

// The count is segments · steps + 1. Points 0 to 2 with 10 steps give 2·10 + 1 = 21, and the range
// 3 to 1 over five points visits 3, 4, 0, 1, so 3·2 + 1 = 7. The closed flag does not change the
// count: the open path wraps in the same way.
TEST(SmoothPolygon, PointCountsFollowRangeAndSteps)
{
    const std::vector<std::pair<float, float>> three = {{0, 0}, {100, 0}, {100, 100}};
    const std::vector<std::pair<float, float>> five = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {-50, 50}};
    const struct
    {
        std::vector<std::pair<float, float>> points;
        bool closed;
        int first, last, steps;
        int expected;
    } cases[] = {
        {three, true, 0, 2, 10, 21},
        {three, false, 0, 2, 10, 21},
        {three, true, 0, 2, 1, 3},
        {three, false, 0, 2, 1, 3},
        // Out-of-range ends are clamped.
        {three, false, -5, 99, 4, 9},
        // A sub-range drops the points outside it.
        {five, false, 1, 3, 2, 5},
        // A closed range may wrap past the end.
        {five, true, 3, 1, 2, 7},
        {five, false, 3, 1, 2, 7},
        // Fewer than one step is one step.
        {five, false, 0, 4, 0, 5},
    };
    for (const auto& c : cases)
    {
        const Polygon source = makePolygon(c.points, c.closed);
        Polygon target;
        Tovan2::smoothPolygon(source, target, c.first, c.last, c.steps, false);
        EXPECT_EQ(target.getVertexCount(), c.expected)
            << c.points.size() << " points " << c.first << "…" << c.last << " steps " << c.steps;
    }
}

TEST(SmoothPolygon, KeepsTheOriginalPointsInOrder)
{
    const Polygon source = makePolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {-50, 50}}, true);
    Polygon target;
    Tovan2::smoothPolygon(source, target, 3, 1, 4, false);
    // 3, samples, 4, samples, 0, samples, 1.
    ASSERT_EQ(target.getVertexCount(), 13);
    // With 4 steps each source point is followed by three samples, so the originals land at output
    // indices 0, 4, 8 and 12.
    const int sourceIndex[4] = {3, 4, 0, 1};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(target.getVertex(4 * k).x, source.getVertex(sourceIndex[k]).x) << k;
        EXPECT_EQ(target.getVertex(4 * k).y, source.getVertex(sourceIndex[k]).y) << k;
    }
    EXPECT_TRUE(target.isClosed());
    EXPECT_TRUE(target.isBoundsDirty());
}

TEST(SmoothPolygon, SamplesLieOnTheHermiteCurve)
{
    // Sharp ends on a two-point path: zero tangents make the curve the smoothstep between them.
    const Polygon line = makePolygon({{0, 0}, {100, 50}}, false);
    Polygon sharp;
    Tovan2::smoothPolygon(line, sharp, 0, 1, 4, true);
    ASSERT_EQ(sharp.getVertexCount(), 5);
    for (int k = 1; k < 4; ++k)
    {
        const float f = k / 4.0f;
        // The smoothstep 3f² - 2f³. At f = 0.25 it is 0.15625, which puts the first sample at
        // (15.625, 7.8125).
        const float s = 3 * f * f - 2 * f * f * f;
        EXPECT_NEAR(sharp.getVertex(k).x, 100 * s, 1e-4);
        EXPECT_NEAR(sharp.getVertex(k).y, 50 * s, 1e-4);
        EXPECT_EQ(sharp.getVertex(k).color, Tovan2::Color::WHITE);
        EXPECT_EQ(sharp.getVertex(k).u, 0.0f);
    }

    // Without sharp ends the tangents wrap round the list: at point 1 of the open square path
    // the tangent is p2 - p0 and at point 2 it is p3 - p1.
    const Polygon path = makePolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, false);
    Polygon smooth;
    Tovan2::smoothPolygon(path, smooth, 0, 3, 2, false);
    // Three segments of two steps give 7 vertices: the source points have even indices and the
    // midpoints odd ones, so index 3 is the middle of segment 1→2.
    ASSERT_EQ(smooth.getVertexCount(), 7);
    // The middle of segment 1→2: h(0.5) = (p1 + p2) / 2 + (m1 − m2) / 8.
    // m1 = (100, 100), m2 = (-100, 100).
    EXPECT_NEAR(smooth.getVertex(3).x, 100 + (100 - -100) / 8.0f, 1e-4);
    EXPECT_NEAR(smooth.getVertex(3).y, 50 + (100 - 100) / 8.0f, 1e-4);
}

TEST(SmoothPolygon, SourceMayBeTheTarget)
{
    Polygon path = makePolygon({{0, 0}, {100, 0}, {100, 100}}, false);
    // Source and target are one object, so the source points must stay readable until the last
    // sample is made. The last vertex is checked because it would suffer first from an early
    // overwrite.
    Tovan2::smoothPolygon(path, path, 0, 2, 10, false);
    EXPECT_EQ(path.getVertexCount(), 21);
    EXPECT_EQ(path.getVertex(20).x, 100.0f);
    EXPECT_EQ(path.getVertex(20).y, 100.0f);
    EXPECT_FALSE(path.isClosed());
}

TEST(SmoothPolygon, TinyPolygonsSurvive)
{
    Polygon empty;
    Polygon target = makePolygon({{1, 1}}, true);
    // An empty source has no valid index to clamp 0 to 5 to. The target must still lose its old
    // point.
    Tovan2::smoothPolygon(empty, target, 0, 5, 10, true);
    EXPECT_EQ(target.getVertexCount(), 0);
    const Polygon single = makePolygon({{4, 5}}, false);
    // One point makes no segment, so the count is 0·10 + 1 and the step number does not matter.
    Tovan2::smoothPolygon(single, target, 0, 0, 10, true);
    ASSERT_EQ(target.getVertexCount(), 1);
    EXPECT_EQ(target.getVertex(0).x, 4.0f);
}

} // namespace
