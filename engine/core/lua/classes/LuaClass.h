#pragma once
// Registration of native classes with the script class system ("engine/core.lua"). The script's
// globals are looked up at each call and called in protected mode: a failing global gives nil.
#include "engine/core/lua/LuaVar.h"

#include <string>

namespace Tovan2
{

class LuaState;

// True when the script's "getClass" gives a value other than nil or false for the name.
bool hasLuaClass(LuaState& host, const std::string& className);

// Declares the native class to the script ("createCppClass", then "setupMetatable" with the base
// name unless it is empty) and gives the class table, or nil when the script gave none. The
// class's "__getters" and "__setters" tables exist afterwards, ready for the bindings.
LuaVar createCppClass(LuaState& host, const std::string& className, const std::string& baseClassName);

} // namespace Tovan2
