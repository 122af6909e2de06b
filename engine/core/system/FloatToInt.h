#pragma once
// Float-to-integer conversion for numbers that come from scripts and data files. A plain cast of
// NaN, an infinity or a value beyond the integer type's range is undefined behaviour.
#include <limits>
#include <type_traits>

namespace Tovan2
{

// Truncates toward zero. NaN gives the fallback; a value beyond the type's range (an infinity
// too) gives the nearest end of the range.
template <class Int> Int checkedFloatToInt(double value, Int fallback = 0)
{
    static_assert(std::is_integral<Int>::value, "an integer type");
    if (value != value)
        return fallback;
    // As doubles the ends may round outward (2^63 for a 64-bit maximum): at or past them is out.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= low)
        return std::numeric_limits<Int>::min();
    if (value >= high)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

} // namespace Tovan2
