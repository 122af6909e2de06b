/*
 * Grows a vertex list, measures its edges and bounds, and resamples it into a smoothed copy. Edits
 * that change the list raise all three dirty flags, and getBounds works only when its own flag is
 * up, so a run of edits costs one recomputation. getEdgeCount decides whether the closing edge
 * exists, and getLength walks by that number. smoothPolygon builds its result in a local polygon
 * and moves it into the target last, so the source stays whole while it is read.
 */
#include "engine/core/geometry/Polygon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/geometry/MathHelpers.h"

namespace Tovan2
{

namespace
{

// Clip pieces of a triangle pair have at most six corners; most have three or four.
constexpr int INITIAL_ROOM = 8;

} // namespace

Polygon::Polygon()
{
    m_vertices.reserve(INITIAL_ROOM);
}

Polygon::Polygon(const Polygon& other)
    : m_bounds(other.m_bounds), m_closed(other.m_closed), m_axisAligned(other.m_axisAligned),
      m_convex(other.m_convex), m_boundsDirty(other.m_boundsDirty),
      m_axisAlignedDirty(other.m_axisAlignedDirty), m_convexDirty(other.m_convexDirty)
{
    m_vertices.reserve(std::max(other.getVertexCount(), INITIAL_ROOM));
    for (const Vertex& v : other.m_vertices)
        m_vertices.pushBack(v);
}

Polygon& Polygon::operator=(const Polygon& other)
{
    if (this != &other)
    {
        // Goes through the copy constructor, so the cached values and their flags travel with the
        // vertices.
        Polygon copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Polygon::~Polygon() = default;

void Polygon::addVertex(const Vertex& vertex)
{
    m_vertices.pushBack(vertex);
    setDirty();
}

void Polygon::addPoint(float x, float y)
{
    Vertex v;
    v.x = x;
    v.y = y;
    addVertex(v);
}

void Polygon::truncate(int count)
{
    if (count < 0)
        count = 0;
    if (count < m_vertices.size())
    {
        m_vertices.erase(m_vertices.begin() + count, m_vertices.end());
        setDirty();
    }
}

void Polygon::clear()
{
    truncate(0);
}

// A closed list of one vertex has one edge of length zero, back to itself. The empty case returns
// early because an open polygon would otherwise report −1.
int Polygon::getEdgeCount() const
{
    const int count = m_vertices.size();
    if (count == 0)
        return 0;
    return m_closed ? count : count - 1;
}

// The modulo supplies the closing edge: (0, 0) and (3, 4) measure 5 when open and 10 when closed,
// there and back.
float Polygon::getLength() const
{
    const int count = m_vertices.size();
    const int edges = getEdgeCount();
    double length = 0.0;
    for (int i = 0; i < edges; ++i)
    {
        const Vertex& a = m_vertices[i];
        const Vertex& b = m_vertices[(i + 1) % count];
        length += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    }
    return float(length);
}

const Rectangle_t<float>& Polygon::getBounds() const
{
    if (m_boundsDirty)
    {
        if (m_vertices.size() == 0)
        {
            m_bounds = Rectangle_t<float>();
        }
        else
        {
            // The limits start reversed so that the first vertex replaces them; an empty list
            // would leave them inverted, hence the branch above.
            float minX = MAX_FLOAT, minY = MAX_FLOAT, maxX = -MAX_FLOAT, maxY = -MAX_FLOAT;
            for (const Vertex& v : m_vertices)
            {
                minX = std::min(minX, v.x);
                minY = std::min(minY, v.y);
                maxX = std::max(maxX, v.x);
                maxY = std::max(maxY, v.y);
            }
            m_bounds = Rectangle_t<float>(minX, minY, maxX - minX, maxY - minY);
        }
        m_boundsDirty = false;
    }
    return m_bounds;
}

// The closed flag is not taken over; smoothPolygon sets it separately.
void Polygon::takeShapeCaches(const Polygon& other)
{
    m_bounds = other.m_bounds;
    m_axisAligned = other.m_axisAligned;
    m_convex = other.m_convex;
    setDirty();
}

void Polygon::setDirty()
{
    m_boundsDirty = true;
    m_axisAlignedDirty = true;
    m_convexDirty = true;
}

void smoothPolygon(const Polygon& source, Polygon& target, int first, int last, int steps, bool sharp)
{
    const int count = source.getVertexCount();
    Polygon result;
    result.setClosed(source.isClosed());
    if (count > 0)
    {
        // std::clamp needs its lower bound not above its upper one, which the count check ensures.
        const int a = std::clamp(first, 0, count - 1);
        const int b = std::clamp(last, 0, count - 1);
        const int n = std::max(steps, 1);
        // The remainder of a negative index is negative in C++, so count is added: with 4 points,
        // −1 becomes 3.
        const auto wrap = [count](int i) { return ((i % count) + count) % count; };
        const auto point = [&source, &wrap](int i) { return source.getVertex(wrap(i)); };

        // Segments are walked from the last point backwards; each contributes its end point and
        // the samples before it, so the pieces are collected and then laid out forwards.
        ROVodiru<Vertex> backwards;
        backwards.pushBack(point(b));
        // A full turn at most, so that a range that wraps round cannot walk for ever.
        for (int i = b, walked = 0; count > 1 && walked < count; ++walked)
        {
            const int t = wrap(i - 1);
            const Vertex& pt = point(t);
            const Vertex& pi = point(i);
            // Each tangent is the full difference between a point's two neighbours, not half of
            // it. With x values −10, 0, 10, 20 and the segment 0 to 10, both tangents are 20, k3x
            // is 20, k2x is −30, and the sample at f = 0.5 is 5.
            double mtx = double(pi.x) - point(t - 1).x, mty = double(pi.y) - point(t - 1).y;
            double mix = double(point(i + 1).x) - pt.x, miy = double(point(i + 1).y) - pt.y;
            if (sharp && t == a)
                mtx = mty = 0.0;
            if (sharp && i == b)
                mix = miy = 0.0;
            const double k3x = 2.0 * pt.x - 2.0 * pi.x + mtx + mix, k3y = 2.0 * pt.y - 2.0 * pi.y + mty + miy;
            const double k2x = 3.0 * pi.x - 3.0 * pt.x - 2.0 * mtx - mix;
            const double k2y = 3.0 * pi.y - 3.0 * pt.y - 2.0 * mty - miy;
            // Both ends are left out, as the points themselves are pushed. Four open points from 0
            // to 3 with 2 steps give 3 segments and 7 vertices.
            for (int k = n - 1; k >= 1; --k)
            {
                const double f = double(k) / n;
                Vertex sample;
                sample.x = float(((k3x * f + k2x) * f + mtx) * f + pt.x);
                sample.y = float(((k3y * f + k2y) * f + mty) * f + pt.y);
                backwards.pushBack(sample);
            }
            backwards.pushBack(pt);
            const bool done = source.isClosed() ? i == wrap(a + 1) : t == a;
            if (done)
                break;
            i = t;
        }
        for (int k = backwards.size() - 1; k >= 0; --k)
            result.addVertex(backwards[k]);
    }
    result.takeShapeCaches(source);
    target = std::move(result);
}

} // namespace Tovan2
