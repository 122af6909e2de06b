#pragma once
// What newproxy(true) made before scripts lost it (a finaliser there would run with hooks off): a
// userdata with an empty metatable of its own, made by native code, as the global "testProxy".
#include <lua.hpp>

namespace LuaTesting
{

inline int makeTestProxy(lua_State* state)
{
    lua_newuserdata(state, 0);
    lua_newtable(state);
    lua_setmetatable(state, -2);
    return 1;
}

inline void registerTestProxy(lua_State* state)
{
    lua_pushcfunction(state, makeTestProxy);
    lua_setglobal(state, "testProxy");
}

} // namespace LuaTesting
