#pragma once
// Skews its client's drawing settings over a fixed time; relative targets are offsets.
#include "engine/scene/modifiers/kinds/AxisPairModifier.h"

namespace Tovan2
{

class ModifierSkew : public AxisPairModifier
{
public:
    // From the client's skew at start to the targets.
    ModifierSkew(const EasingFunctions& easing, int durationMs, float endX, float endY);

protected:
    float relativeTarget(float end, float start) const override { return end + start; }
    float readX(const GraphicsSettings& graphics) const override { return graphics.getSkewX(); }
    float readY(const GraphicsSettings& graphics) const override { return graphics.getSkewY(); }
    void writeX(GraphicsSettings& graphics, float value) override { graphics.setSkewX(value); }
    void writeY(GraphicsSettings& graphics, float value) override { graphics.setSkewY(value); }
};

} // namespace Tovan2
