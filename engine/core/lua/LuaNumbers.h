#pragma once
// Number conversions shared by the Lua value classes.
#include "engine/core/system/FloatToInt.h"

namespace Tovan2
{

// Truncation toward zero that stays defined for NaN (0) and for numbers outside the int range.
inline int truncateToInt(double value)
{
    return checkedFloatToInt<int>(value);
}

} // namespace Tovan2
