/*
 * Implements a lazy reference to a table field and a forward iterator over a table's pairs. A
 * reference keeps only handles to the table and the key, so each read or write looks the field up
 * again and sees what scripts have changed since. Reads go through push() and inspect the value on
 * top of the stack; the assignments put one value on the stack and let storeTop() move it into the
 * field. Chained indexing builds further references from the field's current value. The iterator
 * keeps its own handles to the table and the current pair, and a nil table handle marks the end.
 */
#include "engine/core/lua/LuaTableRef.h"

#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/text/UTF8String.h"

#include <lua.hpp>

#include <utility>

namespace Tovan2
{

LuaTableRef::LuaTableRef(const LuaVar& table, LuaVar key) : m_table(table), m_key(std::move(key)) {}

// The stack goes from table, key to table, value and then to value alone, so the net effect is one
// slot.
void LuaTableRef::push() const
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return;
    lua_checkstack(state, 4);
    m_table.push();
    pushLuaArgument(*m_table.getHost(), m_key);
    m_table.getHost()->getTable(-2);
    lua_remove(state, -2);
}

// Reorders the stack for setTable, which wants the key below the value: value, table becomes
// table, value, then table, value, key becomes table, key, value. That leaves the table at -3. The
// caller must have checked that there is an interpreter.
void LuaTableRef::storeTop() const
{
    lua_State* state = m_table.getInterpreter();
    m_table.push();
    lua_insert(state, -2);
    pushLuaArgument(*m_table.getHost(), m_key);
    lua_insert(state, -2);
    m_table.getHost()->setTable(-3);
    lua_pop(state, 1);
}

int LuaTableRef::fieldType() const
{
    lua_State* state = m_table.getInterpreter();
    // LUA_TNONE is distinct from a stored nil, yet isNil() accepts both, so a reference without an
    // interpreter reads as nil.
    if (!state)
        return LUA_TNONE;
    LuaStackGuard guard(m_table.getHost());
    push();
    return lua_type(state, -1);
}

bool LuaTableRef::isNil() const
{
    int type = fieldType();
    return type == LUA_TNIL || type == LUA_TNONE;
}

// Tests the exact type without conversion: a field holding the string "12" is not a number here,
// although toInt() gives 12 for it.
bool LuaTableRef::isNumber() const
{
    return fieldType() == LUA_TNUMBER;
}

bool LuaTableRef::isString() const
{
    return fieldType() == LUA_TSTRING;
}

bool LuaTableRef::isTable() const
{
    return fieldType() == LUA_TTABLE;
}

bool LuaTableRef::isCallable() const
{
    return value().isCallable();
}

double LuaTableRef::fieldNumber() const
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return 0;
    LuaStackGuard guard(m_table.getHost());
    push();
    // Lua converts numeric strings; anything else that is not a number gives 0.
    return lua_tonumber(state, -1);
}

int LuaTableRef::toInt() const
{
    return truncateToInt(fieldNumber());
}

float LuaTableRef::toFloat() const
{
    return static_cast<float>(fieldNumber());
}

bool LuaTableRef::toBool() const
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return false;
    LuaStackGuard guard(m_table.getHost());
    push();
    // Lua's truth rule applies: only nil and false are false, so 0 and the empty string give true.
    return lua_toboolean(state, -1) != 0;
}

std::string LuaTableRef::toString() const
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return std::string();
    LuaStackGuard guard(m_table.getHost());
    push();
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    // The text belongs to the Lua value on the stack, so it is copied before the guard goes out of
    // scope. The explicit length keeps embedded zero bytes.
    return text ? std::string(text, length) : std::string();
}

UTF8String LuaTableRef::toUTF8String() const
{
    return UTF8String(toString());
}

int LuaTableRef::size() const
{
    return value().countElements();
}

LuaTableIterator LuaTableRef::begin() const
{
    return LuaTableIterator(value());
}

LuaTableRef& LuaTableRef::operator=(const LuaVar& value)
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return *this;
    LuaStackGuard guard(m_table.getHost());
    pushLuaArgument(*m_table.getHost(), value);
    storeTop();
    return *this;
}

// Stores the other field's value instead of rebinding this reference to the other table and key,
// as a default copy assignment would.
LuaTableRef& LuaTableRef::operator=(const LuaTableRef& other)
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return *this;
    LuaStackGuard guard(m_table.getHost());
    pushLuaArgument(*m_table.getHost(), other);
    storeTop();
    return *this;
}

LuaTableRef& LuaTableRef::operator=(bool value)
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return *this;
    LuaStackGuard guard(m_table.getHost());
    lua_pushboolean(state, value ? 1 : 0);
    storeTop();
    return *this;
}

