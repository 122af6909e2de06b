#pragma once
// The application's functions that scripts find in the engine table "tovan": "getSavedDataDir",
// "getTempDir" and "exitApp" from the moment the Lua state exists, and after the manifest has run
// the string-table reads "getString", "hasString", "getInteger", "getFloat" and the number
// formatter "toNumberString".
#include <memory>
#include <string>

namespace Tovan2
{

class BasicProperties;
class LuaState;
class LuaVar;

void publishStartupFunctions(LuaState& luaState);

// Binds the reads to this string table; once the table is gone they answer as an empty table would
// without entering anything.
void publishStringTableFunctions(LuaState& luaState, const std::shared_ptr<BasicProperties>& strings);

// The Lua "toNumberString": a number, or a table with the value at index 1 or under "v" and the
// precision at index 2 or under "precision" (indexed ones first; precision -1 when absent). Anything
// else formats 0.
std::string luaToNumberString(const LuaVar& argument);

} // namespace Tovan2
