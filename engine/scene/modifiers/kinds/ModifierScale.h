#pragma once
// Scales its client's drawing settings over a fixed time; relative targets are factors.
#include "engine/scene/modifiers/kinds/AxisPairModifier.h"

namespace Tovan2
{

class ModifierScale : public AxisPairModifier
{
public:
    // Both axes from one value to another.
    ModifierScale(const EasingFunctions& easing, int durationMs, float from, float to);
    ModifierScale(const EasingFunctions& easing, int durationMs, float fromX, float fromY, float toX,
                  float toY);
    // From the client's scale at start to the targets, or to the targets times it when relative.
    ModifierScale(const EasingFunctions& easing, int durationMs, float toX, float toY, bool relative);

protected:
    float relativeTarget(float end, float start) const override { return end * start; }
    float readX(const GraphicsSettings& graphics) const override { return graphics.getScaleX(); }
    float readY(const GraphicsSettings& graphics) const override { return graphics.getScaleY(); }
    void writeX(GraphicsSettings& graphics, float value) override { graphics.setScaleX(value); }
    void writeY(GraphicsSettings& graphics, float value) override { graphics.setScaleY(value); }
};

} // namespace Tovan2
