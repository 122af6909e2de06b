#include "engine/core/lua/LuaLibraryGuards.h"

#include "engine/core/lua/LuaState.h"

#include <lua.hpp>

#include <atomic>

namespace Tovan2
{

// Entered from Lua and left by lua_error (a long jump): no object with a destructor lives here.
namespace
{

// The registry's key of the debug library's own traceback.
char g_libraryTracebackKey;
// The library's newproxy and string.rep (the same for every interpreter), kept out of the scripts'
// reach (debug.getupvalue).
std::atomic<lua_CFunction> g_libraryNewproxy{nullptr};
std::atomic<lua_CFunction> g_libraryRep{nullptr};

// A closed library function: raises that it is closed; its name is upvalue 1.
int closedFunction(lua_State* state)
{
    return luaL_error(state, "%s is closed to scripts: the engine's time budget of every call needs it",
                      lua_tostring(state, lua_upvalueindex(1)));
}

void closeField(lua_State* state, const char* library, const char* name)
{
    if (library)
    {
        lua_getfield(state, LUA_GLOBALSINDEX, library);
        if (!lua_istable(state, -1))
        {
            lua_pop(state, 1);
            return;
        }
        lua_pushfstring(state, "%s.%s", library, name);
    }
    else
    {
        lua_pushvalue(state, LUA_GLOBALSINDEX);
        lua_pushstring(state, name);
    }
    lua_pushcclosure(state, closedFunction, 1);
    lua_setfield(state, -2, name);
    lua_pop(state, 1);
}

// newproxy without a metatable, as the library's makes it: with one, a finaliser could
// be given, which Lua runs with hooks off.
int guardedNewproxy(lua_State* state)
{
    if (lua_toboolean(state, 1))
        return luaL_error(state,
                          "newproxy with a metatable is closed to scripts: a finaliser would run beyond the "
                          "engine's time budget of every call");
    lua_settop(state, 1);
    lua_pushcfunction(state, g_libraryNewproxy.load());
    lua_insert(state, 1);
    lua_call(state, 1, 1);
    return 1;
}

// xpcall's message handler: the script's (upvalue 1), unless the error is the one the hook raised.
// Lua runs the handler of an error raised from a hook with hooks off, so a loop there would never
// be stopped; the stop goes on as it is.
int guardedMessageHandler(lua_State* state)
{
    LuaState* host = LuaState::fromInterpreter(state);
    if (host && host->callBudget().isRaisedByHook(state, 1))
    {
        lua_settop(state, 1);
        return 1;
    }
    const int arguments = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    // The library's traceback as the handler starts at the error, not at this function.
    lua_CFunction handler = lua_tocfunction(state, -1);
    LuaLibraryGuards::pushLibraryTraceback(state);
    const bool isTraceback = handler && handler == lua_tocfunction(state, -1);
    lua_pop(state, 1);
    lua_insert(state, 1);
    if (isTraceback && arguments <= 1 && (lua_isstring(state, 2) || lua_isnoneornil(state, 2)))
    {
        lua_settop(state, 2);
        lua_pushinteger(state, 2);
        lua_call(state, 2, 1);
        return 1;
    }
    lua_call(state, arguments, 1);
    return 1;
}

// Lua 5.1's xpcall with the message handler guarded.
int guardedXpcall(lua_State* state)
{
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_pushcclosure(state, guardedMessageHandler, 1);
    lua_insert(state, 1);
    const int status = lua_pcall(state, 0, LUA_MULTRET, 1);
    lua_pushboolean(state, status == 0);
    lua_replace(state, 1);
    return lua_gettop(state);
}

// string.rep with the size of its result checked first.
int guardedRep(lua_State* state)
{
    size_t length = 0;
    luaL_checklstring(state, 1, &length);
    const lua_Number count = luaL_checknumber(state, 2);
    if (length == 0 || !(count >= 1))
    {
        lua_pushliteral(state, "");
        return 1;
    }
    LuaState* host = LuaState::fromInterpreter(state);
    const lua_Number limit = host ? static_cast<lua_Number>(host->heap().capBytes()) : 0;
    if (host && static_cast<lua_Number>(length) * count > limit)
        return luaL_error(state,
                          "not enough memory: string.rep's result of %f bytes is past the scripts' "
                          "memory cap of %d MB",
                          static_cast<lua_Number>(length) * count,
                          static_cast<int>(host->heap().capBytes() >> 20));
    lua_pushcfunction(state, g_libraryRep.load());
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

} // namespace

void LuaLibraryGuards::install(lua_State* state)
{
    lua_getfield(state, LUA_GLOBALSINDEX, "debug");
    if (lua_istable(state, -1))
    {
        lua_pushlightuserdata(state, &g_libraryTracebackKey);
        lua_getfield(state, -2, "traceback");
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
    lua_pop(state, 1);
    for (const char* name : {"sethook", "gethook"})
        closeField(state, "debug", name);
    lua_getfield(state, LUA_GLOBALSINDEX, "newproxy");
    if (lua_CFunction newproxy = lua_tocfunction(state, -1))
    {
        g_libraryNewproxy.store(newproxy);
        lua_pushcfunction(state, guardedNewproxy);
        lua_setfield(state, LUA_GLOBALSINDEX, "newproxy");
    }
    lua_pop(state, 1);

    lua_pushcfunction(state, guardedXpcall);
    lua_setfield(state, LUA_GLOBALSINDEX, "xpcall");

    lua_getfield(state, LUA_GLOBALSINDEX, "string");
    if (lua_istable(state, -1))
    {
        lua_getfield(state, -1, "rep");
        if (lua_CFunction rep = lua_tocfunction(state, -1))
        {
            g_libraryRep.store(rep);
            lua_pushcfunction(state, guardedRep);
            lua_setfield(state, -3, "rep");
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}

void LuaLibraryGuards::pushLibraryTraceback(lua_State* state)
{
    lua_pushlightuserdata(state, &g_libraryTracebackKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
}

} // namespace Tovan2
