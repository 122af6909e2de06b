#pragma once
// What clipping a quad gives: still a quad, or convex polygons to be drawn as triangle fans.
// The drawing context keeps one and reuses it for every draw, so cleared polygons keep their
// storage for the next one.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/geometry/Polygon.h"
#include "engine/core/geometry/Quad.h"

namespace Tovan2
{

class ClipOutput
{
public:
    ClipOutput();
    ClipOutput(const ClipOutput&) = delete;
    ClipOutput& operator=(const ClipOutput&) = delete;
    ~ClipOutput();

    // No quad and no polygons.
    void clear();

    bool hasQuad() const { return m_hasQuad; }
    // The clipped quad; meaningful only while hasQuad.
    const Quad& getQuad() const { return m_quad; }
    Quad& setQuad(const Quad& quad);

    int getPolygonCount() const { return m_polygonCount; }
    const Polygon& getPolygon(int index) const { return m_polygons[index]; }
    Polygon& getPolygon(int index) { return m_polygons[index]; }
    // Appends an empty polygon and returns it.
    Polygon& addPolygon();
    void removeLastPolygon();

private:
    Quad m_quad;
    bool m_hasQuad = false;
    ROVodiru<Polygon> m_polygons;
    int m_polygonCount = 0;
};

// 2 for a quad; otherwise the triangles of all polygons drawn as fans.
int countFanTriangles(const ClipOutput& output);

} // namespace Tovan2
