#include "engine/render/clip/TriangleClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tovan2
{

namespace
{

// Side values and denominators this small count as zero.
constexpr double EPSILON = 1e-10;
// The end of a segment belongs to the next one, so a corner is met once.
constexpr double SEGMENT_END = 0.9999999999;
// Corners closer than this in both x and y are one corner.
constexpr double SAME_POINT = 0.001;
// Two triangles meet in at most a hexagon. A walk that reaches six corners without closing has
// gone astray on nearly degenerate input; it keeps its first three.
constexpr int MAX_CORNERS = 6;
// A walk closes within six steps; this only stops one that never would.
constexpr int MAX_STEPS = 32;
// Less area than this is no overlap at all (triangles that only touch).
constexpr double MIN_AREA = 1e-6;

struct D2
{
    double x, y;
};

bool allFinite(const D2 p[3], const D2 t[3])
{
    for (int i = 0; i < 3; ++i)
    {
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y) || !std::isfinite(t[i].x) ||
            !std::isfinite(t[i].y))
            return false;
    }
    return true;
}

// Triangles whose bounding boxes are apart share nothing; most pairs of a frame are like that.
bool boxesApart(const D2 p[3], const D2 t[3])
{
    const double pMinX = std::min({p[0].x, p[1].x, p[2].x}), pMaxX = std::max({p[0].x, p[1].x, p[2].x});
    const double tMinX = std::min({t[0].x, t[1].x, t[2].x}), tMaxX = std::max({t[0].x, t[1].x, t[2].x});
    if (pMaxX < tMinX || tMaxX < pMinX)
        return true;
    const double pMinY = std::min({p[0].y, p[1].y, p[2].y}), pMaxY = std::max({p[0].y, p[1].y, p[2].y});
    const double tMinY = std::min({t[0].y, t[1].y, t[2].y}), tMaxY = std::max({t[0].y, t[1].y, t[2].y});
    return pMaxY < tMinY || tMaxY < pMinY;
}

int next(int i)
{
    return i == 2 ? 0 : i + 1;
}

// Positive on the inner side of the edge (a, b) of a clockwise triangle walked backwards.
double side(const D2& p, const D2& a, const D2& b)
{
    return (a.y - p.y) * (b.x - p.x) - (b.y - p.y) * (a.x - p.x);
}

// Written so that a NaN point is outside.
bool isOutside(const D2& p, const D2& a, const D2& b)
{
    return !(side(p, a, b) >= -EPSILON);
}

bool liesIn(const D2& point, const D2 t[3])
{
    return !isOutside(point, t[1], t[0]) && !isOutside(point, t[2], t[1]) && !isOutside(point, t[0], t[2]);
}

// Triangle s lies in triangle t.
bool triangleLiesIn(const D2 s[3], const D2 t[3])
{
    return liesIn(s[0], t) && liesIn(s[1], t) && liesIn(s[2], t);
}

struct Meeting
{
    D2 point;
    bool atStart;
};

// Where the segment r→s crosses p→q while heading into the triangle whose edge p→q is (s on the
// inner side of it, or on its line).
bool meet(const D2& p, const D2& q, const D2& r, const D2& s, Meeting& out)
{
    const double d = (s.y - r.y) * (q.x - p.x) - (q.y - p.y) * (s.x - r.x);
    if (!(std::fabs(d) > EPSILON))
        return false;
    const double t = ((p.y - r.y) * (s.x - r.x) - (p.x - r.x) * (s.y - r.y)) / d;
    const double u = ((p.y - r.y) * (q.x - p.x) - (p.x - r.x) * (q.y - p.y)) / d;
    if (!(t >= -EPSILON && t < SEGMENT_END && u >= -EPSILON && u < SEGMENT_END))
        return false;
    if (side(s, q, p) < -EPSILON)
        return false;
    out.atStart = std::fabs(t) <= EPSILON;
    out.point = out.atStart ? p : D2{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    return true;
}

// Barycentric weights of x in the triangle (a, b, c); a's own attributes when it has no area.
void barycentric(const D2& x, const D2& a, const D2& b, const D2& c, double w[3])
{
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!(std::fabs(area) > EPSILON))
    {
        w[0] = 1.0;
        w[1] = w[2] = 0.0;
        return;
    }
    w[1] = ((x.x - a.x) * (c.y - a.y) - (x.y - a.y) * (c.x - a.x)) / area;
    w[2] = ((b.x - a.x) * (x.y - a.y) - (b.y - a.y) * (x.x - a.x)) / area;
    w[0] = 1.0 - w[1] - w[2];
}

