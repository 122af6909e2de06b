/*
 * Checks matrix construction, products and the local transform with its inverse. A reference
 * transform is built from elementary matrices with multiplyBy, and the direct setters are compared
 * with it element by element over a shared table of cases. The product tests fix the
 * multiplication order on which that reference rests, so a failure there should be looked at
 * first. Other tests use properties instead: the pivot's image, a round trip through the inverse,
 * and exact elements for simple inputs.
 */
#include "engine/core/geometry/Matrix3x3.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{

using Tovan2::Matrix3x3;
using Tovan2::Point_t;

// Elements are given row by row, so the offsets sit at the end of the first two rows, in m2 and
// m5.
Matrix3x3 translation(float x, float y)
{
    return Matrix3x3(1, 0, x, 0, 1, y, 0, 0, 1);
}

// Maps a point to x' = a·x + b·y and y' = c·x + d·y.
Matrix3x3 linear(float a, float b, float c, float d)
{
    return Matrix3x3(a, b, 0, c, d, 0, 0, 0, 1);
}

// The local transform composed step by step: move by the position, put the pivot back,
// rotate, scale, skew, take the pivot to the origin.
Matrix3x3 referenceLocal(Point_t<float> p, float x, float y, float rot, float sx, float sy, float kx,
                         float ky)
{
    Matrix3x3 m = translation(x + p.x, y + p.y);
    m.multiplyBy(linear(std::cos(rot), -std::sin(rot), std::sin(rot), std::cos(rot)));
    m.multiplyBy(linear(sx, 0, 0, sy));
    // The horizontal skew kx sits in the top row, so it adds kx·y to x, and ky adds ky·x to y.
    // Swapping them would still pass the cases without skew.
    m.multiplyBy(linear(1, kx, ky, 1));
    m.multiplyBy(translation(-p.x, -p.y));
    return m;
}

std::array<float, 9> elements(const Matrix3x3& m)
{
    return {m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7, m.m8};
}

// A tolerance of 0 demands equal elements; the callers use it where no rounding is expected.
void expectNear(const Matrix3x3& a, const Matrix3x3& b, float tolerance, const char* what)
{
    const std::array<float, 9> fa = elements(a);
    const std::array<float, 9> fb = elements(b);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(fa[i], fb[i], tolerance) << what << ": element m" << i;
}

struct LocalCase
{
    const char* name;
    Point_t<float> pivot;
    float x, y, rotation, scaleX, scaleY, skewX, skewY;
};

// Scales are non-zero and 1 - skewX·skewY is non-zero in each row, because the inverse test below
// needs a matrix that can be inverted.
const LocalCase localCases[] = {
    {"identity", {0, 0}, 0, 0, 0, 1, 1, 0, 0},
    {"translation", {7, -3}, 12.5f, -4, 0, 1, 1, 0, 0},
    {"scale about pivot", {10, 20}, 5, 6, 0, 2, 3, 0, 0},
    {"horizontal flip", {16, 0}, 100, 50, 0, -1, 1, 0, 0},
    {"vertical flip", {0, 8}, 0, 0, 0, 1, -1, 0, 0},
    {"skew only", {4, 4}, 1, 2, 0, 1, 1, 0.5f, -0.25f},
    {"skew with scale", {-3, 2}, 0, 0, 0, 1.5f, 0.5f, 0.2f, 0.3f},
    {"quarter turn", {0, 0}, 0, 0, 1.5707964f, 1, 1, 0, 0},
    {"rotation about pivot", {32, 16}, 200, 100, 0.7f, 1, 1, 0, 0},
    {"everything", {12, -7}, 30, 40, -2.1f, 1.7f, -0.6f, 0.15f, -0.4f},
    {"negative rotation and flip", {5, 5}, -9, 3, -0.3f, -2, 2, 0, 0.1f},
};

TEST(Matrix3x3, DefaultIsIdentityAndIdentityIsTranslationOnly)
{
    const Matrix3x3 m;
    expectNear(m, Matrix3x3::IDENTITY, 0, "default");
    EXPECT_TRUE(m.isTranslationOnly());

    // Starts from a matrix without a single identity entry in its linear part, so an element left
    // unset would show.
    Matrix3x3 n = linear(2, 3, 4, 5);
    n.setIdentity();
    expectNear(n, Matrix3x3::IDENTITY, 0, "setIdentity");

    Matrix3x3 o;
    o.assign(linear(2, 3, 4, 5));
    expectNear(o, linear(2, 3, 4, 5), 0, "assign");
}

TEST(Matrix3x3, IsTranslationOnlyLooksAtTheLinearPart)
{
    EXPECT_TRUE(translation(5, -8).isTranslationOnly());
    EXPECT_FALSE(linear(2, 0, 0, 1).isTranslationOnly());
    EXPECT_FALSE(linear(1, 0.1f, 0, 1).isTranslationOnly());
    EXPECT_FALSE(linear(1, 0, -0.1f, 1).isTranslationOnly());
    // A mirror keeps lengths but still changes the linear part.
    EXPECT_FALSE(linear(-1, 0, 0, 1).isTranslationOnly());
}

TEST(Matrix3x3, ProductAppliesTheRightFactorFirst)
{
    const Matrix3x3 move = translation(10, 0);
    const Matrix3x3 twice = linear(2, 0, 0, 2);

    // move·twice scales first, then moves.
    const Point_t<float> a = Matrix3x3::multiply(move, twice).transformPoint(1, 1);
    EXPECT_EQ(a, Point_t<float>(12, 2));
    const Point_t<float> b = Matrix3x3::multiply(twice, move).transformPoint(1, 1);
    EXPECT_EQ(b, Point_t<float>(22, 2));

    Matrix3x3 m = move;
    m.multiplyBy(twice);
    expectNear(m, Matrix3x3::multiply(move, twice), 0, "multiplyBy");
}

