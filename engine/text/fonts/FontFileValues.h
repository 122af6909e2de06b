#pragma once
// Reading the numbers of a font file's nodes. Every value is checked: a value that is missing
// where it is required, not finite or beyond the caps becomes 0 and is reported to the problem list.
#include <string>
#include <vector>

namespace Tovan2
{

class PropertyNode;

namespace fontfile
{

// Metrics beyond this many pixels are refused: no glyph is that large.
constexpr float MAX_METRIC = 65536.0f;

// The value's text, or nullptr when the node has no value of that name.
const std::string* findText(const PropertyNode& node, const char* key);

// The value read as the property float conversion does. Absent: the fallback, and a problem when
// required. Non-finite or beyond ±MAX_METRIC: 0 and a problem.
float readMetric(const PropertyNode& node, const char* key, bool required, float fallback,
                 const std::string& where, std::vector<std::string>& problems);

// A "%f" read of the text; an empty or unreadable text gives 0. Non-finite or beyond ±MAX_METRIC:
// 0 and a problem.
float readFloatText(const std::string& text, const std::string& what, std::vector<std::string>& problems);

} // namespace fontfile

} // namespace Tovan2