bool samePoint(const D2& a, const D2& b)
{
    return !(std::fabs(a.x - b.x) > SAME_POINT || std::fabs(a.y - b.y) > SAME_POINT);
}

// When no crossing starts a walk, every crossing falls on a corner, and the overlap's corners are
// the corners of each triangle that lie in the other (edges included). Gathers them clockwise,
// with their sources (0 to 2 in p, 3 to 5 in t); none when they enclose no area.
int gatherInnerCorners(const D2 p[3], const D2 t[3], D2 out[6], int from[6])
{
    int count = 0;
    const auto add = [&](const D2& point, int source)
    {
        for (int i = 0; i < count; ++i)
        {
            if (samePoint(point, out[i]))
                return;
        }
        out[count] = point;
        from[count++] = source;
    };
    for (int i = 0; i < 3; ++i)
    {
        if (liesIn(p[i], t))
            add(p[i], i);
    }
    for (int i = 0; i < 3; ++i)
    {
        if (liesIn(t[i], p))
            add(t[i], 3 + i);
    }
    if (count < 3)
        return 0;
    D2 centre = {0.0, 0.0};
    for (int i = 0; i < count; ++i)
    {
        centre.x += out[i].x / count;
        centre.y += out[i].y / count;
    }
    // Around a point inside a convex polygon, increasing angle (y down) is clockwise on the screen.
    double angle[6];
    for (int i = 0; i < count; ++i)
        angle[i] = std::atan2(out[i].y - centre.y, out[i].x - centre.x);
    for (int i = 1; i < count; ++i)
    {
        for (int j = i; j > 0 && angle[j] < angle[j - 1]; --j)
        {
            std::swap(angle[j], angle[j - 1]);
            std::swap(out[j], out[j - 1]);
            std::swap(from[j], from[j - 1]);
        }
    }
    double twiceArea = 0.0;
    for (int i = 0; i < count; ++i)
        twiceArea += out[i].x * out[(i + 1) % count].y - out[(i + 1) % count].x * out[i].y;
    return twiceArea > 2.0 * MIN_AREA ? count : 0;
}

// The shared walk over both triangles' boundaries; the sink stores the corners.
template <class Sink> void walkBoundary(const D2 p[3], const D2 t[3], Sink& sink)
{
    int tEdge = 0, pEdge = 0;
    bool alongT = false, found = false;
    for (int b = 0; b < 3 && !found; ++b)
    {
        for (int c = 0; c < 3 && !found; ++c)
        {
            // A crossing at an edge's start is a shared corner, which alone encloses nothing.
            Meeting m;
            if (meet(t[b], t[next(b)], p[c], p[next(c)], m) && !m.atStart)
                found = alongT = true;
            else if (meet(p[c], p[next(c)], t[b], t[next(b)], m) && !m.atStart)
                found = true;
            if (found)
            {
                tEdge = b;
                pEdge = c;
            }
        }
    }
    if (!found)
    {
        sink.gatherCorners();
        return;
    }

    int tAdvanced = 0, pAdvanced = 0;
    for (int step = 0; (tAdvanced < 3 || pAdvanced < 3) && step < MAX_STEPS; ++step)
    {
        // Back at the first corner: a walk that began on a corner lying on the other triangle's
        // edge gets here before its edge counts run out, and would go round again.
        if (sink.isClosed())
            return;
        if (sink.count() >= MAX_CORNERS)
        {
            sink.truncate(3);
            return;
        }
        Meeting m;
        bool met = false;
        if (alongT)
        {
            for (int k = 0; k < 3 && !met; ++k)
            {
                const int e = (pEdge + k) % 3;
                if (meet(t[tEdge], t[next(tEdge)], p[e], p[next(e)], m))
                {
                    sink.addCrossing(m.point, e);
                    // Edges skipped on the way count as walked.
                    pEdge = e;
                    pAdvanced += k;
                    met = true;
                }
            }
            if (!met)
                sink.addCornerOfT(next(tEdge));
            tEdge = next(tEdge);
            ++tAdvanced;
        }
        else
        {
            for (int k = 0; k < 3 && !met; ++k)
            {
                const int e = (tEdge + k) % 3;
                if (meet(p[pEdge], p[next(pEdge)], t[e], t[next(e)], m))
                {
                    sink.addCrossing(m.point, pEdge);
                    tEdge = e;
                    tAdvanced += k;
                    met = true;
                }
            }
            if (!met)
                sink.addCornerOfP(next(pEdge));
            pEdge = next(pEdge);
            ++pAdvanced;
        }
        if (met)
            alongT = !alongT;
    }
}

