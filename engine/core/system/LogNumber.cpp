#include "engine/core/system/LogNumber.h"

#include <cmath>
#include <cstdio>

namespace Tovan2
{

std::string logNumber(double value, int significantDigits)
{
    // The C library writes "nan" or "-nan" by the sign bit; a log reader wants one word.
    if (std::isnan(value))
        return "NaN";
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", significantDigits, value);
    return text;
}

} // namespace Tovan2
