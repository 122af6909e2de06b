#pragma once
// Turns Lua code text kept in data (a button's "onClick" text) into a function that runs the text
// as a method body, with the object's table as "self".
#include "engine/core/lua/LuaVar.h"

#include <string>

namespace Tovan2
{

// A function of one parameter, self, whose body is the code. Nil when the code does not compile
// (the compiler's message goes to the log), and "no value" when the table has no interpreter.
LuaVar compileLuaMethod(const LuaVar& table, const std::string& code);

} // namespace Tovan2
