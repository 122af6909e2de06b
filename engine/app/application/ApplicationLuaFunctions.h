#pragma once
// The application's functions that scripts find in the engine table "tovan" from the moment the Lua
// state exists: "getSavedDataDir", "getTempDir" and "exitApp".
namespace Tovan2
{

class LuaState;

void publishStartupFunctions(LuaState& luaState);

} // namespace Tovan2
