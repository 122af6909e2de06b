// LuaVar: the debug text of values.
#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"

#include <lua.hpp>

#include <cstdio>

namespace Tovan2
{

namespace
{

std::string functionText(const LuaVar& function)
{
    if (function.isCFunction())
        return "<C function>";
    std::string text = "<Lua function>";
    lua_State* state = function.getInterpreter();
    LuaStackGuard guard(function.getHost());
    function.push();
    lua_Debug info{};
    if (!lua_getinfo(state, ">Sn", &info))
        return text;
    text += ' ';
    if (info.name)
        text += info.name;
    else if (info.source)
        text += info.source[0] == '@' ? info.source + 1 : info.source;
    text += ':';
    text += std::to_string(info.linedefined);
    return text;
}

} // namespace

std::string LuaVar::toDebugString(const std::string& indentation) const
{
    int valueType = type();
    switch (valueType)
    {
    case LUA_TBOOLEAN:
        return toBool() ? "true" : "false";
    case LUA_TNUMBER:
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%lg", toNumber());
        return buffer;
    }
    case LUA_TSTRING:
        return "\"" + toString() + "\"";
    case LUA_TFUNCTION:
        return functionText(*this);
    case LUA_TTABLE:
    {
        // Only a top-level call expands nested tables, so cycles cannot recurse.
        std::string inner = indentation + "\t";
        std::string text = "{\n";
        for (LuaTableIterator it(*this); !it.atEnd(); ++it)
        {
            text += inner;
            text += it.key().isTable() ? std::string("{table}") : it.key().toDebugString(inner);
            text += " = ";
            if (it.value().isTable() && !indentation.empty())
                text += "{..table..}";
            else
                text += it.value().toDebugString(inner);
            text += "\n";
        }
        text += indentation + "}";
        return text;
    }
    default:
        return std::string("<") + LuaState::typeName(valueType) + ">";
    }
}

} // namespace Tovan2
