/*
 * Checks a four-corner shape whose bounding rectangle, axis alignment and convexity are cached.
 * Many tests build a quad from a rectangle, change it by a transform, a translation or a single
 * vertex, and then query it, which shows which changes keep a cache current and which make it
 * stale. That state also selects how a point is tested: a current axis-aligned rectangle is
 * half-open, while the edge test includes the border. The rest covers winding, colour, texture
 * coordinates, outline growth and copying.
 */
#include "engine/core/geometry/Quad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using Tovan2::Color;
using Tovan2::Matrix3x3;
using Tovan2::Point_t;
using Tovan2::Quad;
using Tovan2::RectangleF;

void expectCorners(const Quad& q, const Point_t<float> (&expected)[4], float tolerance = 0.0f)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(q.getVertex(i).x, expected[i].x, tolerance) << "corner " << i;
        EXPECT_NEAR(q.getVertex(i).y, expected[i].y, tolerance) << "corner " << i;
    }
}

// A positive angle turns the x axis towards the y axis.
Matrix3x3 rotation(float angle)
{
    return Matrix3x3(std::cos(angle), -std::sin(angle), 0, std::sin(angle), std::cos(angle), 0, 0, 0, 1);
}

TEST(Quad, NewQuadIsEmptyWhiteConvexAndNotAxisAligned)
{
    const Quad q;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(q.getVertex(i).x, 0.0f);
        EXPECT_EQ(q.getVertex(i).u, 0.0f);
        EXPECT_EQ(q.getVertex(i).color.packed, 0xFFFFFFFFu);
    }
    // All four corners coincide, yet a new quad is not axis-aligned, whereas a cleared one is.
    EXPECT_FALSE(q.isAxisAligned());
    EXPECT_TRUE(q.isConvex());
    EXPECT_EQ(q.getBounds(), RectangleF());

    Quad cleared(RectangleF(1, 2, 3, 4));
    cleared.setColor(Color::RED);
    cleared.clear();
    EXPECT_TRUE(cleared.isAxisAligned());
    EXPECT_EQ(cleared.getBounds(), RectangleF());
    EXPECT_EQ(cleared.getVertex(2).color, Color::WHITE);
    EXPECT_EQ(cleared.getVertex(2).x, 0.0f);
}

TEST(Quad, FromRectangleNormalisesMirroredSides)
{
    const struct
    {
        RectangleF rect;
        // Corner order is smallest x and y first, then along x, then along y. With x = 10 and
        // width -4 the corners run from 6 to 10.
        Point_t<float> corners[4];
    } cases[] = {
        {{10, 10, 4, 6}, {{10, 10}, {14, 10}, {14, 16}, {10, 16}}},
        {{10, 10, -4, 6}, {{6, 10}, {10, 10}, {10, 16}, {6, 16}}},
        {{10, 10, 4, -6}, {{10, 4}, {14, 4}, {14, 10}, {10, 10}}},
        {{10, 10, -4, -6}, {{6, 4}, {10, 4}, {10, 10}, {6, 10}}},
        {{10, 10, 0, 0}, {{10, 10}, {10, 10}, {10, 10}, {10, 10}}},
    };
    for (const auto& c : cases)
    {
        const Quad q(c.rect);
        expectCorners(q, c.corners);
        // Texture coordinates belong to the normalised corners, so a negative width or height does
        // not mirror the texture.
        const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(q.getVertex(i).u, u[i]);
            EXPECT_EQ(q.getVertex(i).v, v[i]);
        }
        EXPECT_TRUE(q.isAxisAligned());
        EXPECT_TRUE(q.isConvex());
        // The rectangle is kept as given, mirrored or not.
        EXPECT_EQ(q.getRect(), c.rect);
    }
}

TEST(Quad, MirroredRectangleQuadRegainsPositiveBoundsOnceTransformed)
{
    Quad q(RectangleF(10, 10, -4, 6));
    EXPECT_FALSE(q.contains(8, 12)); // the cached rectangle is mirrored and holds nothing
    // Identity moves no corner but makes the cached rectangle stale, so the bounds are rebuilt
    // from the corners, 6 to 10 in x.
    q.transform(Matrix3x3::IDENTITY);
    EXPECT_EQ(q.getBounds(), RectangleF(6, 10, 4, 6));
    EXPECT_TRUE(q.contains(8, 12));
}

