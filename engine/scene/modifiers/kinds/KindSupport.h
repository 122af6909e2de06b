#pragma once
// Small pieces shared by the modifier kinds.
#include "engine/scene/modifiers/ModifierFraction.h"

#include <cstdint>
#include <string>

namespace Tovan2
{

// After the timed tick: true when that tick finished the modifier, whose finish has then already
// shown the end value.
inline bool endedInTick(const ModifierFraction& modifier)
{
    return modifier.getRepeatCount() >= 0 && modifier.getElapsed() >= modifier.getDuration();
}

// "%.2f" of the value.
std::string twoDecimals(double value);

// A millisecond count from a Lua number: truncated toward zero and held inside the int range.
int clampToMs(double value);

// a × b held inside the int range.
int multiplySaturated(int a, int b);

} // namespace Tovan2
