/*
 * Looks up named values of a property node and turns them into floats, with both number readers
 * ending in one check that gives 0 and adds to the caller's problem list when a number cannot be
 * used.
 */
#include "engine/text/fonts/FontFileValues.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"

#include <cmath>
#include <cstdlib>

namespace Tovan2
{

namespace fontfile
{

namespace
{

float checked(float value, const std::string& what, std::vector<std::string>& problems)
{
    // The limit itself still passes: 65536 is kept, while 65537 becomes 0 with a problem.
    if (std::isfinite(value) && std::fabs(value) <= MAX_METRIC)
        return value;
    problems.push_back(what + " is out of range");
    return 0.0f;
}

} // namespace

const std::string* findText(const PropertyNode& node, const char* key)
{
    const PropertyValuePtr value = node.getValue(key);
    return value ? &value->getText() : nullptr;
}

float readMetric(const PropertyNode& node, const char* key, bool required, float fallback,
                 const std::string& where, std::vector<std::string>& problems)
{
    const PropertyValuePtr value = node.getValue(key);
    if (!value)
    {
        if (required)
            problems.push_back(where + " lacks \"" + key + "\"");
        return fallback;
    }
    return checked(value->toFloat(), where + " \"" + key + "\"", problems);
}

float readFloatText(const std::string& text, const std::string& what, std::vector<std::string>& problems)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    // strtof leaves end at begin when it finds no number, and that counts as a plain 0 without a
    // problem. Text after a number is ignored, so "12px" reads as 12.
    if (end == begin)
        return 0.0f;
    return checked(value, what, problems);
}

} // namespace fontfile

} // namespace Tovan2
