#pragma once
// Reading a saved profile node: a key of another kind than expected counts as absent, lists are
// read up to a limit, and the profile notes what it had to leave out.
#include "engine/app/players/SavedFile.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"

#include <cstdint>
#include <string>

namespace profile
{

// The most entries one saved list of a profile may hold (hint ids, upgrades of a room, presents,
// notice names); a damaged or hostile file cannot make a profile grow beyond it.
constexpr int32_t MAX_LIST_ENTRIES = 1000;
static_assert(MAX_LIST_ENTRIES <= Tovan2::MAX_SAVED_LIST_ENTRIES,
              "a profile's list keeps what the read kept");

// The value under the key, or null when absent or not a value.
Tovan2::PropertyValuePtr valueOf(const Tovan2::PropertyNode& node, const std::string& key);
// The element as a value; null when it is of another kind.
Tovan2::PropertyValuePtr valueAt(const Tovan2::PropertyVector& vector, int32_t index);

// Each reads the key when it holds a value and returns whether it did; the target keeps its value
// otherwise.
bool readInt(const Tovan2::PropertyNode& node, const std::string& key, int32_t& target);
bool readBool(const Tovan2::PropertyNode& node, const std::string& key, bool& target);
bool readText(const Tovan2::PropertyNode& node, const std::string& key, std::string& target);

// The saved text as a log line shows it: control bytes, quotes and backslashes escaped, and cut
// after a few dozen bytes.
std::string shownValue(const std::string& text);

// What becomes of a whole number outside its range.
enum class OutOfRange
{
    Nearest, // taken as the nearest end
    Refused, // refused, as text that is no whole number is
};

// The text as a whole number in low..high (decimal, or hexadecimal after "#" or "0x"). True with the
// number in number; a number outside the range is taken as the nearest or refused, as outside says.
// Whatever is refused or changed is logged, naming what and the text, with instead (what is taken
// in its place), and counted in damage, so that the file is kept aside before the next save
// changes it.
bool checkedInt(const std::string& what, const std::string& text, int32_t low, int32_t high,
                OutOfRange outside, const std::string& instead, int32_t& number, int32_t& damage);

// readInt for a number that must be whole and lie in low..high. A key that is no value or text that
// is no whole number leaves the target as it was; a number outside the range is taken as the
// nearest. Either is logged and counted in damage.
bool readCheckedInt(const Tovan2::PropertyNode& node, const std::string& key, int32_t low, int32_t high,
                    int32_t& target, int32_t& damage);
// readCheckedInt for a number whose range has no nearest that means anything: a key that is no
// value, text that is no whole number or a number outside low..high leaves the target as it was
// (logged and counted).
bool readIntInRange(const Tovan2::PropertyNode& node, const std::string& key, int32_t low, int32_t high,
                    int32_t& target, int32_t& damage);

// The vector under the key when present and a vector. A key present with another kind is logged
// (and counted in damage).
Tovan2::PropertyVectorPtr vectorOf(const Tovan2::PropertyNode& node, const std::string& key, int32_t& damage);
// The number of elements to read: at most limit; more, those the read left unread included, are
// logged and counted in damage.
int32_t readableCount(const Tovan2::PropertyVector& vector, int32_t limit, const std::string& what,
                      int32_t& damage);

// Logs one damaged entry of a profile and counts it.
void logDamage(const std::string& what, int32_t& damage);

} // namespace profile
