#include "engine/scene/modifiers/kinds/ModifierLocationPolygonicPath.h"

#include <cmath>

namespace Tovan2
{

namespace
{

// Edges and distances shorter than this count as none.
constexpr double kTolerance = 0.001;
// Laps one tick may walk: an eased or scripted fraction beyond 1 runs past the end, but never
// without bound.
constexpr int kMaxLapsPerTick = 4;

} // namespace

ModifierLocationPolygonicPath::ModifierLocationPolygonicPath(int durationMs, int repeatCount,
                                                             const std::shared_ptr<Polygon>& path,
                                                             const EasingFunctions& easing)
    : ModifierLocation(easing, repeatCount, 0.0f, 0.0f, durationMs), m_path(path)
{
    if (m_path)
        m_totalLength = m_path->getLength();
    if (m_path && m_path->getVertexCount() > 0)
        setStart(m_path->getVertex(0).x, m_path->getVertex(0).y);
}

const Vertex& ModifierLocationPolygonicPath::vertex(int index) const
{
    const int count = m_path->getVertexCount();
    return m_path->getVertex(((index % count) + count) % count);
}

int ModifierLocationPolygonicPath::tick(int ms)
{
    const int result = ModifierFraction::tick(ms);
    if (isDoneBitSet() || !m_path || m_path->getVertexCount() == 0)
        return result;
    // A path of no length still takes its time, so that whatever follows it waits; the client is
    // held on the first vertex meanwhile.
    if (!(m_totalLength >= kTolerance))
    {
        const Vertex& at = vertex(m_firstVertex);
        moveTo(at.x, at.y);
        return result;
    }
    walk(static_cast<double>(getFraction()) * m_totalLength);
    return result;
}

void ModifierLocationPolygonicPath::walk(double target)
{
    const int count = m_path->getVertexCount();
    double remaining = target - m_reached;
    bool placed = false;
    for (int steps = kMaxLapsPerTick * count; remaining > kTolerance && steps > 0; --steps)
    {
        const Vertex& from = vertex(m_currentVertex);
        const Vertex& to = vertex(m_currentVertex + 1);
        const double length = std::hypot(double(to.x) - from.x, double(to.y) - from.y);
        const double left = length - (m_reached - m_edgeStart);
        if (remaining <= left && length > kTolerance)
        {
            const double e = (target - m_edgeStart) / length;
            moveTo(static_cast<float>(from.x + e * (double(to.x) - from.x)),
                   static_cast<float>(from.y + e * (double(to.y) - from.y)));
            m_reached = target;
            placed = true;
            break;
        }
        // On to the next edge: the client stands on the vertex, and the distance reached with it.
        m_currentVertex = (m_currentVertex + 1) % count;
        m_edgeStart += length;
        m_reached = m_edgeStart;
        moveTo(to.x, to.y);
        placed = true;
        remaining -= left;
    }
    // The first tick always puts the client on the path, even when it has not moved along it yet.
    if (!placed && !m_placed)
    {
        const Vertex& at = vertex(m_currentVertex);
        moveTo(at.x, at.y);
        placed = true;
    }
    m_placed = m_placed || placed;
}

void ModifierLocationPolygonicPath::onCycle(bool final)
{
    if (final)
        return;
    m_reached = 0.0;
    m_edgeStart = 0.0;
    m_currentVertex = m_firstVertex;
}

void ModifierLocationPolygonicPath::finish()
{
    ModifierFraction::finish();
    if (!m_path || m_path->getVertexCount() == 0)
        return;
    const int count = m_path->getVertexCount();
    const int last =
        m_path->isClosed() ? (count + m_firstVertex) % count : (count - 1 + m_firstVertex) % count;
    moveTo(m_path->getVertex(last).x, m_path->getVertex(last).y);
}

} // namespace Tovan2
