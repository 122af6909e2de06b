#pragma once
// The numbers of a minigame's description as its checks read them: each value named the way a
// log line shows it, so that a refused "12" (a string) or NaN is not mistaken for a 0.
#include <string>

namespace Tovan2
{
class LuaVar;
} // namespace Tovan2

namespace minigame
{

// A number as a log line shows it: "-1", "0.25", "1e+300", "NaN", "infinity", "-infinity".
std::string describeNumber(double value);
// A description value as a log line shows it: a number as above, a text as the string "…" (cut
// when long), "missing" for nil, and any other value by its kind ("a table", "the boolean true").
std::string describeValue(const Tovan2::LuaVar& value);
// The key in quotes, as log lines name a key.
std::string quoted(const std::string& key);
// Why the field's value (the field named as the line shows it, e.g. quoted("numPieces")) is no
// number within low … high (a whole number is truncated toward zero first); empty when it is one.
// Nil counts as missing.
std::string checkNumber(const std::string& field, const Tovan2::LuaVar& value, double low, double high,
                        bool whole);
// The same for a count that must be given whole: a fraction is refused, not truncated.
std::string checkExactWhole(const std::string& field, const Tovan2::LuaVar& value, double low, double high);

} // namespace minigame
