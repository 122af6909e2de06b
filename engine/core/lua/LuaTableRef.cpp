#include "engine/core/lua/LuaTableRef.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"

#include <lua.hpp>

namespace Tovan2
{

LuaTableRef::LuaTableRef(const LuaVar& table, const LuaVar& key) : m_table(table), m_key(key) {}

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

bool LuaTableRef::isNil() const
{
    return value().isNil();
}

bool LuaTableRef::isNumber() const
{
    return value().isNumber();
}

bool LuaTableRef::isString() const
{
    return value().isString();
}

bool LuaTableRef::isTable() const
{
    return value().isTable();
}

bool LuaTableRef::isCallable() const
{
    return value().isCallable();
}

int LuaTableRef::toInt() const
{
    return value().toInt();
}

float LuaTableRef::toFloat() const
{
    return static_cast<float>(value().toNumber());
}

bool LuaTableRef::toBool() const
{
    return value().toBool();
}

std::string LuaTableRef::toString() const
{
    return value().toString();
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
    if (object)
        lua_pushlightuserdata(state, object);
    else
        lua_pushnil(state);
    storeTop();
    return *this;
}

LuaTableRef& LuaTableRef::operator=(int value)
{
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

void LuaTableRef::ensureTable()
{
    if (isNil())
        setNewTable();
}

LuaTableRef LuaTableRef::nested(const LuaVar& key)
{
    ensureTable();
    return LuaTableRef(value(), key);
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
    return nested(key.value());
}

void LuaTableRef::mergeFrom(const LuaVar& source, bool overwrite, bool recursive)
{
    if (!isTable())
        setNewTable();
    source.copyInto(value(), overwrite, recursive);
}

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
        m_value.assignFromStack(-1);
        m_key.assignFromStack(-1);
    }
    else
    {
        m_table.setNil();
        m_key.setNil();
        m_value.setNil();
    }
    return *this;
}

bool LuaTableIterator::operator==(const LuaTableIterator& other) const
{
    if (atEnd() || other.atEnd())
        return atEnd() && other.atEnd();
    return m_table == other.m_table && m_key == other.m_key;
}

} // namespace Tovan2
