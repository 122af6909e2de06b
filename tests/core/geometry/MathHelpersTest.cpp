/*
 * Runs the scalar modulo, the zero-tolerant division and the point-to-segment projection against
 * small tables of inputs and known results. The tests call the free functions directly and keep no
 * state between them. Modulo is checked twice, first for values and then for its range over a
 * sweep of awkward inputs. The segment tests look at the return value and the written point
 * separately, because the output pointer may be null.
 */
#include "engine/core/geometry/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Tovan2::Point_t;

constexpr float TWO_PI = 6.2831855f;

// The result takes the sign of the modulus: -7 mod 3 is 2, while 1 mod -3 is -2. A zero modulus
// gives the input back. For -1e-9f, adding TWO_PI would round to TWO_PI itself, so 0 is expected.
TEST(MathHelpers, FloatModWrapsIntoTheHalfOpenRange)
{
    const struct
    {
        float a, m, expected;
    } cases[] = {
        {-1, TWO_PI, TWO_PI - 1},
        {TWO_PI, TWO_PI, 0},
        {0, TWO_PI, 0},
        {3 * TWO_PI + 1, TWO_PI, 1},
        {0.25f, 1, 0.25f},
        {-0.25f, 1, 0.75f},
        {7, 3, 1},
        {-7, 3, 2},
        {1, -3, -2},
        {-1, -3, -1},
        {5, 0, 5},
        {-1e-9f, TWO_PI, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Tovan2::floatMod(c.a, c.m), c.expected, 2e-6f) << c.a << " mod " << c.m;
}

TEST(MathHelpers, FloatModNeverReachesTheModulus)
{
    for (const float m : {1.0f, TWO_PI, 0.1f, 360.0f})
    {
        for (int i = -2000; i <= 2000; ++i)
        {
            // These aim at rounding trouble: plain steps, sevenths of the modulus, values one
            // float short of a multiple, and negative powers of two from -2^50 to -2^-50.
            for (const float a :
                 {i * 0.01f, i * m / 7.0f, std::nextafter(i * m, 0.0f), -std::ldexp(1.0f, -i / 40)})
            {
                const float r = Tovan2::floatMod(a, m);
                ASSERT_GE(r, 0.0f) << a << " mod " << m;
                ASSERT_LT(r, m) << a << " mod " << m;
            }
        }
    }
}

TEST(MathHelpers, SafeDivideGivesTheLargestFloatForZero)
{
    EXPECT_EQ(Tovan2::safeDivide(6, 3), 2.0f);
    EXPECT_EQ(Tovan2::safeDivide(1, 0), 3.4028235e38f);
    // The sign of the numerator is dropped too.
    EXPECT_EQ(Tovan2::safeDivide(-1, 0), 3.4028235e38f);
    EXPECT_EQ(Tovan2::safeDivide(0, 0), 3.4028235e38f);
    EXPECT_EQ(Tovan2::safeDivide(1, -0.0f), 3.4028235e38f);
}

TEST(MathHelpers, ClosestPointOnSegmentReportsSignedOvershoot)
{
    const Point_t<float> a(0, 0), b(10, 0);
    const struct
    {
        const char* name;
        Point_t<float> p;
        Point_t<float> out;
        // Overshoot times segment length: -20 means 2 units before a on this segment of length 10.
        float result;
    } cases[] = {
        {"above the middle", {4, 3}, {4, 0}, 0},
        {"on the segment", {7, 0}, {7, 0}, 0},
        {"at a", {0, 5}, {0, 0}, 0},
        {"at b", {10, -5}, {10, 0}, 0},
        {"before a", {-2, 1}, {0, 0}, -20}, // (b − a)·(p − a) = 10·−2
        {"beyond b", {13, 1}, {10, 0}, 30}, // −(a − b)·(p − b) = 10·3
    };
    for (const auto& c : cases)
    {
        // Starts away from every expected point, so an unwritten output shows.
        Point_t<float> out(99, 99);
        EXPECT_EQ(Tovan2::closestPointOnSegment(a, b, c.p, &out), c.result) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_EQ(Tovan2::closestPointOnSegment(a, b, c.p, nullptr), c.result) << c.name;
    }
}

TEST(MathHelpers, ClosestPointOnACollapsedSegmentIsItsPoint)
{
    const Point_t<float> a(3, 4);
    Point_t<float> out(99, 99);
    EXPECT_EQ(Tovan2::closestPointOnSegment(a, a, {8, -1}, &out), 0.0f);
    EXPECT_EQ(out, a);
}

TEST(MathHelpers, ClosestPointOnASlantedSegment)
{
    Point_t<float> out;
    // The projection parameter is 16 / 32 = 0.5, the middle of the segment.
    EXPECT_EQ(Tovan2::closestPointOnSegment({0, 0}, {4, 4}, {0, 4}, &out), 0.0f);
    EXPECT_NEAR(out.x, 2.0f, 1e-6f);
    EXPECT_NEAR(out.y, 2.0f, 1e-6f);
}

} // namespace
