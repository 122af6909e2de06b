/*
 * Lets a script's number through only when it is whole and in range, and otherwise logs the
 * refused value as scriptValueShown words it.
 */
#include "game/progress/ScriptNumber.h"

#include "engine/core/lua/LuaVar.h"
#include "engine/core/system/LogFault.h"

#include <cmath>
#include <cstdio>

std::string scriptValueShown(const Tovan2::LuaVar& value)
{
    if (!value.isNumber())
        return value.isNil() ? std::string("nil") : std::string("a ") + value.typeName();
    char text[32];
    // 17 digits tell any two doubles apart; the longest such text fits the 32 bytes.
    std::snprintf(text, sizeof(text), "%.17g", value.toNumber());
    return text;
}

bool scriptWholeNumber(const char* call, const char* what, const Tovan2::LuaVar& value, int32_t low,
                       int32_t high, const char* outcome, int32_t& out)
{
    // Text that looks like a number ("1e9") is no number: Lua would convert it, the game does not.
    const double number = value.isNumber() ? value.toNumber() : NAN;
    // NAN fails the first test. The range must be checked before the cast, which is undefined for
    // a double outside int32_t.
    if (std::isfinite(number) && number == std::trunc(number) && number >= low && number <= high)
    {
        out = static_cast<int32_t>(number);
        return true;
    }
    Tovan2::logFault("%s: the %s %s is no whole number in %d..%d; %s\n", call, what,
                     scriptValueShown(value).c_str(), low, high, outcome);
    return false;
}