TEST(Quad, UpdateVerticesKeepsVertexColours)
{
    Quad q(RectangleF(0, 0, 1, 1));
    q.setColor(Color::CYAN);
    // Only the corners and texture coordinates are rewritten; the colour set before must survive.
    q.setRect(RectangleF(5, 5, 10, 10));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(q.getVertex(i).color, Color::CYAN);
        EXPECT_EQ(q.getVertex(i).color.packed, 0xFF00FFFFu);
    }
}

TEST(Quad, HorizontalMirrorKeepsClockwiseOrderAndInterior)
{
    Quad q(RectangleF(0, 0, 10, 20));
    // x becomes 100 - x, so the corners turn into (100, 0), (90, 0), (90, 20) and (100, 20) before
    // the swap.
    q.transform(Matrix3x3(-1, 0, 100, 0, 1, 0, 0, 0, 1));

    // Corners 1 and 3 swapped, so the order is clockwise again on the screen.
    expectCorners(q, {{100, 0}, {100, 20}, {90, 20}, {90, 0}});
    EXPECT_TRUE(q.isConvex());
    // After the swap the first edge runs vertically, so the quad is not reported as axis-aligned
    // although its sides still are.
    EXPECT_FALSE(q.isAxisAligned());
    EXPECT_EQ(q.getBounds(), RectangleF(90, 0, 10, 20));
    EXPECT_TRUE(q.contains(95, 10));
    EXPECT_TRUE(q.contains(90.5f, 19.5f));
    EXPECT_FALSE(q.contains(89, 10));
    EXPECT_FALSE(q.contains(5, 10));
}

TEST(Quad, TransformsKeepCornersClockwise)
{
    // A single mirror reverses the winding and two mirrors restore it, so the table holds both
    // kinds. An affine map keeps inside points inside: (1, 2) lies within the source square of -5
    // to 5 and (6, 0) outside it, and their images must agree.
    const struct
    {
        const char* name;
        Matrix3x3 m;
    } cases[] = {
        {"vertical mirror", Matrix3x3(1, 0, 0, 0, -1, 0, 0, 0, 1)},
        {"both mirrors", Matrix3x3(-1, 0, 0, 0, -1, 0, 0, 0, 1)},
        {"rotation", rotation(0.9f)},
        {"rotated mirror", Matrix3x3::multiply(rotation(-2.0f), Matrix3x3(-1, 0, 0, 0, 1, 0, 0, 0, 1))},
        {"skew", Matrix3x3(1, 0.7f, 0, 0.2f, 1, 0, 0, 0, 1)},
    };
    for (const auto& c : cases)
    {
        Quad q(RectangleF(-5, -5, 10, 10));
        q.transform(c.m);
        EXPECT_TRUE(q.isConvex()) << c.name;
        EXPECT_TRUE(q.contains(c.m.transformPoint(1, 2))) << c.name;
        EXPECT_FALSE(q.contains(c.m.transformPoint(6, 0))) << c.name;
    }
}

