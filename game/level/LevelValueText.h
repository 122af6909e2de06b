#pragma once
// A Lua value as a fault line shows it: numbers as "%g" writes them, texts quoted (cut short),
// booleans as true or false, anything else by its type ("nil", "table").
#include <string>

namespace Tovan2
{
class LuaVar;
}

std::string luaValueText(const Tovan2::LuaVar& value);
