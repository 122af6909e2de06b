#pragma once
// A number as a log line shows it: "NaN" for not-a-number, otherwise printf's "%g" with the given
// significant digits ("1e+308", "-inf", "0.5").
#include <string>

namespace Tovan2
{

std::string logNumber(double value, int significantDigits);

} // namespace Tovan2
