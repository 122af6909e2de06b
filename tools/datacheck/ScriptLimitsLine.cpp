/*
 * Formats the script limits a Lua state has measured into one report line, with byte counts
 * shifted right by 10 and 20 bits into whole KB and MB, rounded down.
 */
#include "tools/datacheck/ScriptLimitsLine.h"

#include "engine/core/lua/LuaState.h"

#include <cstdio>

namespace datacheck
{

std::string scriptLimitsLine(const Tovan2::LuaState& lua)
{
    char line[512];
    // snprintf cuts a text over 511 characters, so a long call name shortens the line.
    std::snprintf(line, sizeof line,
                  "the scripts' longest call took %llu ms of processor time (%s), budget %d ms; their memory "
                  "peaked at %zu KB, cap %zu MB",
                  static_cast<unsigned long long>(lua.callBudget().longestCallMs()),
                  lua.callBudget().longestCallWhere().c_str(), lua.callBudget().budgetMs(),
                  lua.heap().peakBytes() >> 10, lua.heap().capBytes() >> 20);
    return line;
}

} // namespace datacheck