TEST(Quad, PointsOnTheEdgesOfARotatedQuadAreInside)
{
    Quad q(RectangleF(0, 0, 10, 10));
    q.transform(Matrix3x3(1, -1, 5, 1, 1, -5, 0, 0, 1)); // 45° turn and a scale of √2
    expectCorners(q, {{5, -5}, {15, 5}, {5, 15}, {-5, 5}});

    // The corners are whole numbers, so points such as (10, 0) lie exactly on an edge without
    // rounding. (14, 14) is within the bounds of -5 to 15 but beyond the slanted edge, so a test
    // of the bounds alone would fail.
    const struct
    {
        float x, y;
        bool inside;
    } cases[] = {
        {5, 5, true},       {10, 0, true},      {10, 10, true},     {0, 10, true},
        {0, 0, true},       {5, -5, true},      {15, 5, true},      {10.01f, 0, false},
        {0, -0.01f, false}, {5, 15.01f, false}, {-5.01f, 5, false}, {14, 14, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Quad, AxisAlignedQuadContainsHalfOpenUntilItsCachesGoStale)
{
    Quad q(RectangleF(0, 0, 10, 10));
    EXPECT_TRUE(q.contains(0, 0));
    EXPECT_FALSE(q.contains(10, 5));
    EXPECT_FALSE(q.contains(5, 10));

    // The corners stay the same, but the stale cache sends the query to the edge test, which
    // counts the right and bottom borders as inside. The answer for a border point therefore
    // depends on the cache state.
    q.setDirty();
    EXPECT_TRUE(q.contains(10, 5));
    EXPECT_TRUE(q.contains(5, 10));
    EXPECT_FALSE(q.contains(10.5f, 5));
}

// Comparisons with NaN are false, so a test that only rejects points found outside would accept
// one. The rectangle path is tried first, then the edge path after a rotation.
TEST(Quad, NanPointIsNeverInside)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Quad q(RectangleF(0, 0, 10, 10));
    EXPECT_FALSE(q.contains(nan, 5));
    q.transform(rotation(0.3f));
    EXPECT_FALSE(q.contains(nan, nan));
    EXPECT_FALSE(q.contains(2, nan));
}

TEST(Quad, TranslateMovesCachedBoundsOnlyWhenCurrent)
{
    Quad q(RectangleF(0, 0, 10, 10));
    q.translate(5, -2);
    EXPECT_EQ(q.getRect(), RectangleF(5, -2, 10, 10));
    EXPECT_TRUE(q.isAxisAligned());
    EXPECT_FALSE(q.contains(15, 0));

    // A turn by zero moves nothing but makes the rectangle stale. The following translate shifts
    // only the corners, and getBounds then rebuilds the rectangle at 5 + 1 and -2 + 1.
    q.transform(rotation(0.0f));
    q.translate(1, 1);
    EXPECT_EQ(q.getRect(), RectangleF(5, -2, 10, 10)); // stale, left alone
    EXPECT_EQ(q.getBounds(), RectangleF(6, -1, 10, 10));
}

TEST(Quad, BoundsAndAxisAlignmentAreRecomputedAfterTransforms)
{
    Quad q(RectangleF(0, 0, 10, 20));
    q.transform(Matrix3x3(1, 0, 3, 0, 1, 4, 0, 0, 1));
    EXPECT_TRUE(q.isAxisAligned());
    EXPECT_EQ(q.getBounds(), RectangleF(3, 4, 10, 20));

    q.transform(rotation(0.5f));
    EXPECT_FALSE(q.isAxisAligned());
    const RectangleF b = q.getBounds();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GE(q.getVertex(i).x, b.x);
        // The width is a rounded difference, so x + width may fall slightly short of the largest
        // corner.
        EXPECT_LE(q.getVertex(i).x, b.x + b.width + 1e-4f);
        EXPECT_GE(q.getVertex(i).y, b.y);
        EXPECT_LE(q.getVertex(i).y, b.y + b.height + 1e-4f);
    }
}

