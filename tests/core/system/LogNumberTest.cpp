/*
 * Checks how a double is written for the log with a given number of significant digits. NaN loses
 * its sign, infinity keeps it, and 0.1 stays "0.1" at 15 digits but shows its binary rounding at
 * 17.
 */
#include "engine/core/system/LogNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(LogNumber, ShowsEveryNumberAsOneWordWhateverItsSign)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double value;
        int digits;
        const char* shown;
    } cases[] = {
        {std::nan(""), 6, "NaN"},
        {-std::nan(""), 15, "NaN"},
        {inf, 6, "inf"},
        {-inf, 15, "-inf"},
        {1e308, 6, "1e+308"},
        {0.1, 15, "0.1"},
        {0.1, 17, "0.10000000000000001"},
        {2.0 / 3.0, 6, "0.666667"},
        {-12.0, 15, "-12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tovan2::logNumber(c.value, c.digits), c.shown) << c.shown;
}

} // namespace
