/*
 * Number helpers for the modifiers: text with two decimals, and conversions to int that stop at
 * its limits instead of overflowing.
 */
#include "engine/scene/modifiers/kinds/KindSupport.h"

#include "engine/core/text/TextFormat.h"

#include <cmath>
#include <limits>

namespace Tovan2
{

std::string twoDecimals(double value)
{
    return formatString("%.2f", value);
}

int clampToMs(double value)
{
    // NaN fails both limit comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(truncated);
}

int multiplySaturated(int a, int b)
{
    // Widened before multiplying: 100000 times 100000 is held exactly and then cut to the largest
    // int.
    const int64_t product = static_cast<int64_t>(a) * b;
    if (product > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (product < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(product);
}

} // namespace Tovan2
