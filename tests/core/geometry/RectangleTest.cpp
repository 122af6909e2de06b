/*
 * Checks the rectangle's point, overlap and containment tests, and the two operations that resize
 * it in place. Tables of rectangles are run through the queries, with empty and mirrored
 * (negative-size) ones beside the normal ones, since the border rules differ between queries. The
 * overlap and containment tables also go through the four-number overloads, which must give the
 * same answers. The last test repeats the queries on integers whose sums do not fit into an int.
 */
#include "engine/core/geometry/Rectangle.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

using Tovan2::RectangleF;
using Tovan2::RectangleI;

TEST(Rectangle, ContainsIsHalfOpenAndEmptyForNegativeSizes)
{
    // The first rectangle holds x from 10 up to but not including 40, and y from 20 up to but not
    // including 60.
    const struct
    {
        RectangleF rect;
        float px, py;
        bool inside;
    } cases[] = {
        {{10, 20, 30, 40}, 10, 20, true},                                            // top-left corner
        {{10, 20, 30, 40}, 39.99f, 59.99f, true}, {{10, 20, 30, 40}, 40, 30, false}, // right edge
        {{10, 20, 30, 40}, 20, 60, false},                                           // bottom edge
        {{10, 20, 30, 40}, 9.99f, 30, false},     {{10, 20, 0, 40}, 10, 30, false},  // zero width
        {{10, 20, -30, 40}, 0, 30, false}, // mirrored: its area holds nothing
        {{10, 20, -30, 40}, 10, 30, false},       {{10, 20, 30, -40}, 20, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rect.contains(c.px, c.py), c.inside) << c.px << "," << c.py;
}

// For a negative width, x is the right side, so it must move up while the width becomes more
// negative. With x = 20, width -10 and dx = 2, the span of 10 to 20 becomes 8 to 22, stored as x =
// 22 and width -14.
TEST(Rectangle, InflateGrowsMirroredRectanglesOutwards)
{
    const struct
    {
        RectangleF before;
        float dx, dy;
        RectangleF after;
    } cases[] = {
        {{20, 0, -10, 5}, 2, 0, {22, 0, -14, 5}},   {{20, 30, 10, 5}, 2, 1, {18, 29, 14, 7}},
        {{20, 30, 10, 5}, -2, -1, {22, 31, 6, 3}}, // negative values shrink
        {{20, 30, 10, -5}, 0, 1, {20, 31, 10, -7}}, {{20, 30, -10, -5}, 1, 1, {21, 31, -12, -7}},
    };
    for (const auto& c : cases)
    {
        RectangleF r = c.before;
        RectangleF& returned = r.inflate(c.dx, c.dy);
        // The call returns the rectangle itself, not a copy, so calls can be chained.
        EXPECT_EQ(&returned, &r);
        EXPECT_EQ(r, c.after) << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
}

TEST(Rectangle, IntersectsOnlyWhenOpenAreasOverlap)
{
    // Spans 10 to 30 on both axes. Overlap needs the other to start before 30 and end after 10,
    // both strictly. An empty rectangle at 15 meets both conditions, while one at 10 fails because
    // 10 is not after 10.
    const RectangleF base(10, 10, 20, 20);
    const struct
    {
        RectangleF self;
        RectangleF other;
        bool expected;
    } cases[] = {
        {base, {15, 15, 5, 5}, true},    // inside
        {base, {0, 0, 100, 100}, true},  // around
        {base, {25, 25, 20, 20}, true},  // corner overlap
        {base, {30, 10, 10, 10}, false}, // touches the right edge
        {base, {10, 30, 10, 10}, false}, // touches the bottom edge
        {base, {0, 10, 10, 10}, false},  // touches the left edge
        {base, {10, 0, 10, 10}, false},  // touches the top edge
        {base, {29.5f, 29.5f, 1, 1}, true},
        {base, {15, 15, 0, 0}, true},   // an empty rectangle strictly inside still counts
        {base, {10, 10, 0, 0}, false},  // ... but not on the top-left corner
        {base, {15, 15, -5, 5}, false}, // a mirrored other never intersects
        {{10, 10, 0, 20}, {0, 0, 100, 100}, false},
        {{10, 10, -20, 20}, {0, 0, 100, 100}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.self.intersects(c.other), c.expected)
            << c.other.x << " " << c.other.y << " " << c.other.width << " " << c.other.height;
        EXPECT_EQ(c.self.intersects(c.other.x, c.other.y, c.other.width, c.other.height), c.expected);
    }
}

TEST(Rectangle, IntersectsIsSymmetricForPositiveRectangles)
{
    // Sizes are positive because symmetry does not hold otherwise: an empty rectangle can be hit
    // by a larger one, as in the table above, but finds no overlap itself. The set mixes
    // overlapping, touching, nested and separate pairs, and each rectangle also meets itself.
    const RectangleF rects[] = {{0, 0, 10, 10}, {10, 0, 5, 5}, {5, 5, 10, 10}, {-5, -5, 5, 5},
                                {-5, -5, 6, 6}, {2, 2, 1, 1},  {0, 10, 10, 1}};
    for (const RectangleF& a : rects)
        for (const RectangleF& b : rects)
            EXPECT_EQ(a.intersects(b), b.intersects(a));
}

TEST(Rectangle, ContainsRectAllowsSharedEdges)
{
    // Here the far edge is included, unlike in the point test: 20 + 10 = 30 still fits, 20 + 10.5
    // = 30.5 does not. A rectangle of zero or negative width contains nothing, not even an empty
    // one at its own corner.
    const RectangleF base(10, 10, 20, 20);
    const struct
    {
        RectangleF self;
        RectangleF other;
        bool expected;
    } cases[] = {
        {base, base, true},
        {base, {10, 10, 10, 10}, true},
        {base, {20, 20, 10, 10}, true},
        {base, {20, 20, 10.5f, 10}, false},
        {base, {9.5f, 10, 5, 5}, false},
        {base, {15, 15, 0, 0}, true},
        {base, {30, 30, 0, 0}, true}, // the far corner, as an empty rectangle
        {base, {15, 15, -1, 5}, false},
        {{10, 10, 0, 20}, {10, 10, 0, 0}, false},
        {{30, 10, -20, 20}, {15, 15, 1, 1}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.self.containsRect(c.other), c.expected)
            << c.other.x << " " << c.other.y << " " << c.other.width << " " << c.other.height;
        EXPECT_EQ(c.self.containsRect(c.other.x, c.other.y, c.other.width, c.other.height), c.expected);
    }
}

TEST(Rectangle, ScaleRectScalesPositionAndSizePerAxis)
{
    RectangleF r(2, 3, 4, 5);
    r.scaleRect(2, -1);
    // The negative factor is kept in the height, so the result is mirrored and not normalised: y =
    // 3·-1 and height = 5·-1.
    EXPECT_EQ(r, RectangleF(4, -3, 8, -5));
}

TEST(Rectangle, IntegerRectanglesDoNotOverflowFarApart)
{
    // The right edge would be 4147483647, beyond INT_MAX, and the distance from x to -2000000000
    // is -4000000000, below INT_MIN. Plain int arithmetic would overflow on either, so both the
    // edge sum and the difference need a wider type or another form.
    const RectangleI wide(2000000000, 0, INT_MAX, 10);
    EXPECT_FALSE(wide.contains(-2000000000, 5));
    EXPECT_TRUE(wide.contains(INT_MAX, 5));
    EXPECT_FALSE(wide.intersects(-2000000000, 0, 10, 10));
    EXPECT_FALSE(wide.containsRect(-2000000000, 0, 10, 10));
    EXPECT_TRUE(wide.containsRect(2000000000, 0, INT_MAX, 10));

    RectangleI small(5, 5, 10, 10);
    small.inflate(1, 2);
    // Position moves by the amount once and size by twice that: 5 - 1, 5 - 2, 10 + 2, 10 + 4.
    EXPECT_EQ(small, RectangleI(4, 3, 12, 14));
}

} // namespace
