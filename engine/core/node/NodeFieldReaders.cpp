/*
 * Reads native objects and texts out of description tables and writes one key back. The node
 * reader goes through the object reader, and the field text reader through the single-value
 * conversion, so both of a pair accept the same values.
 */
#include "engine/core/node/NodeFieldReaders.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"

#include <lua.hpp>

namespace Tovan2
{

bool getObjectField(const LuaVar& table, const char* names, Interface*& out)
{
    LuaVar value = table.getFieldByNames(names);
    // Only one level is unwrapped: whatever a table yields must itself be a light userdata to pass
    // the next test.
    if (value.isTable())
        value = value.getCpp();
    if (!value.isLightUserdata())
        return false;
    out = value.toInterface();
    return true;
}

bool getNodeField(const LuaVar& table, const char* names, GameNode*& out)
{
    Interface* object = nullptr;
    if (!getObjectField(table, names, object))
        return false;
    out = dynamic_cast<GameNode*>(object);
    return true;
}

bool getStringField(const LuaVar& table, const char* names, UTF8String& out)
{
    return luaToUTF8String(table.getFieldByNames(names), out);
}

bool luaToUTF8String(const LuaVar& value, UTF8String& out)
{
    // A text past the engine's bound is reported and read as absent (LuaMadeBounds).
    return value.tryGetString(out);
}

void setLuaOnTick(const LuaVar& table, const LuaVar& value)
{
    if (!table.isTable())
        return;
    LuaState* host = table.getHost();
    lua_State* state = table.getInterpreter();
    LuaStackGuard guard(host);
    table.push();
    lua_pushliteral(state, "onTick");
    pushLuaArgument(*host, value);
    // Table, key and value were pushed in that order, so the table sits at -3. The call pops key
    // and value and leaves the table.
    lua_rawset(state, -3);
}

} // namespace Tovan2
