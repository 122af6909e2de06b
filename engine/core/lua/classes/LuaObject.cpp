/*
 * Ties a native object to the table scripts see for it. nameIn gives the object one name in one
 * host at a time, makeLuaTable writes that name into a new table and enters the table as the
 * object's face, and releaseName undoes both entries. detachFromLua also marks the table itself,
 * so it has to run while getLuaTable can still be called, that is from a derived destructor.
 */
#include "engine/core/lua/classes/LuaObject.h"

#include "engine/core/lua/LuaDescriptionGuard.h"
#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/ToStringable.h"

#include <lua.hpp>

namespace Tovan2
{

namespace
{

const char* const kDeleted = "<deleted>";

// Setup chains are short; the Lua side copies the same number of levels.
const int kMaxSetupDepth = 32;

// table[key] = value without metamethods. The table must be a table of a host with an interpreter.
void rawSetField(const LuaVar& table, const char* key, const LuaVar& value)
{
    // The write is raw because a metatable's "__newindex" could otherwise send the value to a
    // setter. Index -3 is the table, below the key and the value.
    LuaState* host = table.getHost();
    lua_State* state = table.getInterpreter();
    LuaStackGuard guard(host);
    table.push();
    lua_pushstring(state, key);
    pushLuaArgument(*host, value);
    lua_rawset(state, -3);
}

void rawSetField(const LuaVar& table, const char* key, const char* text)
{
    lua_State* state = table.getInterpreter();
    LuaStackGuard guard(table.getHost());
    table.push();
    lua_pushstring(state, key);
    lua_pushstring(state, text);
    lua_rawset(state, -3);
}

} // namespace

void LuaObject::registerLuaClass(LuaState& host)
{
    createCppClass(host, "LuaObject", std::string());
}

LuaObject::~LuaObject()
{
    // getLuaTable is pure virtual by now, so only the name can be ended here; this does nothing if
    // detachFromLua has already released it.
    releaseName();
}

void* LuaObject::nameIn(LuaState& host)
{
    // A name in another host, or in one that has closed, is given up before a new one is made.
    // getLuaName refuses a second open host before it gets here; makeLuaTable and makeLuaName do
    // not, so they move the name.
    if (m_nameHost && m_nameHost->host() != &host)
        releaseName();
    if (!m_nameHost)
    {
        m_name = host.getObjectHandles().add(this);
        m_nameHost = host.getLink();
        m_nameHost->retain();
    }
    return m_name;
}

void* LuaObject::getLuaName(LuaState& host)
{
    if (m_nameHost && m_nameHost->host() && m_nameHost->host() != &host)
        return nullptr;
    return nameIn(host);
}

void LuaObject::releaseName()
{
    if (!m_nameHost)
        return;
    if (LuaState* host = m_nameHost->host())
    {
        host->getObjectHandles().remove(m_name);
        forgetFace(*host);
    }
    m_face = nullptr;
    m_nameHost->release();
    m_nameHost = nullptr;
    m_name = nullptr;
}

void LuaObject::forgetFace(LuaState& host)
{
    if (!m_face)
        return;
    int reference = host.getObjectHandles().removeFace(m_face);
    // removeFace gives -1 for a table that is not entered; otherwise dropping the registry
    // reference leaves the table to the collector once nothing else holds it.
    if (reference >= 0 && host.getInterpreter())
        luaL_unref(host.getInterpreter(), LUA_REGISTRYINDEX, reference);
    m_face = nullptr;
}

LuaVar LuaObject::makeLuaTable(LuaState* host)
{
    if (!host || !host->getInterpreter())
        return LuaVar();
    LuaVar table = LuaVar::newTable(host);
    lua_State* state = host->getInterpreter();
    LuaStackGuard guard(host);
    table.push();
    lua_pushliteral(state, "__cpp");
    // nameIn has to run before forgetFace: when the name moves from another open host it drops the
    // old face there, so a face still set below belongs to this host.
    lua_pushlightuserdata(state, nameIn(*host));
    lua_rawset(state, -3);
    // The newest face is the one the binding finds directly; an older one still works through
    // its "__cpp".
    forgetFace(*host);
    // The pointer is taken first, as luaL_ref pops the table. The reference also keeps the table
    // alive, so its address cannot pass to another table while it is entered.
    m_face = lua_topointer(state, -1);
    host->getObjectHandles().addFace(m_face, this, luaL_ref(state, LUA_REGISTRYINDEX));
    return table;
}

LuaVar LuaObject::makeLuaName(LuaState* host)
{
    if (!host || !host->getInterpreter())
        return LuaVar();
    lua_pushlightuserdata(host->getInterpreter(), nameIn(*host));
    return LuaVar::popFromStack(host);
}

void LuaObject::setLuaClass(const std::string& className)
{
    LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    LuaVar classTable = table.getHost()->getClass(className);
    // Only a table can be a metatable; anything else leaves the object without a class.
    table.setMetatable(classTable.isTable() ? classTable : LuaVar(table.getHost()));
}

void LuaObject::detachFromLua()
{
    releaseName();
    LuaVar& table = getLuaTable();
    if (!table.toBool())
        return;
    if (table.isTable())
    {
        if (table.getCpp().toBool())
            rawSetField(table, "__cpp", kDeleted);
        table.setMetatable(LuaVar::newTable(table.getHost()));
    }
    table.setNil();
}

void LuaObject::callSetup(const LuaVar& description)
{
    LuaDescriptionGuard guard("setup", kMaxSetupDepth);
    applySetup(description, guard);
}

void LuaObject::applySetup(const LuaVar& description, LuaDescriptionGuard& guard)
{
    const LuaVar& table = getLuaTable();
    if (!table.isTable() || !description.isTable())
        return;
    LuaDescriptionGuard::Entry entry(guard, description);
    if (!entry.isAdmitted())
        return;
    LuaVar setup = description["setup"];
    if (setup.isTable())
        applySetup(setup, guard);
    // The nested setup has already written, so the outer init wins: {init = A, setup = {init = B}}
    // leaves A.
    LuaVar init = description["init"];
    if (init.isCallable())
        rawSetField(table, "init", init);
}

void LuaObject::copySetupTable(const LuaVar& setup)
{
    const LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    table["copySetupTable"].callSelf(setup);
}

LuaVar LuaObject::toLua(LuaState& host, Interface* object)
{
    if (auto* luaObject = dynamic_cast<LuaObject*>(object))
    {
        const LuaVar& table = luaObject->getLuaTable();
        if (table.getHost() == &host && table.isTable())
            return table;
    }
    if (!host.getInterpreter())
        return LuaVar();
    LuaStackGuard guard(&host);
    host.pushNativePointer(object);
    return LuaVar::popFromStack(&host);
}

std::string LuaObject::toString(const LuaVar& value)
{
    LuaVar subject = value;
    if (value.isTable())
    {
        subject = value.getCpp();
        if (subject.isString() && subject.toString() == kDeleted)
            return kDeleted;
    }
    if (subject.isLightUserdata())
    {
        Interface* object = subject.toInterface();
        if (ToStringable* text = dynamic_cast<ToStringable*>(object))
            return text->toString();
    }
    return subject.asStdString();
}

// Pushes one value, the table or nil, and nothing at all without an interpreter; unlike toLua it
// makes no light userdata for an object without a table.
void pushNativeObject(LuaState& host, LuaObject* object)
{
    lua_State* state = host.getInterpreter();
    if (!state)
        return;
    if (object)
    {
        const LuaVar& table = object->getLuaTable();
        if (table.getHost() == &host && table.isTable())
        {
            table.push();
            return;
        }
    }
    lua_pushnil(state);
}

} // namespace Tovan2
