#pragma once
// A count, an amount or a number a script hands the player's progress: a finite whole number in a
// range. Anything else (a fraction, infinity, NaN, a number out of range, text, nil) is refused with
// one line, so that no script raises a count or the money with a value it did not play for.
#include <cstdint>
#include <string>

namespace Tovan2
{
class LuaVar;
} // namespace Tovan2

// The value as a log line shows it: the number in full, "nil", or "a string", "a table", ...
std::string scriptValueShown(const Tovan2::LuaVar& value);

// True with the number in out when the value is a whole number in low..high; otherwise one line
// "<call>: the <what> <value> is no whole number in low..high; <outcome>" and out is untouched.
bool scriptWholeNumber(const char* call, const char* what, const Tovan2::LuaVar& value, int32_t low,
                       int32_t high, const char* outcome, int32_t& out);
