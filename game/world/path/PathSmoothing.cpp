// Smoothing a path of cell corners: runs along a row or column collapse to their ends, staircases
// become diagonals, and corners become arcs, each stage as the scripts' "pathSettings" ask.
#include "game/world/path/Path.h"
#include "game/world/path/PathSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// The corner K between P and N as an arc from A1 on the leg to P to A2 on the leg to N.
void appendRoundedCorner(Path& path, const Point& previous, const Point& corner, const Point& next,
                         const PathSettings& settings)
{
    const Point w1 = legToward(previous, corner, settings.roundingRadius);
    const Point w2 = legToward(next, corner, settings.roundingRadius);
    const Point a1 = corner + w1;
    const Point a2 = corner + w2;
    Point centre;
    if (!arcCentre(w1, w2, a1, a2, centre))
    {
        path.pushBack(corner);
        return;
    }
    const float r1 = length(centre - a1);
    const float r2 = length(centre - a2);
    float theta1 = std::atan2(centre.x - a1.x, centre.y - a1.y);
    float theta2 = std::atan2(centre.x - a2.x, centre.y - a2.y);
    // The shorter way round.
    if (std::fabs(theta1 - theta2) > kPi)
    {
        if (theta2 > theta1)
            theta1 += 2.0f * kPi;
        else
            theta2 += 2.0f * kPi;
    }
    const float delta = theta2 - theta1;
    // An angle per point of 0 or less, or an arc whose angle is no number, has no point count.
    if (!(settings.anglePerArcPoint > 0.0f) || !std::isfinite(delta) || !std::isfinite(r1) ||
        !std::isfinite(r2))
    {
        path.pushBack(corner);
        return;
    }
    const double segments = std::ceil(std::fabs(static_cast<double>(delta)) / settings.anglePerArcPoint);
    const int32_t count = static_cast<int32_t>(std::min(segments, kMaxArcSegments));
    for (int32_t i = 0; i <= count; ++i)
    {
        const float t = count == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(count);
        const float theta = theta1 + t * delta;
        const float radius = r1 + t * (r2 - r1);
        path.pushBack(Point(centre.x - radius * std::sin(theta), centre.y - radius * std::cos(theta)));
    }
}

// Stage 3: every inner corner becomes an arc.
void roundCorners(Path& path, const PathSettings& settings)
{
    const std::vector<Point> corners(path.begin(), path.end());
    path.clear();
    path.pushBack(corners.front());
    for (size_t k = 1; k + 1 < corners.size(); ++k)
        appendRoundedCorner(path, corners[k - 1], corners[k], corners[k + 1], settings);
    path.pushBack(corners.back());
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
