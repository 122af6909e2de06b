#pragma once
// Moves its client along the edges of a polygon path: at fraction f it stands f of the way along
// the path's length, and a tick that passes vertices puts the client on each of them in turn. The
// vertices are positions in the client's parent space. A repeating path starts over at its first
// vertex each cycle; a path without length runs its time holding the client on its first vertex.
#include "engine/core/geometry/Polygon.h"
#include "engine/scene/modifiers/kinds/ModifierLocation.h"

#include <memory>

namespace Tovan2
{

class ModifierLocationPolygonicPath : public ModifierLocation
{
public:
    ModifierLocationPolygonicPath(int durationMs, int repeatCount, const std::shared_ptr<Polygon>& path,
                                  const EasingFunctions& easing);

    int tick(int ms) override;
    // Places the client on the last vertex: the first one again for a closed path.
    void finish() override;
    // A new cycle starts over at the first vertex.
    void onCycle(bool final) override;
    // The polygon's length (its perimeter when closed).
    double pathLength() override { return m_totalLength; }

    const std::shared_ptr<Polygon>& getPath() const { return m_path; }
    double getDistanceReached() const { return m_reached; }
    int getCurrentVertex() const { return m_currentVertex; }

private:
    const Vertex& vertex(int index) const;
    // Walks from the distance reached to the target distance.
    void walk(double target);

    std::shared_ptr<Polygon> m_path;
    double m_totalLength = 0.0;
    double m_reached = 0.0;
    double m_edgeStart = 0.0;
    int m_firstVertex = 0;
    int m_currentVertex = 0;
    bool m_placed = false;
};

} // namespace Tovan2
