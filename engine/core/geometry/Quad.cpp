/*
 * Keeps four corners together with a rectangle and two shape flags that are worked out only when
 * asked for. setRect and updateVertices write corners and caches together, while transform and
 * setVertex move corners and leave the caches to be refreshed by getBounds, isAxisAligned and
 * isConvex. The rectangle has two roles: it is the source updateVertices builds from and the place
 * getBounds stores its result, so recomputing the bounds replaces the rectangle that was set.
 * Colour and texture edits touch no cache, because none of them depends on those values.
 */
#include "engine/core/geometry/Quad.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/geometry/MathHelpers.h"

namespace Tovan2
{

namespace
{

// Below this a side test counts as on the edge.
constexpr double EDGE_EPSILON = 1e-10;

} // namespace

Quad::Quad(const Rectangle_t<float>& rect)
{
    setRect(rect);
}

void Quad::setVertex(int index, const Vertex& vertex)
{
    m_vertices[index] = vertex;
    setDirty();
}

void Quad::setDirty()
{
    m_boundsDirty = true;
    m_axisAlignedDirty = true;
    m_convexDirty = true;
}

void Quad::setRect(const Rectangle_t<float>& rect)
{
    m_rect = rect;
    updateVertices();
}

void Quad::updateVertices()
{
    // A negative size puts x2 before x, so the sides are sorted: x = 10 with width −4 gives left 6
    // and right 10. Corner 0 is thus the top-left one either way.
    const float x2 = m_rect.x + m_rect.width;
    const float y2 = m_rect.y + m_rect.height;
    const float left = std::min(m_rect.x, x2);
    const float right = std::max(m_rect.x, x2);
    const float top = std::min(m_rect.y, y2);
    const float bottom = std::max(m_rect.y, y2);
    const float xs[4] = {left, right, right, left};
    const float ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i)
    {
        Vertex& v = m_vertices[i];
        v.x = xs[i];
        v.y = ys[i];
        v.u = (i == 1 || i == 2) ? 1.0f : 0.0f;
        v.v = (i >= 2) ? 1.0f : 0.0f;
    }
    m_axisAligned = true;
    m_convex = true;
    m_boundsDirty = false;
    m_axisAlignedDirty = false;
    m_convexDirty = false;
}

// The zero rectangle counts as current, so contains rejects every point of a cleared quad.
void Quad::clear()
{
    for (Vertex& v : m_vertices)
        v = Vertex();
    m_rect = Rectangle_t<float>();
    m_axisAligned = true;
    m_convex = true;
    m_boundsDirty = false;
    m_axisAlignedDirty = false;
    m_convexDirty = false;
}

void Quad::transform(const Matrix3x3& matrix)
{
    // Must be read before the corners move: only a change from convex to not convex is taken as
    // mirroring, so a quad that was already concave keeps its order.
    const bool wasConvex = isConvex();
    for (Vertex& v : m_vertices)
    {
        const Point_t<float> p = matrix.transformPoint(v.x, v.y);
        v.x = p.x;
        v.y = p.y;
    }
    // Without this, the isConvex call below would return the answer for the old corners. Negating
    // x on a unit square turns its first cross product from 1 to −1, and swapping corners 1 and 3
    // makes it 1 again.
    m_convexDirty = true;
    if (wasConvex && !isConvex())
        reverseWinding();
    m_boundsDirty = true;
    m_axisAlignedDirty = true;
}

void Quad::translate(float dx, float dy)
{
    for (Vertex& v : m_vertices)
    {
        v.x += dx;
        v.y += dy;
    }
    // A stale rectangle is left alone, since getBounds will rebuild it from the moved corners.
    if (!m_boundsDirty)
    {
        m_rect.x += dx;
        m_rect.y += dy;
    }
}

void Quad::setColor(const Color& color)
{
    for (Vertex& v : m_vertices)
        v.color = color;
}

void Quad::multiplyColor(const Color& color)
{
    if (color.alpha == 1.0f && color.red == 1.0f && color.green == 1.0f && color.blue == 1.0f)
        return;
    for (Vertex& v : m_vertices)
    {
        v.color.alpha *= color.alpha;
        v.color.red *= color.red;
        v.color.green *= color.green;
        v.color.blue *= color.blue;
        // The channels are written directly, so this call follows once all four are in place.
        v.color.updateColor32();
    }
}

// Works on the coordinates the corners hold now and expects them in 0 to 1, so a second call maps
// inside the first result. With r.x = 0.25 and r.width = 0.5, a corner at u = 1 goes to 0.75, or
// to 0.25 when flipped.
void Quad::setTextureRect(const Rectangle_t<float>& r, bool flipX, bool flipY)
{
    for (Vertex& v : m_vertices)
    {
        if (flipX)
            v.u = 1.0f - v.u;
        v.u = r.x + r.width * v.u;
        if (flipY)
            v.v = 1.0f - v.v;
        v.v = r.y + r.height * v.v;
    }
}

