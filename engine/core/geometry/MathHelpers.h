#pragma once
// Small numeric helpers shared by layout, hit tests and animation.
#include "engine/core/geometry/Point.h"

namespace Tovan2
{

// The largest float; what a division by zero gives in the engine's arithmetic.
constexpr float MAX_FLOAT = 3.4028235e38f;

// Projects p onto the segment a–b and writes the nearest point of the segment into out (when
// out is given). Returns 0 when the foot lies on the segment; otherwise the signed overshoot in
// squared-length units: negative before a (out = a), positive beyond b (out = b).
float closestPointOnSegment(const Point_t<float>& a, const Point_t<float>& b, const Point_t<float>& p,
                            Point_t<float>* out);

// The value in [0, m) congruent to a modulo m, for m > 0 (for m < 0 the result lies in (m, 0]).
// Used to wrap angles by 2π and fractions by 1. A zero modulus gives a back.
float floatMod(float a, float m);

// a / b, or MAX_FLOAT when b is 0.
inline float safeDivide(float a, float b)
{
    return b == 0.0f ? MAX_FLOAT : a / b;
}

} // namespace Tovan2
