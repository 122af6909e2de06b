#include "engine/core/lua/LuaStackGuard.h"

#include "engine/core/lua/LuaState.h"

#include <lua.hpp>

namespace Tovan2
{

namespace
{
// Room for the temporaries of any one operation; the C API does not grow the stack on its own.
constexpr int kGuardedSlots = 20;
} // namespace

LuaStackGuard::LuaStackGuard(LuaState* host) : m_host(host), m_top(0)
{
    lua_State* state = host ? host->getInterpreter() : nullptr;
    if (!state)
    {
        m_host = nullptr;
        return;
    }
    m_top = lua_gettop(state);
    lua_checkstack(state, kGuardedSlots);
}

LuaStackGuard::~LuaStackGuard()
{
    if (m_host)
        lua_settop(m_host->getInterpreter(), m_top);
}

} // namespace Tovan2