// A corner joins the result unless it repeats the first or the last one. Repeating the first of
// three or more closes the polygon.
template <class Sink> bool accepts(Sink& sink, const D2& point)
{
    const int count = sink.count();
    if (count == 0)
        return true;
    if (samePoint(point, sink.position(0)))
    {
        if (count >= 3)
            sink.close();
        return false;
    }
    return count == 1 || !samePoint(point, sink.position(count - 1));
}

class PointSink
{
public:
    PointSink(const D2* p, const D2* t, Fan_t<Point_t<float>>& out) : m_p(p), m_t(t), m_out(out) {}

    int count() const { return m_out.size(); }
    D2 position(int i) const { return D2{m_out[i].x, m_out[i].y}; }
    void truncate(int n) { m_out.erase(m_out.begin() + n, m_out.end()); }
    void add(const D2& point)
    {
        if (accepts(*this, point))
            m_out.pushBack(Point_t<float>(float(point.x), float(point.y)));
    }
    void addCrossing(const D2& point, int) { add(point); }
    void addCornerOfT(int i) { add(m_t[i]); }
    void addCornerOfP(int i) { add(m_p[i]); }
    void gatherCorners()
    {
        D2 corners[6];
        int from[6];
        const int n = gatherInnerCorners(m_p, m_t, corners, from);
        for (int i = 0; i < n; ++i)
            m_out.pushBack(Point_t<float>(float(corners[i].x), float(corners[i].y)));
    }
    bool isClosed() const { return m_closed; }
    void close() { m_closed = true; }

private:
    const D2* m_p;
    const D2* m_t;
    Fan_t<Point_t<float>>& m_out;
    bool m_closed = false;
};

class VertexSink
{
public:
    VertexSink(const Vertex* vertices, const D2* p, const D2* t, int attributes, Polygon& out)
        : m_vertices(vertices), m_p(p), m_t(t), m_attributes(attributes), m_out(out)
    {
    }

    int count() const { return m_out.getVertexCount(); }
    D2 position(int i) const { return D2{m_out.getVertex(i).x, m_out.getVertex(i).y}; }
    void truncate(int n) { m_out.truncate(n); }

    // A crossing lies on p's edge: its attributes run along that edge.
    void addCrossing(const D2& point, int edge)
    {
        if (!accepts(*this, point))
            return;
        const D2& e0 = m_p[edge];
        const D2& e1 = m_p[next(edge)];
        double s = 0.5;
        if (std::fabs(e1.x - e0.x) > EPSILON)
            s = (point.x - e0.x) / (e1.x - e0.x);
        else if (std::fabs(e1.y - e0.y) > EPSILON)
            s = (point.y - e0.y) / (e1.y - e0.y);
        const Vertex* sources[2] = {&m_vertices[edge], &m_vertices[next(edge)]};
        const double weights[2] = {1.0 - s, s};
        m_out.addVertex(interpolateVertex(sources, weights, 2, point.x, point.y, m_attributes));
    }

    void addCornerOfT(int i)
    {
        if (accepts(*this, m_t[i]))
            m_out.addVertex(inP(m_t[i]));
    }

