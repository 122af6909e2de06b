#pragma once
// The text of a value a script raised as an error, for the host's report and for a log line that
// names a caught error: a string or number as it is, any other value by its "__tostring" when that
// gives a string (run in protected mode, so it may fail inside an error handler too), else
// "(error object is a <type> value)".
#include <string>

struct lua_State;

namespace Tovan2
{

class LuaVar;

// [-0, +1] Pushes the text of the value at the index.
void pushLuaErrorText(lua_State* state, int index);

// The text of the value; "" for no value or no interpreter. Never raises; the stack is left as found.
std::string luaErrorText(const LuaVar& value);

} // namespace Tovan2
