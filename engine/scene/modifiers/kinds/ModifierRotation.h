#pragma once
// Turns its client's drawing settings, either to an angle over a fixed time or round and round
// without end, one full turn per period. It keeps its own clock: the Lua "onTick" and
// "calcFraction" play no part, only its easing pair.
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/Modifier.h"
#include "engine/scene/modifiers/kinds/GraphicsClient.h"

#include <memory>
#include <string>

namespace Tovan2
{

class ModifierRotation : public GraphicsClientModifier<Modifier>
{
public:
    // Continuous: one turn per period, clockwise or not, from the start angle (radians).
    ModifierRotation(const EasingFunctions& easing, int periodMs, bool clockwise, float startAngle);
    // From one angle to another over the time.
    ModifierRotation(const EasingFunctions& easing, float fromAngle, float toAngle, int durationMs);
    // From the client's rotation at start to the angle, or by the angle when relative.
    ModifierRotation(const EasingFunctions& easing, float angle, int durationMs, bool relative);

    // A turn of the settings to the angle (by it when relative), from their rotation at start. The
    // client is the node the settings belong to, none when they belong to no node.
    static std::shared_ptr<ModifierRotation> create(const EasingFunctions& easing, GraphicsSettings* graphics,
                                                    float angle, int durationMs, bool relative);

    // Reads the start angle (kind flag 4); no group client is taken over.
    void onStart() override;
    // A continuous rotation never ends by itself; a period of 0 or less ends it at once.
    int tick(int ms) override;
    // Back to the start angle when continuous, else to the end angle.
    void finish() override;
    std::string toString() const override;

    bool isContinuous() const { return m_continuous; }
    float getStartAngle() const { return m_startAngle; }
    // The end angle, or the direction (+1 or -1) of a continuous rotation.
    float getEndAngle() const { return m_endAngle; }
    float getTargetAngle() const;
    int getDuration() const { return m_duration; }
    int getElapsed() const { return m_elapsed; }

private:
    void apply(float angle);

    float m_startAngle = 0.0f;
    float m_endAngle = 0.0f;
    int m_elapsed = 0;
    int m_duration = 0;
    EasingFunctions m_easing;
    bool m_continuous = false;
};

} // namespace Tovan2