TEST(Quad, ReverseWindingTurnsKnownFlagsFalseAndUnknownOnesStale)
{
    Quad q(RectangleF(0, 0, 10, 10));
    // Corners 1 and 3 change places; corners 0 and 2 stay.
    q.reverseWinding();
    expectCorners(q, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_FALSE(q.isAxisAligned());
    EXPECT_FALSE(q.isConvex());

    q.reverseWinding(); // both flags are now known false: they go stale and are recomputed
    EXPECT_TRUE(q.isAxisAligned());
    EXPECT_TRUE(q.isConvex());
}

TEST(Quad, SetVertexMarksEveryCacheStale)
{
    Quad q(RectangleF(0, 0, 10, 10));
    // A copy, so the quad does not change until setVertex stores it.
    Tovan2::Vertex v = q.getVertex(2);
    v.x = 20;
    v.y = 30;
    q.setVertex(2, v);
    EXPECT_FALSE(q.isAxisAligned());
    EXPECT_TRUE(q.isConvex());
    EXPECT_EQ(q.getBounds(), RectangleF(0, 0, 20, 30));
    EXPECT_TRUE(q.contains(15, 20));

    v.x = 2;
    v.y = 2;
    // (2, 2) lies on the corner 0 side of the line from (10, 0) to (0, 10), so the outline turns
    // inwards there.
    q.setVertex(2, v); // a dent: no longer convex
    EXPECT_FALSE(q.isConvex());
}

TEST(Quad, MultiplyColorScalesChannelsAndRepacks)
{
    Quad q(RectangleF(0, 0, 1, 1));
    q.setColor(Color(1.0f, 0.5f, 1.0f, 1.0f));
    q.getVertex(0).color.packed = 0x12345678u; // a white multiply leaves even a stale cache alone
    q.multiplyColor(Color::WHITE);
    EXPECT_EQ(q.getVertex(0).color.packed, 0x12345678u);

    q.multiplyColor(Color(0.5f, 1.0f, 0.0f, 0.5f));
    for (int i = 0; i < 4; ++i)
    {
        const Color& c = q.getVertex(i).color;
        EXPECT_EQ(c, Color(0.5f, 0.5f, 0.0f, 0.5f));
        // Alpha is in the high byte, followed by red, green and blue. Half of 255 is 127.5 and
        // rounds up to 0x80. The junk value written above must be gone.
        EXPECT_EQ(c.packed, 0x80808000u);
    }
}

TEST(Quad, SetTextureRectMapsAndFlipsTextureCoordinates)
{
    // Covers u from 0.25 to 0.75 and v from 0.5 to 0.75. Flipping x swaps u between the left and
    // right corners, flipping y swaps v between top and bottom; positions are unaffected.
    const RectangleF frame(0.25f, 0.5f, 0.5f, 0.25f);
    const struct
    {
        bool flipX, flipY;
        float u[4], v[4];
    } cases[] = {
        {false, false, {0.25f, 0.75f, 0.75f, 0.25f}, {0.5f, 0.5f, 0.75f, 0.75f}},
        {true, false, {0.75f, 0.25f, 0.25f, 0.75f}, {0.5f, 0.5f, 0.75f, 0.75f}},
        {false, true, {0.25f, 0.75f, 0.75f, 0.25f}, {0.75f, 0.75f, 0.5f, 0.5f}},
        {true, true, {0.75f, 0.25f, 0.25f, 0.75f}, {0.75f, 0.75f, 0.5f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        Quad q(RectangleF(0, 0, 10, 10));
        q.setTextureRect(frame, c.flipX, c.flipY);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(q.getVertex(i).u, c.u[i]) << "flips " << c.flipX << c.flipY << " corner " << i;
            EXPECT_EQ(q.getVertex(i).v, c.v[i]) << "flips " << c.flipX << c.flipY << " corner " << i;
        }
    }
}

TEST(Quad, GrowOutlineMovesCornersOneUnitOutwards)
{
    Quad q(RectangleF(0, 0, 10, 10));
    q.growOutline();
    // Each corner moves one unit along its diagonal, about 0.707 per axis. The width therefore
    // grows by about 1.414, and the bounds must follow.
    const float d = 1.0f / std::sqrt(2.0f);
    expectCorners(q, {{-d, -d}, {10 + d, -d}, {10 + d, 10 + d}, {-d, 10 + d}}, 1e-6f);
    EXPECT_NEAR(q.getBounds().width, 10 + 2 * d, 1e-5f);

    Quad point; // every edge has zero length: nothing moves
    point.growOutline();
    expectCorners(point, {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
}

TEST(Quad, CopyKeepsCornersRectAndFlags)
{
    Quad q(RectangleF(0, 0, 10, 10));
    // Reversing first gives a corner order and flags that differ from those of a plain rectangle
    // quad, so a copy that rebuilt itself from the rectangle would be noticed.
    q.reverseWinding();
    const Quad copy(q);
    EXPECT_FALSE(copy.isAxisAligned());
    EXPECT_FALSE(copy.isConvex());
    Quad assigned;
    assigned = q;
    expectCorners(assigned, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(assigned.getRect(), q.getRect());
}

} // namespace