    void addCornerOfP(int i)
    {
        if (accepts(*this, m_p[i]))
            m_out.addVertex(m_vertices[i]);
    }

    void gatherCorners()
    {
        D2 corners[6];
        int from[6];
        const int n = gatherInnerCorners(m_p, m_t, corners, from);
        for (int i = 0; i < n; ++i)
            m_out.addVertex(from[i] < 3 ? m_vertices[from[i]] : inP(corners[i]));
    }
    bool isClosed() const { return m_closed; }
    void close() { m_closed = true; }

    Vertex inP(const D2& point) const
    {
        double weights[3];
        barycentric(point, m_p[0], m_p[1], m_p[2], weights);
        const Vertex* sources[3] = {&m_vertices[0], &m_vertices[1], &m_vertices[2]};
        return interpolateVertex(sources, weights, 3, point.x, point.y, m_attributes);
    }

private:
    const Vertex* m_vertices;
    const D2* m_p;
    const D2* m_t;
    int m_attributes;
    Polygon& m_out;
    bool m_closed = false;
};

} // namespace

Vertex interpolateVertex(const Vertex* const sources[], const double weights[], int count, double x, double y,
                         int attributes)
{
    Vertex v;
    v.x = float(x);
    v.y = float(y);
    if ((attributes & CLIP_ATTRIBUTES_COLOR) == CLIP_ATTRIBUTES_COLOR)
    {
        double a = 0.0, r = 0.0, g = 0.0, b = 0.0;
        for (int i = 0; i < count; ++i)
        {
            const Color& c = sources[i]->color;
            a += weights[i] * c.alpha;
            r += weights[i] * c.red;
            g += weights[i] * c.green;
            b += weights[i] * c.blue;
        }
        v.color.alpha = float(a);
        v.color.red = float(r);
        v.color.green = float(g);
        v.color.blue = float(b);
        v.color.updateColor32();
    }
    if ((attributes & (CLIP_ATTRIBUTE_U | CLIP_ATTRIBUTE_V)) == (CLIP_ATTRIBUTE_U | CLIP_ATTRIBUTE_V))
    {
        double u = 0.0, w = 0.0;
        for (int i = 0; i < count; ++i)
        {
            u += weights[i] * sources[i]->u;
            w += weights[i] * sources[i]->v;
        }
        v.u = float(u);
        v.v = float(w);
    }
    return v;
}

void intersectTriangles(const Point_t<float> p[3], const Point_t<float> t[3], Fan_t<Point_t<float>>& out)
{
    out.clear();
    const D2 pd[3] = {{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}};
    const D2 td[3] = {{t[0].x, t[0].y}, {t[1].x, t[1].y}, {t[2].x, t[2].y}};
    // A singular transform upstream can leave NaN or infinite corners; they enclose nothing.
    if (!allFinite(pd, td) || boxesApart(pd, td))
        return;
    if (triangleLiesIn(pd, td))
    {
        for (int i = 0; i < 3; ++i)
            out.pushBack(p[i]);
        return;
    }
    if (triangleLiesIn(td, pd))
    {
        for (int i = 0; i < 3; ++i)
            out.pushBack(t[i]);
        return;
    }
    PointSink sink(pd, td, out);
    walkBoundary(pd, td, sink);
}

void intersectTriangles(const Vertex p[3], const Point_t<float> t[3], int attributes, Polygon& out)
{
    out.clear();
    const D2 pd[3] = {{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}};
    const D2 td[3] = {{t[0].x, t[0].y}, {t[1].x, t[1].y}, {t[2].x, t[2].y}};
    // A singular transform upstream can leave NaN or infinite corners; they enclose nothing.
    if (!allFinite(pd, td) || boxesApart(pd, td))
        return;
    if (triangleLiesIn(pd, td))
    {
        for (int i = 0; i < 3; ++i)
            out.addVertex(p[i]);
        return;
    }
    VertexSink sink(p, pd, td, attributes, out);
    if (triangleLiesIn(td, pd))
    {
        for (int i = 0; i < 3; ++i)
            out.addVertex(sink.inP(td[i]));
        return;
    }
    walkBoundary(pd, td, sink);
}

} // namespace Tovan2