const Rectangle_t<float>& Quad::getBounds() const
{
    if (m_boundsDirty)
    {
        float minX = MAX_FLOAT, minY = MAX_FLOAT;
        float maxX = -MAX_FLOAT, maxY = -MAX_FLOAT;
        for (const Vertex& v : m_vertices)
        {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x);
            maxY = std::max(maxY, v.y);
        }
        m_rect = Rectangle_t<float>(minX, minY, maxX - minX, maxY - minY);
        m_boundsDirty = false;
    }
    return m_rect;
}

bool Quad::isAxisAligned() const
{
    if (m_axisAlignedDirty)
    {
        const Vertex* c = m_vertices;
        // Compares exactly, without tolerance. The last two conditions reject a rectangle turned
        // by 180 degrees, whose sides are still aligned but whose corner 0 is at the bottom right.
        m_axisAligned = c[3].x == c[0].x && c[1].y == c[0].y && c[1].x == c[2].x && c[3].y == c[2].y &&
                        c[0].x <= c[1].x && c[0].y <= c[3].y;
        m_axisAlignedDirty = false;
    }
    return m_axisAligned;
}

bool Quad::isConvex() const
{
    if (m_convexDirty)
    {
        bool convex = true;
        for (int i = 0; i < 4 && convex; ++i)
        {
            const Vertex& a = m_vertices[i];
            const Vertex& b = m_vertices[(i + 1) % 4];
            const Vertex& c = m_vertices[(i + 2) % 4];
            const double e1x = double(b.x) - a.x, e1y = double(b.y) - a.y;
            const double e2x = double(c.x) - b.x, e2y = double(c.y) - b.y;
            // The cross product of two successive edges is positive for a clockwise turn with y
            // downwards; zero, from collinear or coinciding corners, passes too.
            convex = e1x * e2y - e1y * e2x >= 0.0;
        }
        m_convex = convex;
        m_convexDirty = false;
    }
    return m_convex;
}

bool Quad::contains(float x, float y) const
{
    // Stale bounds are not recomputed here; the quick rejection is just skipped.
    if (!m_boundsDirty && !m_rect.contains(x, y))
        return false;
    if (!m_axisAlignedDirty && m_axisAligned)
        return true;
    // Edges walked backwards, (1, 0), (2, 1), (3, 2), (0, 3): the inner side is positive.
    for (int i = 0; i < 4; ++i)
    {
        const Vertex& a = m_vertices[(i + 1) % 4];
        const Vertex& b = m_vertices[i];
        // For the unit square and the point (0.5, 0.5) the first edge gives 0.5; for (0.5, −1) it
        // gives −1, which is outside. The sign relies on clockwise corners.
        const double side = (double(a.y) - y) * (double(b.x) - x) - (double(b.y) - y) * (double(a.x) - x);
        // Written so that a NaN point (from a singular inverse transform) is outside.
        if (!(side >= -EDGE_EPSILON))
            return false;
    }
    return true;
}

// Corner 0 keeps its place, and the bounds stay valid because the four positions are the same.
void Quad::reverseWinding()
{
    std::swap(m_vertices[1], m_vertices[3]);
    if (m_axisAlignedDirty || !m_axisAligned)
        m_axisAlignedDirty = true;
    else
        m_axisAligned = false;
    if (m_convexDirty || !m_convex)
        m_convexDirty = true;
    else
        m_convex = false;
}

void Quad::growOutline()
{
    double nx[4], ny[4];
    // All edge directions are taken before any corner moves, so that a shifted corner cannot bend
    // the next edge. An edge of zero length contributes nothing.
    for (int i = 0; i < 4; ++i)
    {
        const Vertex& from = m_vertices[i];
        const Vertex& to = m_vertices[(i + 1) % 4];
        const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        nx[i] = length > 0.0 ? dx / length : 0.0;
        ny[i] = length > 0.0 ? dy / length : 0.0;
    }
    for (int i = 0; i < 4; ++i)
    {
        // At the top-left corner of an upright quad the incoming edge points up (0, −1) and the
        // outgoing one right (1, 0), so the sum is (−1, −1) and the corner moves by about −0.707
        // on each axis.
        const int incoming = (i + 3) % 4;
        // The sum of the two edges' outward normals for clockwise screen order.
        const double wx = ny[incoming] + ny[i];
        const double wy = -(nx[incoming] + nx[i]);
        const double length = std::sqrt(wx * wx + wy * wy);
        // A corner whose two normals cancel, or whose edges both have no length, has no outward
        // direction and stays put.
        if (length > 0.0)
        {
            m_vertices[i].x = float(m_vertices[i].x + wx / length);
            m_vertices[i].y = float(m_vertices[i].y + wy / length);
        }
    }
    m_boundsDirty = true;
}

} // namespace Tovan2
