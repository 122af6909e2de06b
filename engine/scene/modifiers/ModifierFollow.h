#pragma once
// Moves its client from a start point to a point that moves with another node, the target, over
// a duration. At fraction t the start side stands at start + drift × t, the target side at the
// target's screen position + target offset + approach × (1 - t), and the client between them at
// t. Positions are screen coordinates, turned into the space of the client's parent.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"
#include "engine/scene/modifiers/kinds/ModifierLocation.h"

namespace Tovan2
{

class ModifierFollow : public ModifierLocation
{
public:
    // From a given start point.
    ModifierFollow(int durationMs, GameNode* target, const Point_t<float>& start, const Point_t<float>& drift,
                   const Point_t<float>& targetOffset, const Point_t<float>& approach,
                   const EasingFunctions& easing);
    // From wherever the client stands when the modifier starts (kind flag 4); relative sets kind
    // flag 8, which changes nothing for following.
    ModifierFollow(GameNode* target, const Point_t<float>& drift, const Point_t<float>& targetOffset,
                   const Point_t<float>& approach, int durationMs, bool relative,
                   const EasingFunctions& easing);

    // Takes the start from the client (with kind flag 4), then the speed rule. No group client.
    void onStart() override;
    int tick(int ms) override;
    // Places the client at the target side's end: target + target offset.
    void finish() override;
    // From the start to target + target offset, over the moved axes.
    double pathLength() override;

    // The point for fraction t, and the two sides it lies between.
    Point_t<float> positionAt(float t);
    Point_t<float> targetSideAt(float t);
    Point_t<float> startSideAt(float t) const;

private:
    // Screen space to the parent's space (when converting); nothing without client or parent.
    void place(const Point_t<float>& point);

    WeakRef<GameNode> m_target;
    Point_t<float> m_drift;
    Point_t<float> m_targetOffset;
    Point_t<float> m_approach;
    bool m_convert;
};

} // namespace Tovan2
