/*
 * Sets up a two-axis skew that starts from the client's current skew.
 */
#include "engine/scene/modifiers/kinds/ModifierSkew.h"

namespace Tovan2
{

ModifierSkew::ModifierSkew(const EasingFunctions& easing, int durationMs, float endX, float endY)
    : AxisPairModifier(easing, durationMs, 1.0f, 1.0f, endX, endY)
{
    addKindFlags(KindFromCurrent);
}

} // namespace Tovan2
