// Numbers from scripts and files turned into integers: defined for every double.
#include "engine/core/system/FloatToInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

using Tovan2::checkedFloatToInt;

const double kInf = std::numeric_limits<double>::infinity();

// Only NaN yields the fallback; infinities and numbers out of range go to the nearest end. The
// byte fallback is 7 because -7 does not fit an unsigned byte.
TEST(FloatToInt, HostileValuesGiveTheFallbackOrTheNearestEnd)
{
    const struct
    {
        double value;
        int32_t asInt;
        int64_t asInt64;
        uint8_t asByte;
    } cases[] = {
        {std::nan(""), -7, -7, 7},
        {kInf, INT32_MAX, INT64_MAX, 255},
        {-kInf, INT32_MIN, INT64_MIN, 0},
        {1e30, INT32_MAX, INT64_MAX, 255},
        {-1e30, INT32_MIN, INT64_MIN, 0},
        // The ends themselves and just past them.
        {2147483647.0, INT32_MAX, 2147483647, 255},
        {2147483648.0, INT32_MAX, 2147483648, 255},
        {-2147483649.0, INT32_MIN, -2147483649, 0},
        {9223372036854775808.0, INT32_MAX, INT64_MAX, 255},
        {-9223372036854775808.0, INT32_MIN, INT64_MIN, 0},
        {256.0, 256, 256, 255},
    };
    // The same value may fit one type and not another: 256 passes as an int but becomes 255 as a
    // byte. 9223372036854775808 is one above INT64_MAX, which a double cannot hold exactly, so a
    // bound converted to double rounds up to this very value.
    for (const auto& c : cases)
    {
        EXPECT_EQ(checkedFloatToInt<int32_t>(c.value, -7), c.asInt) << c.value;
        EXPECT_EQ(checkedFloatToInt<int64_t>(c.value, -7), c.asInt64) << c.value;
        EXPECT_EQ(checkedFloatToInt<uint8_t>(c.value, 7), c.asByte) << c.value;
    }
}

TEST(FloatToInt, ValuesInRangeAreTruncatedTowardZero)
{
    const struct
    {
        double value;
        int expected;
    } cases[] = {{2.9, 2}, {-2.9, -2}, {-0.5, 0}, {0.0, 0}, {1e9, 1000000000}};
    // -2.9 must give -2, where rounding down would give -3.
    for (const auto& c : cases)
        EXPECT_EQ(checkedFloatToInt<int>(c.value), c.expected) << c.value;
    EXPECT_EQ(checkedFloatToInt<uint8_t>(-0.5), 0);
    // Rounding to nearest would give 255 here.
    EXPECT_EQ(checkedFloatToInt<uint8_t>(254.9), 254);
}

} // namespace
