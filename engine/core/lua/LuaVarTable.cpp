// LuaVar: the operations on tables.
#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"

#include <lua.hpp>

#include <map>
#include <utility>
#include <vector>

namespace Tovan2
{

namespace
{

// Nesting beyond this is shared instead of copied or merged, so that deep or self-containing
// tables cannot exhaust the native stack.
constexpr size_t kMaxCopyDepth = 200;

void rawSet(const LuaVar& table, const LuaVar& key, const LuaVar& value)
{
    lua_State* state = table.getInterpreter();
    if (!state)
        return;
    LuaStackGuard guard(table.getHost());
    table.push();
    pushLuaArgument(*table.getHost(), key);
    pushLuaArgument(*table.getHost(), value);
    if (lua_type(state, -3) == LUA_TTABLE && !lua_isnil(state, -2))
        lua_rawset(state, -3);
}

// A table's identity, for telling tables apart without holding them on the stack.
const void* pointerOfTable(const LuaVar& table)
{
    LuaStackGuard guard(table.getHost());
    table.push();
    return lua_topointer(table.getInterpreter(), -1);
}

// The copies made by one deep copy, by the source table's identity and the levels still to copy
// below it. A table reached by many paths (one shared by many entries) is copied once and its copy
// shared the same way, so the work follows the number of tables, not the number of paths to them;
// a table that contains itself is found here too and maps to its own copy.
using CopyMemo = std::map<std::pair<const void*, int>, LuaVar>;

void copyValue(LuaVar& target, const LuaVar& source, int depth, size_t level, CopyMemo& copies)
{
    if (depth == 0 || level >= kMaxCopyDepth || !source.isTable())
    {
        target = LuaVar(source);
        return;
    }
    const std::pair<const void*, int> key{pointerOfTable(source), depth};
    if (auto found = copies.find(key); found != copies.end())
    {
        target = found->second;
        return;
    }
    target = LuaVar::newTable(source.getHost());
    copies.emplace(key, target);
    int nextDepth = depth < 0 ? depth : depth - 1;
    for (LuaTableIterator it(source); !it.atEnd(); ++it)
    {
        LuaVar copy;
        copyValue(copy, it.value(), nextDepth, level + 1, copies);
        rawSet(target, it.key(), copy);
    }
}

void mergeTable(const LuaVar& source, const LuaVar& destination, bool overwrite, bool recursive,
                std::vector<LuaVar>& path)
{
    path.push_back(source);
    for (LuaTableIterator it(source); !it.atEnd(); ++it)
    {
        const LuaVar& value = it.value();
        LuaTableRef field(destination, it.key());
        bool descend = recursive && value.isTable() && path.size() < kMaxCopyDepth;
        for (size_t i = 0; descend && i < path.size(); ++i)
            descend = !(path[i] == value);
        if (descend)
        {
            if (!field.isTable())
                field.setNewTable();
            mergeTable(value, LuaVar(field), overwrite, recursive, path);
        }
        else if (overwrite || field.isNil())
        {
            field = value;
        }
    }
    path.pop_back();
}

} // namespace

LuaTableRef LuaVar::changingIndex(LuaVar key)
{
    if (isNil())
        makeTable();
    return LuaTableRef(*this, std::move(key));
}

LuaTableRef LuaVar::operator[](int key)
{
    return changingIndex(LuaVar(getHost(), key));
}

LuaTableRef LuaVar::operator[](const char* key)
{
    return changingIndex(LuaVar(getHost(), key));
}

LuaTableRef LuaVar::operator[](const std::string& key)
{
    return changingIndex(LuaVar(getHost(), key));
}

LuaTableRef LuaVar::operator[](const LuaVar& key)
{
    return changingIndex(key);
}

LuaTableRef LuaVar::operator[](int key) const
{
    return LuaTableRef(*this, LuaVar(getHost(), key));
}

LuaTableRef LuaVar::operator[](const char* key) const
{
    return LuaTableRef(*this, LuaVar(getHost(), key));
}

LuaTableRef LuaVar::operator[](const std::string& key) const
{
    return LuaTableRef(*this, LuaVar(getHost(), key));
}

LuaTableRef LuaVar::operator[](const LuaVar& key) const
{
    return LuaTableRef(*this, key);
}

LuaVar LuaVar::getAt(int index) const
{
    lua_State* state = getInterpreter();
    if (!state)
        return LuaVar();
    LuaStackGuard guard(getHost());
    push();
    lua_pushinteger(state, index);
    getHost()->getTable(-2);
    return popFromStack(getHost());
}

int LuaVar::length() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return 0;
    LuaStackGuard guard(getHost());
    push();
    return static_cast<int>(lua_objlen(state, -1));
}

