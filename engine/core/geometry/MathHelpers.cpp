#include "engine/core/geometry/MathHelpers.h"

#include <cmath>

namespace Tovan2
{

float closestPointOnSegment(const Point_t<float>& a, const Point_t<float>& b, const Point_t<float>& p,
                            Point_t<float>* out)
{
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    const float d1 = abx * (p.x - a.x) + aby * (p.y - a.y);
    if (d1 < 0.0f)
    {
        if (out)
            *out = a;
        return d1;
    }
    const float d2 = -abx * (p.x - b.x) - aby * (p.y - b.y);
    if (d2 < 0.0f)
    {
        if (out)
            *out = b;
        return -d2;
    }
    if (out)
    {
        // d1 + d2 is the squared length; a segment collapsed to a point has only a as its foot.
        const float lengthSquared = d1 + d2;
        if (lengthSquared > 0.0f)
        {
            const float t = d1 / lengthSquared;
            *out = Point_t<float>(a.x + abx * t, a.y + aby * t);
        }
        else
        {
            *out = a;
        }
    }
    return 0.0f;
}

float floatMod(float a, float m)
{
    // Congruence modulo 0 is equality.
    if (m == 0.0f)
        return a;
    float r = a - m * std::floor(a / m);
    // Rounding in a / m can land r a hair outside the promised range, or exactly on m.
    if (m > 0.0f)
    {
        if (r < 0.0f)
            r += m;
        if (r >= m)
            r = 0.0f;
    }
    else
    {
        if (r > 0.0f)
            r += m;
        if (r <= m)
            r = 0.0f;
    }
    return r;
}

} // namespace Tovan2
