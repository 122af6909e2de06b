#include "engine/core/lua/binding/LuaConvert.h"

#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaState.h"

#include <lua.hpp>

namespace Tovan2
{
namespace LuaStack
{

double toNumber(LuaState& host, int index)
{
    return lua_tonumber(host.getInterpreter(), index);
}

int toInt(LuaState& host, int index)
{
    return truncateToInt(toNumber(host, index));
}

long long toLongLong(LuaState& host, int index)
{
    double value = toNumber(host, index);
    // Truncation toward zero, defined for NaN and for numbers beyond the 64-bit range.
    if (!(value == value))
        return 0;
    if (value >= 9.2e18)
        return 9200000000000000000LL;
    if (value <= -9.2e18)
        return -9200000000000000000LL;
    return static_cast<long long>(value);
}

bool toBool(LuaState& host, int index)
{
    return lua_toboolean(host.getInterpreter(), index) != 0;
}

std::string toString(LuaState& host, int index)
{
    lua_State* state = host.getInterpreter();
    int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return std::string();
    // A number is converted on a copy, so the value in the call's slot stays a number.
    lua_pushvalue(state, index);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    std::string result(text, length);
    lua_pop(state, 1);
    return result;
}

LuaVar toLuaVar(LuaState& host, int index)
{
    lua_pushvalue(host.getInterpreter(), index);
    return LuaVar::popFromStack(&host);
}

Interface* toInterface(LuaState& host, int index)
{
    lua_State* state = host.getInterpreter();
    bool fromTable = lua_type(state, index) == LUA_TTABLE;
    if (fromTable)
    {
        lua_checkstack(state, 8);
        lua_pushliteral(state, "__cpp");
        host.getTable(index);
        index = lua_gettop(state);
    }
    // A full userdata belongs to a library or to the binding, never an object.
    Interface* object = nullptr;
    if (lua_type(state, index) == LUA_TLIGHTUSERDATA)
        object = host.findObject(lua_touserdata(state, index));
    if (fromTable)
        lua_pop(state, 1);
    return object;
}

void pushPoint(LuaState& host, double x, double y)
{
    lua_State* state = host.getInterpreter();
    lua_createtable(state, 0, 2);
    lua_pushnumber(state, x);
    lua_setfield(state, -2, "x");
    lua_pushnumber(state, y);
    lua_setfield(state, -2, "y");
}

} // namespace LuaStack
} // namespace Tovan2
