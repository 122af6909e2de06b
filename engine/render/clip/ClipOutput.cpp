/*
 * Holds the result of one clip and counts its triangles. The polygon list never shrinks: a
 * separate count marks how many entries are in use, so clearing and refilling hands out the same
 * entries again.
 */
#include "engine/render/clip/ClipOutput.h"

#include <algorithm>

namespace Tovan2
{

ClipOutput::ClipOutput() = default;

ClipOutput::~ClipOutput() = default;

void ClipOutput::clear()
{
    m_hasQuad = false;
    for (int i = 0; i < m_polygonCount; ++i)
        m_polygons[i].clear();
    m_polygonCount = 0;
}

Quad& ClipOutput::setQuad(const Quad& quad)
{
    m_quad = quad;
    m_hasQuad = true;
    return m_quad;
}

Polygon& ClipOutput::addPolygon()
{
    if (m_polygonCount == m_polygons.size())
        m_polygons.pushBack(Polygon());
    Polygon& polygon = m_polygons[m_polygonCount++];
    polygon.clear();
    polygon.setClosed(true);
    return polygon;
}

void ClipOutput::removeLastPolygon()
{
    if (m_polygonCount > 0)
        m_polygons[--m_polygonCount].clear();
}

int countFanTriangles(const ClipOutput& output)
{
    if (output.hasQuad())
        return 2;
    int triangles = 0;
    // A polygon of five corners gives 3 triangles; one with fewer than two must not subtract.
    for (int i = 0; i < output.getPolygonCount(); ++i)
        triangles += std::max(output.getPolygon(i).getVertexCount() - 2, 0);
    return triangles;
}

} // namespace Tovan2
