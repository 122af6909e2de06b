#include "engine/core/lua/LuaCallBudget.h"

#include "engine/core/lua/LuaHeap.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaWatchdog.h"
#include "engine/core/system/ModalWait.h"
#include "engine/core/tasks/iTaskClock.h"
#include "platform/os/Os.h"

#include <lua.hpp>

#include <cstring>
#include <functional>

namespace Tovan2
{

namespace
{
// The registry's key of the table that keeps stopped functions alive.
char g_stoppedFunctionsKey;
} // namespace

void LuaCallBudget::attach(lua_State* state)
{
    detach();
    m_mainState = state;
    m_alwaysHooked.store(m_clock || !LuaWatchdog::isAvailable());
    restMainHook();
    if (LuaWatchdog::isAvailable())
    {
        m_watched = true;
        LuaWatchdog::instance().watch(this);
    }
}

void LuaCallBudget::detach()
{
    if (m_watched)
        LuaWatchdog::instance().letGo(this);
    m_watched = false;
    m_mainState = nullptr;
}

void LuaCallBudget::setClock(iTaskClock* clock)
{
    m_clock = clock;
    m_alwaysHooked.store(m_clock || !LuaWatchdog::isAvailable());
    if (m_mainState && m_depth == 0)
        restMainHook();
}

void LuaCallBudget::restMainHook()
{
    if (!m_mainState)
        return;
    if (m_alwaysHooked.load())
        lua_sethook(m_mainState, countHook, LUA_MASKCOUNT, kHookInstructions);
    else
        lua_sethook(m_mainState, nullptr, 0, 0);
}

void LuaCallBudget::armFromWatch()
{
    if (m_alwaysHooked.load() || !m_mainState)
        return;
    lua_sethook(m_mainState, countHook, LUA_MASKCOUNT, kHookInstructions);
}

void LuaCallBudget::armForHeap()
{
    // From the allocator, on the running thread: the next instruction of the main interpreter runs
    // the hook (a coroutine's own runs within kHookInstructions).
    if (m_mainState && m_depth > 0 && !m_stopped)
        lua_sethook(m_mainState, countHook, LUA_MASKCOUNT, 1);
}

// coroutine.create and coroutine.wrap as the library has them (upvalue 1), with the new coroutine
// given the count hook: the watch sets it only on the main interpreter.
int LuaCallBudget::createHookedCoroutine(lua_State* state)
{
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    lua_State* coroutine = lua_tothread(state, -1);
    // A wrapped coroutine is the wrapping function's first upvalue.
    if (!coroutine && lua_iscfunction(state, -1) && lua_getupvalue(state, -1, 1))
    {
        coroutine = lua_tothread(state, -1);
        lua_pop(state, 1);
    }
    if (coroutine)
        lua_sethook(coroutine, countHook, LUA_MASKCOUNT, kHookInstructions);
    return 1;
}

void LuaCallBudget::hookNewCoroutines(lua_State* state)
{
    lua_getfield(state, LUA_GLOBALSINDEX, "coroutine");
    if (lua_istable(state, -1))
        for (const char* name : {"create", "wrap"})
        {
            lua_getfield(state, -1, name);
            if (lua_iscfunction(state, -1))
            {
                lua_pushcclosure(state, createHookedCoroutine, 1);
                lua_setfield(state, -2, name);
            }
            else
                lua_pop(state, 1);
        }
    lua_pop(state, 1);
}

void LuaCallBudget::countHook(lua_State* state, lua_Debug* record)
{
    if (LuaState* host = LuaState::fromInterpreter(state))
        host->callBudget().onHook(state, record);
}

uint64_t LuaCallBudget::now() const
{
    return m_clock ? m_clock->timeMs() : platform::os::threadCpuTimeMs();
}

void LuaCallBudget::enter(lua_State* state, int functionIndex)
{
    m_calledFunctions.push_back(lua_topointer(state, functionIndex));
    m_leftStopped = false;
    if (m_depth++ > 0)
        return;
    m_generation.store(m_generation.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    m_callState = state;
    m_stoppedDepth = 0;
    m_timing = false;
    m_stopped = false;
    m_stopReported = false;
    if (!m_measuring)
        return;
    m_measureWhere.clear();
    lua_Debug record;
    lua_pushvalue(state, functionIndex);
    if (lua_getinfo(state, ">S", &record))
        m_measureWhere = std::string(record.short_src) + ":" + std::to_string(record.linedefined);
    m_measureStartMs = now();
}

void LuaCallBudget::leave(lua_State* state)
{
    if (!m_calledFunctions.empty())
        m_calledFunctions.pop_back();
    m_leftStopped = m_stopped && m_depth == m_stoppedDepth;
    if (--m_depth > 0)
        return;
    m_generation.store(m_generation.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    // The watch or the heap set the hook for this call, or the stop left it at every instruction.
    if (m_stopped ||
        (!m_alwaysHooked.load(std::memory_order_relaxed) && m_mainState && lua_gethookmask(m_mainState) != 0))
        restMainHook();
    if (m_stopped && state != m_mainState)
        lua_sethook(state, countHook, LUA_MASKCOUNT, kHookInstructions);
    m_stopped = false;
    if (!m_measuring)
        return;
    const uint64_t took = now() - m_measureStartMs;
    if (took > m_longestMs || m_longestWhere.empty())
    {
        m_longestMs = took;
        m_longestWhere = m_measureWhere;
    }
}

size_t LuaCallBudget::DefinitionHash::operator()(const Definition& where) const
{
    return std::hash<const void*>()(where.source) ^ (static_cast<size_t>(where.line) * 1000003u) ^
           static_cast<size_t>(where.lastLine);
}

bool LuaCallBudget::popDefinition(lua_State* state, Definition& where)
{
    lua_Debug record;
    if (!lua_getinfo(state, ">S", &record) || !record.source || record.linedefined <= 0)
        return false;
    where = Definition{record.source, record.linedefined, record.lastlinedefined};
    return true;
}

const std::string* LuaCallBudget::stoppedBefore(lua_State* state, int functionIndex) const
{
    if (m_stoppedFunctions.empty() || !lua_isfunction(state, functionIndex) ||
        lua_iscfunction(state, functionIndex) || !lua_checkstack(state, 1))
        return nullptr;
    lua_pushvalue(state, functionIndex);
    Definition where{};
    if (!popDefinition(state, where))
        return nullptr;
    auto found = m_stoppedFunctions.find(where);
    return found == m_stoppedFunctions.end() ? nullptr : &found->second;
}

void LuaCallBudget::rememberStoppedFunction(lua_State* state)
{
    // The function of the innermost call the engine made: the loop is its script's (an onTick
    // run inside another's self:tick is to blame, not the outer one). It is found on the stack of
    // the interpreter the calls were made on (a coroutine's hook reaches it there).
    lua_State* caller = m_callState;
    if (!caller || m_calledFunctions.empty() || !lua_checkstack(state, 4) || !lua_checkstack(caller, 2))
        return;
    const void* innermost = m_calledFunctions.back();
    lua_Debug level;
    bool found = false;
    for (int at = 0; !found && lua_getstack(caller, at, &level); ++at)
    {
        if (!lua_getinfo(caller, "f", &level))
            continue;
        found = lua_topointer(caller, -1) == innermost;
        if (!found)
            lua_pop(caller, 1);
    }
    if (!found)
        return;
    m_stoppedDepth = m_depth;
    if (caller != state)
        lua_xmove(caller, state, 1);
    if (!lua_isfunction(state, -1) || lua_iscfunction(state, -1))
    {
        lua_pop(state, 1);
        return;
    }
    lua_pushlightuserdata(state, &g_stoppedFunctionsKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushlightuserdata(state, &g_stoppedFunctionsKey);
        lua_pushvalue(state, -2);
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(state, -2);
    lua_pushboolean(state, 1);
    lua_rawset(state, -3);
    lua_pop(state, 1);
    Definition where{};
    if (popDefinition(state, where))
        m_stoppedFunctions[where] = m_stopMessage;
}

bool LuaCallBudget::isRepeatedStop(lua_State* state, int index)
{
    if (m_depth == 0 || m_stopMessage.empty() || lua_type(state, index) != LUA_TSTRING)
        return false;
    size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    if (length != m_stopMessage.size() || std::memcmp(text, m_stopMessage.data(), length) != 0)
        return false;
    const bool repeated = m_stopReported;
    m_stopReported = true;
    return repeated;
}

void LuaCallBudget::noteStop(lua_State* state, lua_Debug* record)
{
    m_stopped = true;
    const std::string what = "this call into the scripts ran longer than its budget of " +
                             std::to_string(m_budgetMs) + " ms and was stopped";
    // In a hook the record is that of the running function.
    if (lua_getinfo(state, "Sl", record) && record->currentline > 0)
        m_stopMessage =
            std::string(record->short_src) + ":" + std::to_string(record->currentline) + ": " + what;
    else
        m_stopMessage = what;
    rememberStoppedFunction(state);
}

// Entered from Lua and left by lua_error (a long jump): no object with a destructor lives here.
void LuaCallBudget::onHook(lua_State* state, lua_Debug* record)
{
    // A coroutine stopped in an earlier call still runs its hook at every instruction.
    if (!m_stopped && lua_gethookcount(state) != kHookInstructions)
        lua_sethook(state, countHook, LUA_MASKCOUNT, kHookInstructions);
    if (m_depth == 0)
    {
        // Set by the watch for a call that has just ended.
        if (state == m_mainState)
            restMainHook();
        return;
    }
    if (m_stopped)
    {
        lua_sethook(state, countHook, LUA_MASKCOUNT, 1);
        lua_pushlstring(state, m_stopMessage.data(), m_stopMessage.size());
        lua_error(state);
        return;
    }
    const uint64_t time = now();
    const uint64_t modalWaits = ModalWait::endedCount();
    if (!m_timing)
    {
        m_timing = true;
        m_startMs = time;
        m_modalWaitsSeen = modalWaits;
    }
    else if (modalWaits != m_modalWaitsSeen)
    {
        // The player's time in front of the engine's message box is not the script's.
        m_modalWaitsSeen = modalWaits;
        m_startMs += time - m_lastHookMs;
    }
    m_lastHookMs = time;

    if (m_heap.isPastCap())
    {
        lua_gc(state, LUA_GCCOLLECT, 0);
        if (m_heap.isPastCap())
        {
            const int capMb = static_cast<int>(m_heap.capBytes() >> 20);
            if (lua_getinfo(state, "Sl", record) && record->currentline > 0)
                lua_pushfstring(state, "%s:%d: ", record->short_src, record->currentline);
            else
                lua_pushliteral(state, "");
            lua_pushfstring(state, "not enough memory: the scripts' memory is past its cap of %d MB", capMb);
            lua_concat(state, 2);
            lua_error(state);
        }
    }

    if (time - m_startMs <= static_cast<uint64_t>(m_budgetMs))
        return;
    noteStop(state, record);
    lua_sethook(state, countHook, LUA_MASKCOUNT, 1);
    lua_pushlstring(state, m_stopMessage.data(), m_stopMessage.size());
    lua_error(state);
}

} // namespace Tovan2
