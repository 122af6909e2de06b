// Smoothing a path of cell corners: runs along a row or column collapse to their ends, staircases
// become diagonals, and corners become arcs, each stage as the scripts' "pathSettings" ask.
#include "game/world/path/Path.h"
#include "game/world/path/PathSettings.h"

#include <algorithm>
#include <cmath>

namespace
{

using Point = Tovan2::Point_t<float>;

constexpr float kPi = 3.14159265358979f;
// Below this a leg counts as lying along an axis.
constexpr float kAxisEpsilon = 0.001f;
// However small the scripts make the angle per arc point: a corner's arc has at most this many
// segments.
constexpr double kMaxArcSegments = 1024.0;

float length(const Point& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

Point scaled(const Point& p, float factor)
{
    return Point(p.x * factor, p.y * factor);
}

// Stage 1: the middle of three points with equal x, or equal y, goes.
void straighten(Path& path)
{
    int32_t i = 0;
    while (i + 2 < path.size())
    {
        const Point& a = path[i];
        const Point& b = path[i + 1];
        const Point& c = path[i + 2];
        if ((a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y))
            path.erase(path.begin() + i + 1, path.begin() + i + 2);
        else
            ++i;
    }
}

float squaredDistanceToSegment(const Point& p, const Point& a, const Point& b)
{
    const Point d = b - a;
    const float lengthSquared = d.x * d.x + d.y * d.y;
    float u = 0.0f;
    if (lengthSquared > 0.0f)
    {
        u = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / lengthSquared;
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    }
    const Point nearest = a + scaled(d, u);
    const Point off = p - nearest;
    return off.x * off.x + off.y * off.y;
}

bool isAcceptableDiagonal(const Path& path, int32_t a, int32_t e, const PathSettings& settings)
{
    const float dx = std::fabs(path[e].x - path[a].x);
    const float dy = std::fabs(path[e].y - path[a].y);
    if (!(dx <= settings.maxAxisDelta || dy <= settings.maxAxisDelta))
        return false;
    const float slope = dy < dx ? dy / dx : dx / dy;
    if (!(slope <= settings.maxSlope))
        return false;
    const float allowed = settings.maxPointDelta * settings.maxPointDelta;
    for (int32_t t = a + 1; t < e; ++t)
        if (!(squaredDistanceToSegment(path[t], path[a], path[e]) <= allowed))
            return false;
    return true;
}

// Stage 2: from each point, the farthest later point that one acceptable diagonal reaches becomes
// its next point.
void slant(Path& path, const PathSettings& settings)
{
    for (int32_t a = 0; a + 2 < path.size(); ++a)
    {
        for (int32_t e = path.size() - 1; e >= a + 2; --e)
        {
            if (isAcceptableDiagonal(path, a, e, settings))
            {
                path.erase(path.begin() + a + 1, path.begin() + e);
                break;
            }
        }
    }
}

// From the corner toward its neighbour: half the leg, at most the rounding radius.
Point legToward(const Point& neighbour, const Point& corner, float radius)
{
    const Point leg = neighbour - corner;
    const float legLength = length(leg);
    float reach = legLength * 0.5f;
    if (reach > radius)
        reach = radius;
    const float divisor = legLength / reach;
    // A zero-length leg gives 0 ÷ 0: it has no direction to go along.
    if (divisor == 0.0f || std::isnan(divisor))
        return Point();
    return Point(leg.x / divisor, leg.y / divisor);
}

// The centre of the arc: where the perpendiculars at its two ends meet. False for parallel legs.
bool arcCentre(const Point& w1, const Point& w2, const Point& a1, const Point& a2, Point& centre)
{
    if (std::fabs(w1.y) <= kAxisEpsilon && std::fabs(w2.x) <= kAxisEpsilon)
    {
        centre = Point(a1.x, a2.y);
        return true;
    }
    if (std::fabs(w1.x) <= kAxisEpsilon && std::fabs(w2.y) <= kAxisEpsilon)
    {
        centre = Point(a2.x, a1.y);
        return true;
    }
    if (std::fabs(w1.y) > kAxisEpsilon && std::fabs(w2.y) > kAxisEpsilon)
    {
        const float s1 = -w1.x / w1.y;
        const float s2 = -w2.x / w2.y;
        if (s1 != s2)
        {
            centre.x = (a2.y - s2 * a2.x - a1.y + s1 * a1.x) / (s1 - s2);
            centre.y = a1.y + s1 * (centre.x - a1.x);
            return true;
        }
    }
    if (std::fabs(w1.x) > kAxisEpsilon && std::fabs(w2.x) > kAxisEpsilon)
    {
        const float g1 = -w1.y / w1.x;
        const float g2 = -w2.y / w2.x;
        if (g1 != g2)
        {
            centre.y = (a2.x - g2 * a2.y - a1.x + g1 * a1.y) / (g1 - g2);
            centre.x = a1.x + g1 * (centre.y - a1.y);
            return true;
        }
    }
    return false;
}

// The corner K between P and N as an arc from A1 on the leg to P to A2 on the leg to N; a corner
// that cannot be rounded stays a single point.
class CornerArc
{
public:
    CornerArc(const Point& previous, const Point& corner, const Point& next, const PathSettings& settings)
        : m_corner(corner)
    {
        const Point w1 = legToward(previous, corner, settings.roundingRadius);
        const Point w2 = legToward(next, corner, settings.roundingRadius);
        const Point a1 = corner + w1;
        const Point a2 = corner + w2;
        if (!arcCentre(w1, w2, a1, a2, m_centre))
            return;
        m_r1 = length(m_centre - a1);
        m_r2 = length(m_centre - a2);
        m_theta1 = std::atan2(m_centre.x - a1.x, m_centre.y - a1.y);
        float theta2 = std::atan2(m_centre.x - a2.x, m_centre.y - a2.y);
        // The shorter way round.
        if (std::fabs(m_theta1 - theta2) > kPi)
        {
            if (theta2 > m_theta1)
                m_theta1 += 2.0f * kPi;
            else
                theta2 += 2.0f * kPi;
        }
        m_delta = theta2 - m_theta1;
        // An angle per point of 0 or less, or an arc whose angle is no number, has no point count.
        if (!(settings.anglePerArcPoint > 0.0f) || !std::isfinite(m_delta) || !std::isfinite(m_r1) ||
            !std::isfinite(m_r2))
            return;
        const double segments =
            std::ceil(std::fabs(static_cast<double>(m_delta)) / settings.anglePerArcPoint);
        m_segments = static_cast<int32_t>(std::min(segments, kMaxArcSegments));
    }

    // The arc's points, both ends included; 1 for a corner kept as it is.
    int32_t pointCount() const { return m_segments < 0 ? 1 : m_segments + 1; }

    Point point(int32_t i) const
    {
        if (m_segments < 0)
            return m_corner;
        const float t = m_segments == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(m_segments);
        const float theta = m_theta1 + t * m_delta;
        const float radius = m_r1 + t * (m_r2 - m_r1);
        return Point(m_centre.x - radius * std::sin(theta), m_centre.y - radius * std::cos(theta));
    }

private:
    Point m_corner;
    Point m_centre;
    float m_r1 = 0.0f;
    float m_r2 = 0.0f;
    float m_theta1 = 0.0f;
    float m_delta = 0.0f;
    // -1: no arc, the corner stays.
    int32_t m_segments = -1;
};

// Stage 3: every inner corner becomes an arc. The path grows to its rounded length first and is
// then filled from its end, each corner read before its arc overwrites it, so that a walk planned
// again and again reuses its path's storage.
void roundCorners(Path& path, const PathSettings& settings)
{
    const int32_t corners = path.size();
    int32_t total = 2;
    for (int32_t k = 1; k + 1 < corners; ++k)
        total += CornerArc(path[k - 1], path[k], path[k + 1], settings).pointCount();
    const Point last = path[corners - 1];
    path.reserve(std::max(path.capacity(), total));
    while (path.size() < total)
        path.pushBack(Point());
    int32_t out = total - 1;
    path[out] = last;
    // The point after the corner, as it stood before its own arc was written.
    Point next = last;
    for (int32_t k = corners - 2; k >= 1; --k)
    {
        const Point corner = path[k];
        const CornerArc arc(path[k - 1], corner, next, settings);
        out -= arc.pointCount();
        // Arcs start at index k or later: the corners before k are still unread.
        for (int32_t i = 0; i < arc.pointCount(); ++i)
            path[out + i] = arc.point(i);
        next = corner;
    }
}

} // namespace

void Path::smooth(Path& path)
{
    smooth(path, PathSettings::fromScripts());
}

void Path::smooth(Path& path, const PathSettings& settings)
{
    if (path.size() >= 3)
        straighten(path);
    if (settings.doSlanting && path.size() >= 3)
        slant(path, settings);
    if (settings.doRounding && path.size() >= 3)
        roundCorners(path, settings);
}
