/*
 * Reads single values and lists out of a saved node and repairs or refuses what does not fit.
 * Numbers pass from the node lookup through a strict text parser to a range check, which either
 * takes the nearest end or leaves the caller's variable alone. The caller owns the damage counter
 * and passes it through the checked calls; whatever they reject or alter is reported through one
 * logging function that raises it. The unchecked readers neither log nor count, so a caller that
 * cares about damage has to use the checked ones.
 */
#include "game/progress/player/ProfileValues.h"

#include "engine/app/players/SavedFile.h"
#include "engine/core/system/Log.h"
#include "engine/core/text/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace profile
{

Tovan2::PropertyValuePtr valueOf(const Tovan2::PropertyNode& node, const std::string& key)
{
    return node.getValue(key);
}

// The cast gives null both for an element of another kind and for a null element, so callers need
// one test only.
Tovan2::PropertyValuePtr valueAt(const Tovan2::PropertyVector& vector, int32_t index)
{
    return std::dynamic_pointer_cast<Tovan2::PropertyValue>(vector.getProperty(index));
}

bool readInt(const Tovan2::PropertyNode& node, const std::string& key, int32_t& target)
{
    Tovan2::PropertyValuePtr value = valueOf(node, key);
    if (value)
        target = value->toInt();
    return value != nullptr;
}

bool readBool(const Tovan2::PropertyNode& node, const std::string& key, bool& target)
{
    Tovan2::PropertyValuePtr value = valueOf(node, key);
    if (value)
        target = Tovan2::propertyIsTrue(*value);
    return value != nullptr;
}

bool readText(const Tovan2::PropertyNode& node, const std::string& key, std::string& target)
{
    Tovan2::PropertyValuePtr value = valueOf(node, key);
    if (value)
        target = value->getText();
    return value != nullptr;
}

namespace
{

// A whole number as the engine writes and reads it: decimal, or hexadecimal after "#" or "0x" (as
// stringToInt takes it). False for any other text; a decimal beyond 64 bits gives the nearest limit.
bool parseWholeNumber(const std::string& text, long long& number)
{
    // "#" alone is enough to mean hexadecimal, but "0x" needs a digit after it. A bare "0x" is
    // therefore tried as decimal and fails on the x.
    const bool hex = (!text.empty() && text[0] == '#') ||
                     (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
    // The index of the first digit: 1 for "#1F", 2 for "0x1F", 1 for "-12" and 0 for "12". A minus
    // is allowed for decimals only.
    const size_t digits = hex ? (text[0] == '#' ? 1 : 2) : (text.empty() || text[0] != '-' ? 0 : 1);
    // Refuses text with no digits after its prefix, such as "", "-" or "#", and hexadecimal beyond
    // eight digits, which would not fit 32 bits.
    if (digits >= text.size() || (hex && text.size() - digits > 8))
        return false;
    for (size_t i = digits; i < text.size(); ++i)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                  : std::isdigit(static_cast<unsigned char>(text[i]))))
            return false;
    // Every character has been checked by now, so strtoll cannot stop early; on overflow it
    // returns the nearest limit of long long.
    number = hex ? Tovan2::stringToInt(text) : std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

} // namespace

std::string shownValue(const std::string& text)
{
    // Tested before each byte, and an escape is written whole, so the text can end slightly
    // longer, up to 43 bytes before the dots.
    constexpr size_t kShown = 40;
    std::string shown;
    size_t i = 0;
    for (; i < text.size() && shown.size() < kShown; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
        {
            // Backslash, x, two hexadecimal digits and the terminating zero: exactly five.
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            shown += escaped;
        }
        else
        {
            if (c == '"' || c == '\\')
                shown += '\\';
            shown += static_cast<char>(c);
        }
    }
    if (i < text.size())
    {
        // Never half a character before the cut.
        while (!shown.empty() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        {
            // text[i] is the first byte not shown. While it is a UTF-8 continuation byte, the cut
            // lies inside a character and moves back. With 39 letters and then a two-byte
            // character, the first pass shows 40 bytes; one step back drops the lead byte and
            // leaves the 39 letters.
            shown.pop_back();
            --i;
        }
        shown += "...";
    }
    return shown;
}

// number is written only at the very end, so on every refusal the caller still has its old value.
// low must not exceed high, as std::clamp requires.
bool checkedInt(const std::string& what, const std::string& text, int32_t low, int32_t high,
                OutOfRange outside, const std::string& instead, int32_t& number, int32_t& damage)
{
    long long parsed = 0;
    if (!parseWholeNumber(text, parsed))
    {
        logDamage(what + " is \"" + shownValue(text) + "\", no whole number; " + instead, damage);
        return false;
    }
    // A number beyond 64 bits reads as the nearest limit, out of range as well.
    const long long clamped = std::clamp<long long>(parsed, low, high);
    // The clamp changes the number exactly when it was out of range. For "9" in -1..4, Refused
    // returns false, while Nearest logs the change and takes 4.
    if (clamped != parsed && outside == OutOfRange::Refused)
    {
        logDamage(what + " is " + shownValue(text) + ", out of range " + std::to_string(low) + ".." +
                      std::to_string(high) + "; " + instead,
                  damage);
        return false;
    }
    if (clamped != parsed)
        logDamage(what + " is " + shownValue(text) + ", out of range; " + std::to_string(clamped) +
                      " is taken",
                  damage);
    number = static_cast<int32_t>(clamped);
    return true;
}

namespace
{

bool readRanged(const Tovan2::PropertyNode& node, const std::string& key, int32_t low, int32_t high,
                OutOfRange outside, int32_t& target, int32_t& damage)
{
    Tovan2::PropertyValuePtr value = valueOf(node, key);
    if (!value)
    {
        // An absent key is normal and passes silently; a key that is there but holds another kind
        // is damage.
        if (node.hasProperty(key))
            logDamage("\"" + key + "\" is no value; " + std::to_string(target) + " is kept", damage);
        return false;
    }
    // The text naming the kept value is built before the call, so it shows the target as it was.
    // The result is not passed on: the function returns true whenever the key held a value, even
    // if that value was refused and the target did not change.
    checkedInt("\"" + key + "\"", value->getText(), low, high, outside, std::to_string(target) + " is kept",
               target, damage);
    return true;
}

} // namespace

bool readCheckedInt(const Tovan2::PropertyNode& node, const std::string& key, int32_t low, int32_t high,
                    int32_t& target, int32_t& damage)
{
    return readRanged(node, key, low, high, OutOfRange::Nearest, target, damage);
}

bool readIntInRange(const Tovan2::PropertyNode& node, const std::string& key, int32_t low, int32_t high,
                    int32_t& target, int32_t& damage)
{
    return readRanged(node, key, low, high, OutOfRange::Refused, target, damage);
}

Tovan2::PropertyVectorPtr vectorOf(const Tovan2::PropertyNode& node, const std::string& key, int32_t& damage)
{
    Tovan2::PropertyVectorPtr vector = node.getVector(key);
    if (!vector && node.hasProperty(key))
        logDamage("\"" + key + "\" is no list", damage);
    return vector;
}

int32_t readableCount(const Tovan2::PropertyVector& vector, int32_t limit, const std::string& what,
                      int32_t& damage)
{
    // With those the read left unread past its limit.
    const size_t found = size_t(vector.size()) + vector.getEntriesLeftUnread();
    // Unread entries count towards the limit too, so a list cut short by the read is still
    // noticed. With 7 entries held, 3 unread and a limit of 5, found is 10, the damage grows by
    // one and 5 is returned.
    if (found <= size_t(limit))
        return vector.size();
    // The read's own cut keeps the file's first entries and leaves the rest unread.
    const size_t unread = vector.getEntriesLeftUnread();
    const std::string unreadPart =
        unread > 0 ? " (" + std::to_string(unread) + " of them unread)" : std::string();
    logDamage("\"" + what + "\" holds " + std::to_string(found) + " entries; the first " +
                  std::to_string(limit) + " are kept" + unreadPart,
              damage);
    // The list may hold fewer elements than the limit when the rest was left unread, and callers
    // index up to the number returned.
    return std::min(limit, vector.size());
}

// The counter rises on every call, also after logging has stopped, so it gives the full number of
// damaged entries and not the number of lines written.
void logDamage(const std::string& what, int32_t& damage)
{
    // A hostile file may hold many bad entries: the first few are enough to tell what happened.
    if (damage++ < Tovan2::MAX_LOGGED_REFUSALS)
        Tovan2::logPrintf("A saved player profile is damaged: %s.\n", what.c_str());
}

} // namespace profile
