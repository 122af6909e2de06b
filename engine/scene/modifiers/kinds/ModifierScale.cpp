/*
 * Passes the start and end values of a scale animation to AxisPairModifier, using a single pair
 * for both axes.
 */
#include "engine/scene/modifiers/kinds/ModifierScale.h"

namespace Tovan2
{

ModifierScale::ModifierScale(const EasingFunctions& easing, int durationMs, float from, float to)
    : AxisPairModifier(easing, durationMs, from, from, to, to)
{
}

ModifierScale::ModifierScale(const EasingFunctions& easing, int durationMs, float fromX, float fromY,
                             float toX, float toY)
    : AxisPairModifier(easing, durationMs, fromX, fromY, toX, toY)
{
}

ModifierScale::ModifierScale(const EasingFunctions& easing, int durationMs, float toX, float toY,
                             bool relative)
    : AxisPairModifier(easing, durationMs, 1.0f, 1.0f, toX, toY)
{
    // A relative target is multiplied by the start in relativeTarget(): a factor of 1.5 on a
    // starting scale of 2 gives 3.
    addKindFlags(relative ? KindFromCurrent | KindRelative : KindFromCurrent);
}

} // namespace Tovan2
