#pragma once
// The engine's debug log: every diagnostic goes through these two functions to the
// platform's debug output channel.
#include <string>

namespace Tovan2
{

// Writes the prefix followed by "\n\t" when the prefix is not empty, then the text.
// No newline is added after the text.
void logString(const std::string& prefix, const std::string& text);

// printf-style formatting into the log with an empty prefix. Long texts are kept whole.
void logPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Tovan2