int LuaVar::countElements() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return 0;
    LuaStackGuard guard(getHost());
    push();
    if (lua_type(state, -1) != LUA_TTABLE)
        return 0;
    int count = 0;
    lua_pushnil(state);
    while (lua_next(state, -2))
    {
        ++count;
        lua_pop(state, 1);
    }
    return count;
}

void LuaVar::setMetatable(const LuaVar& metatable)
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return;
    LuaStackGuard guard(getHost());
    push();
    // Setting a metatable on any other type would change the one shared by all values of that type.
    int type = lua_type(state, -1);
    if (type != LUA_TTABLE && type != LUA_TUSERDATA)
        return;
    pushLuaArgument(*getHost(), metatable);
    int metatype = lua_type(state, -1);
    if (metatype == LUA_TTABLE || metatype == LUA_TNIL)
        lua_setmetatable(state, -2);
}

LuaVar LuaVar::getMetatable() const
{
    lua_State* state = getInterpreter();
    if (!state)
        return LuaVar();
    LuaStackGuard guard(getHost());
    push();
    if (!lua_getmetatable(state, -1))
        return LuaVar(getHost());
    return popFromStack(getHost());
}

namespace
{

LuaVar rawTableField(const LuaVar& table, const char* name)
{
    lua_State* state = table.getInterpreter();
    if (!state)
        return LuaVar();
    LuaStackGuard guard(table.getHost());
    table.push();
    if (lua_type(state, -1) != LUA_TTABLE)
        return LuaVar(table.getHost());
    lua_pushstring(state, name);
    lua_rawget(state, -2);
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushstring(state, name);
        lua_pushvalue(state, -2);
        lua_rawset(state, -4);
    }
    return LuaVar::popFromStack(table.getHost());
}

} // namespace

void LuaVar::rawSetField(const char* key, const LuaVar& value) const
{
    lua_State* state = getInterpreter();
    if (!state || !isTable())
        return;
    LuaStackGuard guard(getHost());
    push();
    lua_pushstring(state, key);
    // A value without this interpreter (an empty handle) stores nil.
    if (value.getInterpreter() == state)
        value.push();
    else
        lua_pushnil(state);
    lua_rawset(state, -3);
}

LuaVar LuaVar::getGettersTable()
{
    return rawTableField(*this, "__getters");
}

LuaVar LuaVar::getSettersTable()
{
    return rawTableField(*this, "__setters");
}

bool LuaVar::operator==(const LuaVar& other) const
{
    lua_State* state = getInterpreter();
    if (!state || other.getInterpreter() != state)
        return false;
    LuaStackGuard guard(getHost());
    push();
    other.push();
    return lua_rawequal(state, -1, -2) != 0;
}

bool LuaVar::operator==(int value) const
{
    return isNumber() && toNumber() == static_cast<double>(value);
}

LuaTableIterator LuaVar::begin() const
{
    return LuaTableIterator(*this);
}

LuaTableIterator LuaVar::end() const
{
    return LuaTableIterator();
}

void LuaVar::deepCopy(const LuaVar& source, int depth)
{
    CopyMemo copies;
    copyValue(*this, source, depth, 0, copies);
}

void LuaVar::copyInto(const LuaVar& destination, bool overwrite, bool recursive) const
{
    if (!isTable())
        return;
    std::vector<LuaVar> path;
    mergeTable(*this, destination, overwrite, recursive, path);
}

} // namespace Tovan2
