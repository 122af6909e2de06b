// The Lua class "ModifierVisibility": a timed modifier of a room's visibility.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierVisibility.h"

using namespace Tovan2;

void ModifierVisibility::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "ModifierFraction"))
        ModifierFraction::registerLuaClass(host);
    createCppClass(host, "ModifierVisibility", "ModifierFraction");
}