LuaTableRef& LuaTableRef::operator=(Interface* object)
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return *this;
    LuaStackGuard guard(m_table.getHost());
    m_table.getHost()->pushNativePointer(object);
    storeTop();
    return *this;
}

LuaTableRef& LuaTableRef::operator=(int value)
{
    // Lua 5.1 numbers are doubles by default, which hold every 32-bit int exactly.
    return *this = static_cast<double>(value);
}

LuaTableRef& LuaTableRef::operator=(double value)
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return *this;
    LuaStackGuard guard(m_table.getHost());
    lua_pushnumber(state, value);
    storeTop();
    return *this;
}

LuaTableRef& LuaTableRef::operator=(const char* text)
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return *this;
    LuaStackGuard guard(m_table.getHost());
    // The text ends at its first zero byte, and a null pointer stores nil; the std::string
    // overload keeps the full length.
    lua_pushstring(state, text);
    storeTop();
    return *this;
}

LuaTableRef& LuaTableRef::operator=(const std::string& text)
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return *this;
    LuaStackGuard guard(m_table.getHost());
    lua_pushlstring(state, text.data(), text.size());
    storeTop();
    return *this;
}

void LuaTableRef::assignFromStack()
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return;
    // The value is consumed, so the stack ends one below where it started.
    int top = lua_gettop(state) - 1;
    // An empty stack has no value to consume, so nothing is stored.
    if (top < 0)
        return;
    lua_checkstack(state, 4);
    storeTop();
    lua_settop(state, top);
}

void LuaTableRef::setNil()
{
    *this = LuaVar(m_table.getHost());
}

void LuaTableRef::setNewTable()
{
    *this = LuaVar::newTable(m_table.getHost());
}

// Only nil is replaced: a field holding, say, a number keeps it, unlike in mergeFrom().
void LuaTableRef::ensureTable()
{
    if (isNil())
        setNewTable();
}

// With field a nil, a["b"]["c"] = 1 first makes a a table, then b inside it, and then stores 1
// under c. Merely reading through such a chain creates the same intermediate tables, but leaves
// the last field alone.
LuaTableRef LuaTableRef::nested(LuaVar key)
{
    ensureTable();
    return LuaTableRef(value(), std::move(key));
}

LuaTableRef LuaTableRef::operator[](int key)
{
    return nested(LuaVar(m_table.getHost(), key));
}

LuaTableRef LuaTableRef::operator[](const char* key)
{
    return nested(LuaVar(m_table.getHost(), key));
}

LuaTableRef LuaTableRef::operator[](const std::string& key)
{
    return nested(LuaVar(m_table.getHost(), key));
}

LuaTableRef LuaTableRef::operator[](const LuaTableRef& key)
{
    // The key is the other field's value at this moment; later changes to that field do not affect
    // the new reference.
    return nested(key.value());
}

void LuaTableRef::mergeFrom(const LuaVar& source, bool overwrite, bool recursive)
{
    if (!isTable())
        setNewTable();
    // The handle from value() names the table held by the field, so the merge changes that table
    // in place.
    source.copyInto(value(), overwrite, recursive);
}

// Leaves the function on the stack, hence no stack guard here. callSelf() then pushes the table as
// the first argument and its own arguments after it, so two arguments make a count of 3.
bool LuaTableRef::beginCall() const
{
    lua_State* state = m_table.getInterpreter();
    if (!state)
        return false;
    lua_checkstack(state, 24);
    push();
    return true;
}

LuaTableIterator::LuaTableIterator(const LuaVar& table)
    : m_table(table), m_key(table.getHost()), m_value(table.getHost())
{
    if (!m_table.isTable())
    {
        m_table = LuaVar();
        return;
    }
    // The key is still nil, which makes the first step fetch the first pair.
    ++*this;
}

LuaTableIterator& LuaTableIterator::operator++()
{
    if (atEnd())
        return *this;
    LuaState* host = m_table.getHost();
    LuaStackGuard guard(host);
    m_table.push();
    m_key.push();
    if (host->next(-2))
    {
        // The value lies above the key, so it is taken off first; only then does -1 mean the key.
        m_value.assignFromStack(-1);
        m_key.assignFromStack(-1);
    }
    else
    {
        // Also reached when the traversal cannot continue from the current key, so such a walk
        // ends early.
        m_table.setNil();
        m_key.setNil();
        m_value.setNil();
    }
    return *this;
}

bool LuaTableIterator::operator==(const LuaTableIterator& other) const
{
    // End iterators are equal whichever table they walked, so a finished walk matches a
    // default-constructed end.
    if (atEnd() || other.atEnd())
        return atEnd() && other.atEnd();
    return m_table == other.m_table && m_key == other.m_key;
}

} // namespace Tovan2
