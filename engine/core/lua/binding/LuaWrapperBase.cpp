#include "engine/core/lua/binding/LuaWrapperBase.h"

#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/Assert.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace Tovan2
{

// dispatch, luaGc and invalidCall are entered from Lua; they hold no object with a destructor, and
// nothing below them raises a Lua error short of running out of memory.
namespace
{

// Registry key of the one metatable that every binding userdata of an interpreter shares.
char kMetatableKey;

// The last word of a binding userdata holds this mark while its object lives. A finalizer of some
// other userdata may call a bound function whose binding object the same collection (or the
// closing of the interpreter) has already destroyed; the cleared mark makes that call return
// nothing. It also keeps a foreign userdata put in the upvalue from being taken for an object.
constexpr uint64_t kLiveMark = 0x54564E3242494E44ull;
constexpr size_t kMarkSize = sizeof(uint64_t);

size_t payloadSize(size_t objectSize)
{
    return (objectSize + kMarkSize - 1) / kMarkSize * kMarkSize + kMarkSize;
}

void setMark(void* payload, size_t size, uint64_t mark)
{
    std::memcpy(static_cast<char*>(payload) + size - kMarkSize, &mark, kMarkSize);
}

// The live binding object in the full userdata at the index, or null. A light userdata (length 0)
// is never taken: only the binding's own userdata can hold a live mark.
LuaWrapperBase* liveWrapper(lua_State* state, int index)
{
    void* payload = lua_touserdata(state, index);
    if (!payload)
        return nullptr;
    size_t size = lua_objlen(state, index);
    if (size < payloadSize(sizeof(LuaWrapperBase)))
        return nullptr;
    uint64_t mark = 0;
    std::memcpy(&mark, static_cast<const char*>(payload) + size - kMarkSize, kMarkSize);
    return mark == kLiveMark ? static_cast<LuaWrapperBase*>(payload) : nullptr;
}

// Room for the values a call makes (fields, defaults, a nil) and for the temporaries of the
// protected table reads between them.
constexpr int kCallSlots = LuaWrapperBase::kMaxValues * 2 + 24;

// The host whose bound call runs innermost on this thread, so that argumentError, which is given
// no interpreter, reaches that call. Set only while a call runs; the host keeps the calls themselves.
thread_local LuaState* t_activeHost = nullptr;
// Whether that call is one of the engine's own work.
thread_local bool t_enginesOwnWork = false;

void pushMetatable(lua_State* state)
{
    lua_pushlightuserdata(state, &kMetatableKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (lua_istable(state, -1))
        return;
    lua_pop(state, 1);
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, LuaWrapperBase::luaGc);
    lua_setfield(state, -2, "__gc");
    lua_pushlightuserdata(state, &kMetatableKey);
    lua_pushvalue(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

// A full userdata made by the binding and not yet destroyed: its metatable is the shared one
// (luaGc clears it). Anything else in that place, such as a file handle, is left alone.
bool isBindingUserdata(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index))
        return false;
    lua_pushlightuserdata(state, &kMetatableKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    bool same = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 2);
    return same;
}

int callGuarded(LuaWrapperBase* wrapper, lua_State* state, int base)
{
    LuaState* host = wrapper->getHost();
    LuaState* outer = t_activeHost;
    const bool outerOwnWork = t_enginesOwnWork;
    t_activeHost = host;
    t_enginesOwnWork = wrapper->isEnginesOwnWork();
    int depth = host->enterCall();
    int results = 0;
    try
    {
        results = wrapper->call(state, base);
    }
    catch (const std::bad_alloc&)
    {
        // The native side ran out of memory for the script's call: a script error like the
        // interpreter's own, never the program's end.
        results = 0;
        if (host->failCall())
            host->traceback("not enough memory (in a native function the script called)");
    }
    catch (const LuaRefusedValue&)
    {
        // Reported where it was refused, with the bound it passed.
        results = 0;
    }
    catch (...)
    {
        results = 0;
        LuaWrapperBase::argumentError(LuaWrapperBase::UnusableArguments);
    }
    bool failed = host->leaveCall(depth);
    t_activeHost = outer;
    t_enginesOwnWork = outerOwnWork;
    return failed ? 0 : results;
}

// A call from a coroutine: the values move to the host's interpreter, where every handle of the
// engine lives, and the call runs there through a closure over the same binding object.
int dispatchOnHost(lua_State* state, lua_State* hostState)
{
    int count = lua_gettop(state);
    if (!lua_checkstack(hostState, count + 4))
        return 0;
    int base = lua_gettop(hostState);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_xmove(state, hostState, 1);
    lua_pushcclosure(hostState, LuaWrapperBase::dispatch, 1);
    lua_xmove(state, hostState, count);
    if (lua_pcall(hostState, count, LUA_MULTRET, 0) != 0)
    {
        lua_settop(hostState, base);
        return 0;
    }
    int results = lua_gettop(hostState) - base;
    if (!lua_checkstack(state, results))
    {
        lua_settop(hostState, base);
        return 0;
    }
    lua_xmove(hostState, state, results);
    return results;
}

} // namespace

LuaState* LuaWrapperBase::activeHost()
{
    return t_activeHost;
}

bool LuaWrapperBase::inEnginesOwnWork()
{
    return t_enginesOwnWork;
}

bool LuaWrapperBase::setInEnginesOwnWork(bool own)
{
    const bool was = t_enginesOwnWork;
    t_enginesOwnWork = own;
    return was;
}

LuaWrapperBase& LuaWrapperBase::addParameter(const std::string& names, const LuaVar& defaultValue)
{
    int position = 0;
    while (m_parameters.count(position))
        ++position;
    m_parameters.emplace(position, ParameterDeclaration{names, defaultValue});
    return *this;
}

int LuaWrapperBase::dispatch(lua_State* state)
{
    LuaWrapperBase* wrapper = liveWrapper(state, lua_upvalueindex(1));
    if (!wrapper || !wrapper->m_host)
        return 0;
    lua_State* hostState = wrapper->m_host->getInterpreter();
    if (!hostState)
        return 0;
    if (state != hostState)
        return dispatchOnHost(state, hostState);
    return callGuarded(wrapper, state, 0);
}

LuaWrapperBase* LuaWrapperBase::pushBound(lua_State* state, int closure)
{
    if (lua_tocfunction(state, closure) != dispatch || !lua_getupvalue(state, closure, 1))
        return nullptr;
    LuaWrapperBase* wrapper = liveWrapper(state, -1);
    lua_State* hostState = wrapper && wrapper->m_host ? wrapper->m_host->getInterpreter() : nullptr;
    if (hostState && hostState == state)
        return wrapper;
    lua_settop(state, -2);
    return nullptr;
}

int LuaWrapperBase::callBound(LuaWrapperBase* wrapper, lua_State* state, int base)
{
    return callGuarded(wrapper, state, base);
}

int LuaWrapperBase::luaGc(lua_State* state)
{
    if (!isBindingUserdata(state, 1))
        return 0;
    LuaWrapperBase* wrapper = liveWrapper(state, 1);
    if (!wrapper)
        return 0;
    setMark(wrapper, lua_objlen(state, 1), 0);
    lua_pushnil(state);
    lua_setmetatable(state, 1);
    wrapper->~LuaWrapperBase();
    return 0;
}

int LuaWrapperBase::invalidCall(lua_State* state)
{
    LuaState::traceback(state, "");
    return 0;
}

#ifndef NDEBUG
void LuaWrapperBase::checkStackBalance(lua_State* state, int top, int results) const
{
    const int left = lua_gettop(state) - top;
    if (left == results)
        return;
    const std::string name = m_name.empty() ? std::string("(unnamed)") : m_name;
    char counts[64];
    std::snprintf(counts, sizeof counts, "%+d values where it returns %d", left, results);
    assertFailed("lua_gettop(state) == top + results", name, __FILE__,
                 "Lua stack unbalanced by the bound function '" + name + "': " + counts, __LINE__);
}
#endif

void LuaWrapperBase::argumentError(int code)
{
    // The code says what was wrong; the report itself is only the traceback.
    (void)code;
    LuaState* host = t_activeHost;
    if (host && host->failCall())
        host->traceback(std::string());
}

void LuaWrapperBase::forgetHost(LuaState* host)
{
    if (t_activeHost == host)
        t_activeHost = nullptr;
}

void* LuaWrapperBase::newUserdata(LuaState& host, size_t size)
{
    lua_State* state = host.getInterpreter();
    if (!state || !lua_checkstack(state, 4))
        return nullptr;
    size_t total = payloadSize(size);
    void* payload = lua_newuserdata(state, total);
    setMark(payload, total, 0);
    return payload;
}

void LuaWrapperBase::dropUserdata(LuaState& host)
{
    lua_pop(host.getInterpreter(), 1);
}

void LuaWrapperBase::finishPush(LuaState& host)
{
    lua_State* state = host.getInterpreter();
    setMark(lua_touserdata(state, -1), lua_objlen(state, -1), kLiveMark);
    pushMetatable(state);
    lua_setmetatable(state, -2);
    lua_pushcclosure(state, dispatch, 1);
}

int LuaWrapperBase::pushDefault(lua_State* state, int position) const
{
    auto declaration = m_parameters.find(position);
    if (declaration != m_parameters.end())
        pushLuaArgument(*m_host, declaration->second.defaultValue);
    else
        lua_pushnil(state);
    return lua_gettop(state);
}

// Resolving a position in a table: a declared position is looked up by its names, then (when
// allowed) as the element [position + 1], and otherwise takes its default; an undeclared one is
// only looked up as that element. True when a non-nil value was found.
bool LuaWrapperBase::resolve(lua_State* state, int table, int position, bool positional, int* handles) const
{
    auto declaration = m_parameters.find(position);
    bool declared = declaration != m_parameters.end();
    if (declared && !declaration->second.names.empty())
    {
        LuaVar::pushFieldByNames(*m_host, table, declaration->second.names.c_str());
        if (!lua_isnil(state, -1))
        {
            handles[position] = lua_gettop(state);
            return true;
        }
        lua_pop(state, 1);
    }
    if (positional)
    {
        lua_pushinteger(state, position + 1);
        m_host->getTable(table);
        if (!lua_isnil(state, -1) || !declared)
        {
            handles[position] = lua_gettop(state);
            return !lua_isnil(state, -1);
        }
        lua_pop(state, 1);
    }
    if (declared)
        handles[position] = pushDefault(state, position);
    return false;
}

void LuaWrapperBase::readTableForms(lua_State* state, int base, int count, int* handles) const
{
    if (count < 1 || count > kMaxValues)
        return;
    const int n = lua_gettop(state) - base;
    const int first = base + 1;
    const int second = base + 2;
    lua_checkstack(state, kCallSlots);
    lua_pushnil(state);
    const int nilSlot = lua_gettop(state);
    for (int i = 0; i < count; ++i)
        handles[i] = nilSlot;
    const int declaredCount = static_cast<int>(m_parameters.size());
    const bool firstIsTable = n >= 1 && lua_type(state, first) == LUA_TTABLE;
    const bool secondIsTable = n >= 2 && lua_type(state, second) == LUA_TTABLE;

    if (count == 1)
    {
        if (n == 0)
        {
            if (declaredCount > 0)
                handles[0] = pushDefault(state, 0);
        }
        else if (n == 1 && firstIsTable)
        {
            // One table: named self, or else the table is the object itself.
            if (!resolve(state, first, 0, false, handles))
                handles[0] = first;
        }
        else
        {
            handles[0] = first;
        }
        return;
    }

    if (count == 2)
    {
        if (n == 0)
        {
            if (declaredCount > 1)
            {
                handles[1] = pushDefault(state, 1);
                handles[0] = pushDefault(state, 0);
            }
        }
        else if (n == 1)
        {
            // The whole call in one table; a lone value that is not a table reads nothing.
            if (firstIsTable)
            {
                bool found = resolve(state, first, 1, true, handles);
                found = resolve(state, first, 0, true, handles) || found;
                if (!found)
                    handles[0] = first;
            }
        }
        else if (n == 2 && secondIsTable)
        {
            if (!resolve(state, second, 1, false, handles))
                handles[1] = second;
            handles[0] = first;
        }
        else if (n >= 3 && firstIsTable)
        {
            // object:method(a, b, c) of one argument: the argument is the table {a, b, c}.
            lua_createtable(state, n - 1, 0);
            for (int i = 2; i <= n; ++i)
            {
                lua_pushvalue(state, base + i);
                lua_rawseti(state, -2, i - 1);
            }
            handles[1] = lua_gettop(state);
            handles[0] = first;
        }
        else
        {
            handles[1] = second;
            handles[0] = first;
        }
        return;
    }

    if (n == 0)
    {
        if (declaredCount > count - 1)
            for (int i = count - 1; i >= 0; --i)
                handles[i] = pushDefault(state, i);
    }
    else if (n == 1 && firstIsTable)
    {
        bool found = false;
        for (int i = count - 1; i >= 0; --i)
            found = resolve(state, first, i, true, handles) || found;
        if (!found)
            handles[0] = first;
    }
    else if (n == 2 && secondIsTable)
    {
        for (int i = count - 1; i >= 1; --i)
            resolve(state, second, i, true, handles);
        handles[0] = first;
    }
    else if (n >= count)
    {
        for (int i = 0; i < count; ++i)
            handles[i] = base + 1 + i;
    }
    // Otherwise nothing is read, so a method sees no object.
}

} // namespace Tovan2
