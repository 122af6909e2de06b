#include "engine/core/lua/CompileLuaMethod.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/LogFault.h"

#include <lua.hpp>

namespace Tovan2
{

LuaVar compileLuaMethod(const LuaVar& table, const std::string& code)
{
    LuaState* host = table.getHost();
    lua_State* state = table.getInterpreter();
    if (!host || !state)
        return LuaVar();
    LuaStackGuard guard(host);
    // The line break lets the code end in a comment.
    const std::string chunk = "return function(self) " + code + "\nend";
    if (luaL_loadbuffer(state, chunk.data(), chunk.size(), "=method") != 0)
    {
        const char* message = lua_tostring(state, -1);
        logFault("Lua method does not compile: %s\n", message ? message : "(no message)");
        return LuaVar(host);
    }
    // The chunk only makes the function; nothing in it can raise an error but memory.
    if (lua_pcall(state, 0, 1, 0) != 0 || !lua_isfunction(state, -1))
        return LuaVar(host);
    return LuaVar::popFromStack(host);
}

} // namespace Tovan2
