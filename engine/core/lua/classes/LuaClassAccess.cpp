#include "engine/core/lua/classes/LuaClassAccess.h"

#include "engine/core/lua/binding/LuaWrapperBase.h"

#include <lua.hpp>

namespace Tovan2
{

// Entered from Lua as metamethods: no object with a destructor lives in these frames, since a Lua
// error raised by a script's accessor passes through them.
namespace
{

// Upvalue 1: the string "__getters". Values: the object, the key.
int indexObject(lua_State* state)
{
    lua_settop(state, 2);
    if (!lua_getmetatable(state, 1))
    {
        lua_pushliteral(state, "attempt to index the class of an object without one");
        return lua_error(state);
    }
    lua_pushvalue(state, 2);
    lua_gettable(state, 3); // the class and its bases
    if (lua_type(state, 4) != LUA_TNIL)
        return 1;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_rawget(state, 3);
    if (lua_type(state, 5) != LUA_TTABLE)
        return 0;
    lua_pushvalue(state, 2);
    lua_gettable(state, 5); // the getters of the class and of its bases
    if (!lua_toboolean(state, 6))
        return 0;
    if (LuaWrapperBase* bound = LuaWrapperBase::pushBound(state, 6))
    {
        lua_pushvalue(state, 1);
        return LuaWrapperBase::callBound(bound, state, 7) > 0 ? 1 : 0;
    }
    lua_pushvalue(state, 1);
    lua_call(state, 1, 1);
    return 1;
}

// Upvalue 1: the string "__setters". Values: the object, the key, the value.
int assignObject(lua_State* state)
{
    lua_settop(state, 3);
    if (!lua_getmetatable(state, 1))
    {
        lua_pushliteral(state, "attempt to assign through the class of an object without one");
        return lua_error(state);
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_rawget(state, 4);
    if (lua_type(state, 5) == LUA_TTABLE)
    {
        lua_pushvalue(state, 2);
        lua_gettable(state, 5); // the setters of the class and of its bases
        if (lua_toboolean(state, 6))
        {
            LuaWrapperBase* bound = LuaWrapperBase::pushBound(state, 6);
            lua_pushvalue(state, 1);
            lua_pushvalue(state, 3);
            if (bound)
                LuaWrapperBase::callBound(bound, state, 7);
            else
                lua_call(state, 2, 0);
            return 0;
        }
    }
    lua_settop(state, 3);
    lua_rawset(state, 1);
    return 0;
}

} // namespace

int openClassAccess(lua_State* state)
{
    lua_createtable(state, 0, 2);
    lua_pushliteral(state, "__getters");
    lua_pushcclosure(state, indexObject, 1);
    lua_setfield(state, -2, "index");
    lua_pushliteral(state, "__setters");
    lua_pushcclosure(state, assignObject, 1);
    lua_setfield(state, -2, "newindex");
    return 1;
}

} // namespace Tovan2
