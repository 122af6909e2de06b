#pragma once
// A list of vertices: a convex piece of a clipped quad (drawn as a triangle fan) or a motion path.
// It caches its bounds and two shape flags like a quad; adding vertices marks them stale.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/geometry/Vertex.h"

namespace Tovan2
{

class Polygon
{
public:
    // Empty, with room for 8 vertices.
    Polygon();
    Polygon(const Polygon& other);
    Polygon& operator=(const Polygon& other);
    Polygon(Polygon&&) noexcept = default;
    Polygon& operator=(Polygon&&) noexcept = default;
    ~Polygon();

    int getVertexCount() const { return m_vertices.size(); }
    const Vertex& getVertex(int index) const { return m_vertices[index]; }
    Vertex& getVertex(int index) { return m_vertices[index]; }
    const ROVodiru<Vertex>& getVertices() const { return m_vertices; }

    void addVertex(const Vertex& vertex);
    // A vertex at (x, y), white, with texture (0, 0).
    void addPoint(float x, float y);
    // Keeps the first count vertices.
    void truncate(int count);
    void clear();

    // True when the last vertex connects back to the first.
    bool isClosed() const { return m_closed; }
    void setClosed(bool closed) { m_closed = closed; }

    // Vertex count, one less when the polygon is open.
    int getEdgeCount() const;
    // The sum of its edges' lengths (the perimeter when closed).
    float getLength() const;

    // The smallest rectangle around the vertices, recomputed when stale.
    const Rectangle_t<float>& getBounds() const;

    // The shape caches as they stand, for copying; they are stale while their dirty flag is set.
    bool getAxisAlignedCache() const { return m_axisAligned; }
    bool getConvexCache() const { return m_convex; }
    bool isBoundsDirty() const { return m_boundsDirty; }
    bool isAxisAlignedDirty() const { return m_axisAlignedDirty; }
    bool isConvexDirty() const { return m_convexDirty; }
    // Copies the shape caches of another polygon and marks them all stale.
    void takeShapeCaches(const Polygon& other);
    void setDirty();

private:
    ROVodiru<Vertex> m_vertices;
    mutable Rectangle_t<float> m_bounds;
    bool m_closed = true;
    bool m_axisAligned = false;
    bool m_convex = true;
    mutable bool m_boundsDirty = false;
    bool m_axisAlignedDirty = false;
    bool m_convexDirty = false;
};

// Some callers know the vertex list by this name.
using PolygonF = Polygon;

// Replaces target's vertices with the source's points first…last (clamped to the list), with
// steps − 1 points of a cubic Hermite curve inserted into every segment. Tangents come from the
// neighbouring points, wrapping round the list; with sharp set they are zero at the two ends.
// Source and target may be the same polygon.
void smoothPolygon(const Polygon& source, Polygon& target, int first, int last, int steps, bool sharp);

} // namespace Tovan2
