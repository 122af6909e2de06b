/*
 * Checks numbers from a minigame's Lua description and words the refusal. The two checks return an
 * empty string for a good value and otherwise a sentence built from the field, the value as
 * describeValue shows it and the limits. They neither convert nor store the number, so the caller
 * reads it again after a good check.
 */
#include "game/minigames/DescriptionNumbers.h"

#include "engine/core/lua/LuaVar.h"
#include "engine/core/system/LogNumber.h"

#include <cmath>

namespace minigame
{

namespace
{

// A megabyte of text in a log line would hide the line itself.
constexpr size_t kShownTextBytes = 40;

} // namespace

std::string describeNumber(double value)
{
    if (std::isinf(value))
        return value > 0.0 ? "infinity" : "-infinity";
    return Tovan2::logNumber(value, 15);
}

std::string describeValue(const Tovan2::LuaVar& value)
{
    if (value.isNil())
        return "missing";
    if (value.isNumber())
        return describeNumber(value.toNumber());
    if (value.isBoolean())
        return value.toBool() ? "the boolean true" : "the boolean false";
    if (value.isString())
    {
        std::string text = value.toString();
        if (text.size() > kShownTextBytes)
        {
            // Cut before a character's start, so the line stays valid UTF-8.
            size_t cut = kShownTextBytes;
            // Bytes of the form 10xxxxxx continue a character. If a two-byte character fills bytes
            // 39 and 40, the cut moves from 40 to 39 and drops it whole.
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                --cut;
            text = text.substr(0, cut) + "…";
        }
        return "the string \"" + text + "\"";
    }
    if (value.isTable())
        return "a table";
    if (value.isFunction())
        return "a function";
    return std::string("a ") + value.typeName();
}

std::string quoted(const std::string& key)
{
    return "\"" + key + "\"";
}

std::string checkNumber(const std::string& field, const Tovan2::LuaVar& value, double low, double high,
                        bool whole)
{
    if (value.isNumber())
    {
        double number = value.toNumber();
        // Truncated before the range test, so 5.9 passes a high of 5 and -0.5 a low of 0; the
        // caller has to truncate as well.
        if (whole)
            number = std::trunc(number);
        // NaN fails both comparisons and is refused without a test of its own.
        if (number >= low && number <= high)
            return std::string();
    }
    return field + " is " + describeValue(value) + ", not a number within " + describeNumber(low) + " … " +
           describeNumber(high);
}

std::string checkExactWhole(const std::string& field, const Tovan2::LuaVar& value, double low, double high)
{
    if (value.isNumber())
    {
        const double number = value.toNumber();
        // 3.0 passes and 2.5 doesn't; the range test also refuses infinity when the limits are
        // finite, though it equals its own truncation.
        if (number >= low && number <= high && std::trunc(number) == number)
            return std::string();
    }
    return field + " is " + describeValue(value) + ", not a whole number within " + describeNumber(low) +
           " … " + describeNumber(high);
}

} // namespace minigame