TEST(Matrix3x3, ProductIsTheFullThreeByThreeProduct)
{
    // Neither bottom row is 0 0 1, so a product that took the matrices as affine would fail. The
    // first element is 1·9 + 2·6 + 3·3 = 30.
    const Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Matrix3x3 b(9, 8, 7, 6, 5, 4, 3, 2, 1);
    expectNear(Matrix3x3::multiply(a, b), Matrix3x3(30, 24, 18, 84, 69, 54, 138, 114, 90), 0, "a·b");
}

TEST(Matrix3x3, LocalTransformMatchesTheStepByStepComposition)
{
    for (const LocalCase& c : localCases)
    {
        // Junk values prove that the setter writes all nine elements, the bottom row included.
        Matrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
        m.setLocalTransform(c.pivot, c.x, c.y, c.rotation, c.scaleX, c.scaleY, c.skewX, c.skewY);
        expectNear(m, referenceLocal(c.pivot, c.x, c.y, c.rotation, c.scaleX, c.scaleY, c.skewX, c.skewY),
                   1e-4f, c.name);
    }
}

TEST(Matrix3x3, LocalTransformKeepsThePivotAndMovesItByThePosition)
{
    for (const LocalCase& c : localCases)
    {
        Matrix3x3 m;
        m.setLocalTransform(c.pivot, c.x, c.y, c.rotation, c.scaleX, c.scaleY, c.skewX, c.skewY);
        // Rotation, scale and skew act around the pivot and so leave it in place. In "scale about
        // pivot", (10, 20) lands on (15, 26) although the scale is 2 by 3.
        const Point_t<float> q = m.transformPoint(c.pivot.x, c.pivot.y);
        EXPECT_NEAR(q.x, c.pivot.x + c.x, 1e-4f) << c.name;
        EXPECT_NEAR(q.y, c.pivot.y + c.y, 1e-4f) << c.name;
    }
}

TEST(Matrix3x3, InverseLocalTransformUndoesTheLocalTransform)
{
    for (const LocalCase& c : localCases)
    {
        Matrix3x3 m, inverse(1, 2, 3, 4, 5, 6, 7, 8, 9);
        m.setLocalTransform(c.pivot, c.x, c.y, c.rotation, c.scaleX, c.scaleY, c.skewX, c.skewY);
        inverse.setInverseLocalTransform(c.pivot, c.x, c.y, c.rotation, c.scaleX, c.scaleY, c.skewX, c.skewY);
        // Both orders are checked, so the inverse holds from the left and from the right.
        expectNear(Matrix3x3::multiply(m, inverse), Matrix3x3::IDENTITY, 1e-4f, c.name);
        expectNear(Matrix3x3::multiply(inverse, m), Matrix3x3::IDENTITY, 1e-4f, c.name);

        const Point_t<float> screen = m.transformPoint(3.5f, -8.25f);
        const Point_t<float> back = inverse.transformPoint(screen.x, screen.y);
        // Looser than the matrix check, since small element errors are multiplied by the
        // coordinates.
        EXPECT_NEAR(back.x, 3.5f, 1e-3f) << c.name;
        EXPECT_NEAR(back.y, -8.25f, 1e-3f) << c.name;
    }
}

TEST(Matrix3x3, ShortcutsGiveExactlyTheExpectedElements)
{
    Matrix3x3 m;
    m.setLocalTransform({3, 4}, 10, 20, 0, 1, 1, 0, 0);
    // With no rotation, scale or skew the pivot cancels out, and tolerance 0 requires that it
    // leaves no rounding behind.
    expectNear(m, translation(10, 20), 0, "plain translation");
    m.setInverseLocalTransform({3, 4}, 10, 20, 0, 1, 1, 0, 0);
    expectNear(m, translation(-10, -20), 0, "inverse translation");

    m.setLocalTransform({3, 4}, 10, 20, 0, 2, 4, 0, 0);
    // The offset is position + pivot - scale·pivot: 10 + 3 - 6 = 7 and 20 + 4 - 16 = 8.
    expectNear(m, Matrix3x3(2, 0, 10 + 3 - 6, 0, 4, 20 + 4 - 16, 0, 0, 1), 0, "diagonal");
    m.setInverseLocalTransform({3, 4}, 10, 20, 0, 2, 4, 0, 0);
    // The inverse offset is pivot - (position + pivot) / scale: 3 - 6.5 = -3.5 and 4 - 6 = -2.
    expectNear(m, Matrix3x3(0.5f, 0, 3 - 13 / 2.0f, 0, 0.25f, 4 - 24 / 4.0f, 0, 0, 1), 0, "inverse diagonal");

    m.setLocalTransform({0, 0}, 0, 0, 0, 2, 3, 0.5f, 0.25f);
    // Scale multiplies whole rows of the skew matrix, giving 2·0.5 = 1 and 3·0.25 = 0.75.
    expectNear(m, linear(2, 1, 0.75f, 3), 0, "skew without rotation");
}

TEST(Matrix3x3, ZeroScaleInverseStaysFinite)
{
    Matrix3x3 m;
    // The reciprocal of the zero x scale is expected to be the largest float. Multiplying that by
    // position plus pivot, 13, would overflow to infinity, so the offsets need checking as well as
    // m0.
    m.setInverseLocalTransform({3, 4}, 10, 20, 0, 0, 2, 0, 0);
    const std::array<float, 9> f = elements(m);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(std::isfinite(f[i])) << "m" << i;
    EXPECT_EQ(m.m0, 3.4028235e38f);
    EXPECT_EQ(m.m4, 0.5f);
}

} // namespace
