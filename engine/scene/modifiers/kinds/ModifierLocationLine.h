#pragma once
// Moves its client in a straight line to a point, or by an offset when relative. The start is the
// client's position when the modifier starts.
#include "engine/scene/modifiers/kinds/ModifierLocation.h"

#include <memory>

namespace Tovan2
{

class ModifierLocationLine : public ModifierLocation
{
public:
    // Once; to the target, or by it when relative.
    ModifierLocationLine(int durationMs, float targetX, float targetY, bool relative,
                         const EasingFunctions& easing);

    // The same with the easing pair of the type; the node, when given, becomes the client.
    static std::shared_ptr<ModifierLocationLine> create(GameNode* node, float x, float y, int durationMs,
                                                        bool relative, int easingType);

    // Takes the client's position as the start (kind flag 4), then the speed rule.
    void onStart() override;
    int tick(int ms) override;
    // Places the client at the end.
    void finish() override;
    // The distance over the moved axes.
    double pathLength() override;

    float getEndX() const { return m_endX; }
    float getEndY() const { return m_endY; }
    // The end with the relative rule applied.
    float getTargetX() const { return hasKindFlag(KindRelative) ? m_endX + getStartX() : m_endX; }
    float getTargetY() const { return hasKindFlag(KindRelative) ? m_endY + getStartY() : m_endY; }

private:
    float m_endX;
    float m_endY;
};

} // namespace Tovan2
