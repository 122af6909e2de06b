#include "engine/core/lua/LuaErrorText.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"

#include <lua.hpp>

namespace Tovan2
{

void pushLuaErrorText(lua_State* state, int index)
{
    index = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(state) + 1 + index;
    const int type = lua_type(state, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        lua_pushvalue(state, index);
        return;
    }
    // A stack with no room left (an overflow being reported) is named by the type alone.
    if (lua_checkstack(state, 3) && luaL_getmetafield(state, index, "__tostring"))
    {
        lua_pushvalue(state, index);
        // No handler: a failing "__tostring" only leaves its own error, which is dropped. Under
        // the call budget, as any call into the scripts.
        LuaState* host = LuaState::fromInterpreter(state);
        if (host)
            host->callBudget().enter(state, lua_gettop(state) - 1);
        const int status = lua_pcall(state, 1, 1, 0);
        if (host)
            host->callBudget().leave(state);
        if (status == 0 && lua_type(state, -1) == LUA_TSTRING)
            return;
        lua_pop(state, 1);
    }
    lua_pushfstring(state, "(error object is a %s value)", LuaState::typeName(type));
}

std::string luaErrorText(const LuaVar& value)
{
    lua_State* state = value.getInterpreter();
    if (!state || value.getRef() < 0 || !lua_checkstack(state, 4))
        return std::string();
    LuaStackGuard guard(value.getHost());
    value.push();
    pushLuaErrorText(state, -1);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    return text ? std::string(text, length) : std::string();
}

} // namespace Tovan2
