#include "engine/core/lua/LuaErrorCount.h"

#include "engine/core/lua/LuaState.h"

#include <lua.hpp>

namespace Tovan2
{
namespace
{

// The registry key of the innermost open scope: its address is the key.
const char kScopeKey = 0;

LuaErrorCount::Scope* openScope(lua_State* state)
{
    lua_pushlightuserdata(state, const_cast<char*>(&kScopeKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    void* scope = lua_touserdata(state, -1);
    lua_pop(state, 1);
    return static_cast<LuaErrorCount::Scope*>(scope);
}

void setOpenScope(lua_State* state, LuaErrorCount::Scope* scope)
{
    lua_pushlightuserdata(state, const_cast<char*>(&kScopeKey));
    if (scope)
        lua_pushlightuserdata(state, scope);
    else
        lua_pushnil(state);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

} // namespace

LuaErrorCount::Scope::Scope(LuaState* host, LuaErrorCount& count, const char* call)
    : m_state(host && call ? host->getInterpreter() : nullptr), m_count(count), m_call(call),
      m_outer(nullptr), m_depth(host ? host->callBudget().depth() : 0)
{
    if (!m_state)
        return;
    m_outer = openScope(m_state);
    setOpenScope(m_state, this);
}

LuaErrorCount::Scope::~Scope()
{
    if (m_state)
        setOpenScope(m_state, m_outer);
}

bool LuaErrorCount::writesTraceback(lua_State* state)
{
    Scope* scope = state ? openScope(state) : nullptr;
    if (!scope)
        return true;
    // An error of a call nested in the scope's own (a callback its script set off) is that call's.
    if (LuaState* host = LuaState::fromInterpreter(state);
        host && host->callBudget().depth() > scope->m_depth + 1)
        return true;
    LuaErrorCount& count = scope->m_count;
    count.m_lastFailedCall = scope->m_call;
    return ++count.m_errors == 1;
}

} // namespace Tovan2
