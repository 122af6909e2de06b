#include "engine/core/lua/binding/LuaConvert.h"

#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaState.h"

#include <lua.hpp>

namespace Tovan2
{
namespace LuaStack
{

int toInt(LuaState& host, int index)
{
    return truncateToInt(toNumber(host, index));
}

long long toLongLong(LuaState& host, int index)
{
    // Truncation toward zero, defined for NaN and for numbers beyond the 64-bit range.
    return checkedFloatToInt<long long>(toNumber(host, index));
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
    if (!host.made().admitText(length))
    {
        lua_pop(state, 1);
        throw LuaRefusedValue();
    }
    std::string result(text, length);
    lua_pop(state, 1);
    return result;
}

LuaVar toLuaVar(LuaState& host, int index)
{
    lua_pushvalue(host.getInterpreter(), index);
    return LuaVar::popFromStack(&host);
}

void toObjectByField(LuaState& host, int index, LuaObject*& face, Interface*& raw)
{
    face = nullptr;
    raw = nullptr;
    lua_State* state = host.getInterpreter();
    void* pointer = nullptr;
    switch (lua_type(state, index))
    {
    case LUA_TTABLE:
    {
        // Any other table: "__cpp" is read with ordinary indexing; the field of the table itself
        // comes first and needs no protection.
        host.pushCppKey();
        lua_rawget(state, index);
        int type = lua_type(state, -1);
        if (type == LUA_TNIL)
        {
            lua_settop(state, -2);
            lua_checkstack(state, 8);
            host.pushCppKey();
            host.getTable(index);
            type = lua_type(state, -1);
        }
        if (type == LUA_TLIGHTUSERDATA)
            pointer = lua_touserdata(state, -1);
        lua_settop(state, -2);
        break;
    }
    case LUA_TLIGHTUSERDATA:
        pointer = lua_touserdata(state, index);
        break;
    default:
        // A full userdata belongs to a library or to the binding, never an object.
        return;
    }
    host.checkObject(pointer, face, raw);
}

Interface* toInterface(LuaState& host, int index)
{
    LuaObject* face = nullptr;
    Interface* raw = nullptr;
    toObject(host, index, face, raw);
    return face ? static_cast<Interface*>(face) : raw;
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
