#pragma once
// An affine transform: nine floats m0…m8 in row order. A point (x, y) maps to
// (m0·x + m1·y + m2, m3·x + m4·y + m5); the bottom row stays (0, 0, 1) for every matrix built
// here. The product A·B applies B first and A second.
//
// No virtual destructor: nothing uses the matrix polymorphically, and staying trivially
// copyable lets the engine's array relocate it bytewise.
#include "engine/core/geometry/Point.h"

namespace Tovan2
{

class Matrix3x3
{
public:
    float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
    float m3 = 0.0f, m4 = 1.0f, m5 = 0.0f;
    float m6 = 0.0f, m7 = 0.0f, m8 = 1.0f;

    // The identity.
    constexpr Matrix3x3() = default;
    constexpr Matrix3x3(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7,
                        float a8)
        : m0(a0), m1(a1), m2(a2), m3(a3), m4(a4), m5(a5), m6(a6), m7(a7), m8(a8)
    {
    }

    static const Matrix3x3 IDENTITY;

    void setIdentity() { *this = IDENTITY; }
    void assign(const Matrix3x3& other) { *this = other; }

    // The full 3×3 product a·b.
    static Matrix3x3 multiply(const Matrix3x3& a, const Matrix3x3& b);
    // this := this·b, so b acts first on a point.
    void multiplyBy(const Matrix3x3& b) { *this = multiply(*this, b); }

    bool isTranslationOnly() const { return m0 == 1.0f && m4 == 1.0f && m1 == 0.0f && m3 == 0.0f; }

    Point_t<float> transformPoint(float x, float y) const
    {
        return Point_t<float>(m0 * x + m1 * y + m2, m3 * x + m4 * y + m5);
    }

    // A node's local matrix: q ↦ L·(q − pivot) + pivot + (x, y) with L = R(rotation)·S(scale)·K(skew),
    // K = [[1, skewX], [skewY, 1]]; rotation in radians.
    void setLocalTransform(const Point_t<float>& pivot, float x, float y, float rotation, float scaleX,
                           float scaleY, float skewX, float skewY);
    // The inverse of the same local matrix. A singular part (zero scale, 1 − skewX·skewY = 0)
    // divides to the largest float instead of to infinity.
    void setInverseLocalTransform(const Point_t<float>& pivot, float x, float y, float rotation, float scaleX,
                                  float scaleY, float skewX, float skewY);
};

inline constexpr Matrix3x3 Matrix3x3::IDENTITY{};

} // namespace Tovan2
