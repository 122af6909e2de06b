#pragma once
// Reference geometry for the clipping tests: signed areas and a plain Sutherland–Hodgman clip of
// convex polygons, against which the clipper's walk is checked.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/geometry/Point.h"

namespace cliptest
{

struct P
{
    double x, y;
};

// Positive for clockwise order on the screen (y grows downwards).
inline double signedArea(const std::vector<P>& polygon)
{
    double sum = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const P& a = polygon[i];
        const P& b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0;
}

// The part of the subject inside the convex, clockwise clip polygon.
inline std::vector<P> referenceClip(std::vector<P> subject, const std::vector<P>& clip)
{
    for (size_t i = 0; i < clip.size() && !subject.empty(); ++i)
    {
        const P& a = clip[i];
        const P& b = clip[(i + 1) % clip.size()];
        // Inside a clockwise (screen) polygon is to the right of a→b in maths orientation.
        const auto inside = [&](const P& p)
        { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0; };
        const auto cross = [&](const P& p, const P& q)
        {
            const double d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            const double d2 = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            const double t = d1 / (d1 - d2);
            return P{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        };
        std::vector<P> out;
        for (size_t j = 0; j < subject.size(); ++j)
        {
            const P& cur = subject[j];
            const P& prev = subject[(j + subject.size() - 1) % subject.size()];
            if (inside(cur))
            {
                if (!inside(prev))
                    out.push_back(cross(prev, cur));
                out.push_back(cur);
            }
            else if (inside(prev))
            {
                out.push_back(cross(prev, cur));
            }
        }
        subject = out;
    }
    return subject;
}

// A small deterministic generator, the same on every platform.
class Lcg
{
public:
    explicit Lcg(uint64_t seed) : m_state(seed) {}
    double next(double low, double high)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * double(m_state >> 11) / double(1ull << 53);
    }

private:
    uint64_t m_state;
};

// A random triangle, clockwise on the screen, of at least the given area.
inline std::vector<P> randomTriangle(Lcg& random, double lo, double hi, double minArea)
{
    for (;;)
    {
        // Rounded to floats at once: the clipper sees float points.
        const auto coordinate = [&]() { return double(float(random.next(lo, hi))); };
        std::vector<P> t = {
            {coordinate(), coordinate()}, {coordinate(), coordinate()}, {coordinate(), coordinate()}};
        const double area = signedArea(t);
        if (area < 0)
            std::swap(t[1], t[2]);
        if (std::abs(area) >= minArea)
            return t;
    }
}

inline Tovan2::Point_t<float> toPoint(const P& p)
{
    return Tovan2::Point_t<float>(float(p.x), float(p.y));
}

} // namespace cliptest
