#pragma once
// Number conversions shared by the Lua value classes.
#include <climits>

namespace Tovan2
{

// Truncation toward zero that stays defined for NaN and for numbers outside the int range.
inline int truncateToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace Tovan2
