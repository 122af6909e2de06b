#pragma once
// Counters and sums of a profile: a saved file or a script can bring them to the ends of the int
// range, where they stop instead of overflowing.
#include <algorithm>
#include <cstdint>

inline int32_t saturatedCount(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The count plus one, at most INT32_MAX.
inline int32_t countedOnce(int32_t count)
{
    return saturatedCount(static_cast<int64_t>(count) + 1);
}
