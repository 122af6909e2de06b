#pragma once
// Filling the string table's formats ("Room %d: %s") with values the game has already turned into
// text. A table text is data: it never reaches printf, so a wrong or extra conversion cannot read
// past the arguments.
#include <string>
#include <vector>

// Each "%s", "%d" or "%i" takes the next value, in order; "%%" is a percent sign; any other
// conversion, or one without a value left, stays as written.
std::string fillTableFormat(const std::string& format, const std::vector<std::string>& values);
