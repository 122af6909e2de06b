/*
 * Multiplies 3 by 3 matrices and builds the transform of a placed, rotated, scaled and skewed
 * object, along with its inverse. Points are columns: m0, m1, m3 and m4 hold the linear part, m2
 * and m5 the translation, and the bottom row is 0, 0, 1. Both builders take the same parameters,
 * so a change to the order of operations in one has to be mirrored in the other.
 */
#include "engine/core/geometry/Matrix3x3.h"

#include "engine/core/geometry/MathHelpers.h"

#include <cmath>

namespace Tovan2
{

// The product applies b first and then a, so swapping the arguments changes the result.
Matrix3x3 Matrix3x3::multiply(const Matrix3x3& a, const Matrix3x3& b)
{
    return Matrix3x3(a.m0 * b.m0 + a.m1 * b.m3 + a.m2 * b.m6, a.m0 * b.m1 + a.m1 * b.m4 + a.m2 * b.m7,
                     a.m0 * b.m2 + a.m1 * b.m5 + a.m2 * b.m8, a.m3 * b.m0 + a.m4 * b.m3 + a.m5 * b.m6,
                     a.m3 * b.m1 + a.m4 * b.m4 + a.m5 * b.m7, a.m3 * b.m2 + a.m4 * b.m5 + a.m5 * b.m8,
                     a.m6 * b.m0 + a.m7 * b.m3 + a.m8 * b.m6, a.m6 * b.m1 + a.m7 * b.m4 + a.m8 * b.m7,
                     a.m6 * b.m2 + a.m7 * b.m5 + a.m8 * b.m8);
}

// About the pivot, a point is skewed, then scaled, then rotated, and finally moved by x and y. The
// angle is in radians. The branches for zero rotation give the same linear part without the
// trigonometry.
void Matrix3x3::setLocalTransform(const Point_t<float>& pivot, float x, float y, float rotation, float scaleX,
                                  float scaleY, float skewX, float skewY)
{
    m6 = 0.0f;
    m7 = 0.0f;
    m8 = 1.0f;
    if (rotation == 0.0f)
    {
        if (skewX == 0.0f && skewY == 0.0f)
        {
            // With an identity linear part the pivot cancels out, leaving the position as the
            // whole translation.
            if (scaleX == 1.0f && scaleY == 1.0f)
            {
                m0 = 1.0f;
                m1 = 0.0f;
                m2 = x;
                m3 = 0.0f;
                m4 = 1.0f;
                m5 = y;
                return;
            }
            m0 = scaleX;
            m1 = 0.0f;
            m3 = 0.0f;
            m4 = scaleY;
        }
        else
        {
            m0 = scaleX;
            m1 = scaleX * skewX;
            m3 = scaleY * skewY;
            m4 = scaleY;
        }
    }
    else
    {
        const float c = std::cos(rotation);
        const float s = std::sin(rotation);
        m0 = scaleX * c - scaleY * skewY * s;
        m1 = scaleX * skewX * c - scaleY * s;
        m3 = scaleX * s + scaleY * skewY * c;
        m4 = scaleX * skewX * s + scaleY * c;
    }
    // The pivot stays where it is; then everything moves by the position.
    m2 = x + pivot.x - (m0 * pivot.x + m1 * pivot.y);
    // With y 5, pivot.y 10, scaleY 2 and no rotation or skew, this is 5 + 10 - 20 = -5, so the
    // pivot at 10 lands on 20 - 5 = 15, its own place plus the position.
    m5 = y + pivot.y - (m3 * pivot.x + m4 * pivot.y);
}

// Undoes setLocalTransform by taking off position and pivot, reversing the linear part and adding
// the pivot back. A zero scale, or skews whose product is 1, has no inverse; safeDivide then
// supplies MAX_FLOAT in place of a division by zero.
void Matrix3x3::setInverseLocalTransform(const Point_t<float>& pivot, float x, float y, float rotation,
                                         float scaleX, float scaleY, float skewX, float skewY)
{
    m6 = 0.0f;
    m7 = 0.0f;
    m8 = 1.0f;
    const float tx = -(x + pivot.x);
    const float ty = -(y + pivot.y);
    if (rotation == 0.0f && skewX == 0.0f && skewY == 0.0f)
    {
        m1 = 0.0f;
        m3 = 0.0f;
        if (scaleX == 1.0f && scaleY == 1.0f)
        {
            m0 = 1.0f;
            m4 = 1.0f;
            m2 = -x;
            m5 = -y;
            return;
        }
        m0 = safeDivide(1.0f, scaleX);
        m4 = safeDivide(1.0f, scaleY);
        // With x 5, pivot.x 10 and scaleX 2, tx is -15 and this gives 10 - 7.5 = 2.5; the point 15
        // then maps to 7.5 + 2.5 = 10, back on the pivot.
        m2 = pivot.x + safeDivide(tx, scaleX);
        m5 = pivot.y + safeDivide(ty, scaleY);
        return;
    }

    // L⁻¹ = K⁻¹·S⁻¹·R(−θ) with K⁻¹ = (1/D)·[[1, −kx], [−ky, 1]], D = 1 − kx·ky.
    const float c = rotation == 0.0f ? 1.0f : std::cos(rotation);
    const float s = rotation == 0.0f ? 0.0f : std::sin(rotation);
    // The divisor is the determinant of the skew matrix: skews of 0.5 and 0.5 give 1 - 0.25 =
    // 0.75.
    const float invD = safeDivide(1.0f, 1.0f - skewX * skewY);
    const float isx = safeDivide(1.0f, scaleX);
    const float isy = safeDivide(1.0f, scaleY);
    // S⁻¹·R(−θ) = [[isx·c, isx·s], [−isy·s, isy·c]]
    const float a0 = isx * c, a1 = isx * s, a3 = -isy * s, a4 = isy * c;
    m0 = invD * (a0 - skewX * a3);
    m1 = invD * (a1 - skewX * a4);
    m3 = invD * (a3 - skewY * a0);
    m4 = invD * (a4 - skewY * a1);
    // The translation uses the finished linear part, so m0, m1, m3 and m4 must be set before it.
    m2 = m0 * tx + m1 * ty + pivot.x;
    m5 = m3 * tx + m4 * ty + pivot.y;
}

} // namespace Tovan2
