// The native objects behind the light userdata that scripts hold: handing them out and checking
// them when they come back.
#include "engine/core/lua/LuaState.h"

#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/system/Log.h"

#include <lua.hpp>

namespace Tovan2
{

bool LuaState::checkObject(const void* pointer, LuaObject*& face, Interface*& object) const
{
    face = nullptr;
    object = nullptr;
    if (!pointer)
        return true;
    if (LuaObjectHandles::isName(pointer))
    {
        face = m_objects.find(pointer);
        if (face)
            return true;
        logPrintf("Lua: the native object of a script's value is gone (%p)\n", pointer);
        return false;
    }
    switch (m_pointers.find(pointer, object))
    {
    case LuaNativePointers::Live:
        return true;
    case LuaNativePointers::Gone:
        logPrintf("Lua: the native object of a script's value is gone (%p)\n", pointer);
        return false;
    case LuaNativePointers::Unknown:
        break;
    }
    logPrintf("Lua: a script's value holds an unknown native address (%p)\n", pointer);
    return false;
}

Interface* LuaState::findObject(const void* pointer) const
{
    LuaObject* face = nullptr;
    Interface* object = nullptr;
    checkObject(pointer, face, object);
    return face ? static_cast<Interface*>(face) : object;
}

void LuaState::pushNativePointer(Interface* object)
{
    if (!m_state)
        return;
    if (!object)
    {
        lua_pushnil(m_state);
        return;
    }
    void* pointer = nullptr;
    if (auto* luaObject = dynamic_cast<LuaObject*>(object))
        pointer = luaObject->getLuaName(*this);
    else if (auto* shared = dynamic_cast<BaseObject*>(object))
        pointer = m_pointers.record(shared->weak_from_this().lock());
    // Nothing tells when any other object ends: scripts get its bare address, which they may
    // keep and compare, and which checkObject refuses when it comes back.
    lua_pushlightuserdata(m_state, pointer ? pointer : object);
}

} // namespace Tovan2
