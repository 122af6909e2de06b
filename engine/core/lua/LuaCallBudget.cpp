#include "engine/core/lua/LuaCallBudget.h"

#include "engine/core/lua/LuaHeap.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaWatchdog.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/ModalWait.h"
#include "engine/core/tasks/iTaskClock.h"
#include "platform/os/Os.h"

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <unistd.h>

namespace Tovan2
{

namespace
{
// The registry's key of the table that keeps stopped functions alive.
char g_stoppedFunctionsKey;

// The coroutine library's create and wrap (the same for every interpreter).
std::atomic<lua_CFunction> g_libraryCoroutineMakers[2] = {{nullptr}, {nullptr}};

// What the last resort's signal handler needs, set by the watch before it signals.
std::atomic<LuaCallBudget*> g_endingBudget{nullptr};
std::atomic<lua_State*> g_endingState{nullptr};
std::atomic<uint32_t> g_endingGeneration{0};
char g_endingText[768];

void writeError(const char* text, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = ::write(2, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// On the thread of the stuck call, interrupted wherever it is: the script line it is at (read
// without allocating), then the watch's text, and the end. A call that ended meanwhile goes on.
void endOnCallThread(int)
{
    LuaCallBudget* budget = g_endingBudget.load();
    if (!budget || budget->callGeneration() != g_endingGeneration.load())
        return;
    char line[1024];
    int length = std::snprintf(line, sizeof line, "Error: ");
    lua_State* state = g_endingState.load();
    lua_Debug record;
    for (int level = 0; state && lua_getstack(state, level, &record); ++level)
        if (lua_getinfo(state, "Sl", &record) && record.currentline > 0)
        {
            length += std::snprintf(line + length, sizeof line - length, "%s:%d: ", record.short_src,
                                    record.currentline);
            break;
        }
    length += std::snprintf(line + length, sizeof line - length, "%s", g_endingText);
    writeError(line,
               static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length) : sizeof line - 1);
    ::_exit(LuaCallBudget::kBackstopExitStatus);
}
} // namespace

void LuaCallBudget::attach(lua_State* state)
{
    detach();
    m_mainState = state;
    m_callThread = pthread_self();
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
    m_clockSet.store(clock != nullptr);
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
    {
        m_grewPastCap = true;
        lua_sethook(m_mainState, countHook, LUA_MASKCOUNT, 1);
    }
}

// coroutine.create and coroutine.wrap as the library has them (the one named by upvalue 1), with
// the new coroutine given the count hook: the watch sets it only on the main interpreter. The
// library's own are kept out of the scripts' reach (debug.getupvalue), as they make coroutines
// without the hook.
int LuaCallBudget::createHookedCoroutine(lua_State* state)
{
    const lua_Integer which = lua_tointeger(state, lua_upvalueindex(1));
    lua_pushcfunction(state, g_libraryCoroutineMakers[which == 1 ? 1 : 0].load());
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
        for (int which = 0; which < 2; ++which)
        {
            const char* name = which == 0 ? "create" : "wrap";
            lua_getfield(state, -1, name);
            lua_CFunction maker = lua_tocfunction(state, -1);
            lua_pop(state, 1);
            if (!maker)
                continue;
            g_libraryCoroutineMakers[which].store(maker);
            lua_pushinteger(state, which);
            lua_pushcclosure(state, createHookedCoroutine, 1);
            lua_setfield(state, -2, name);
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
    m_outerHolders.push_back(m_heap.holder());
    m_heap.setHolder(holderOf(state, functionIndex));
    m_leftStopped = false;
    if (m_depth++ > 0)
        return;
    m_generation.store(m_generation.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    m_callState = state;
    m_stoppedDepth = 0;
    m_timing = false;
    m_stopped = false;
    m_stopReported = false;
    m_hookErrorPending = false;
    m_callBudgetMs = budgetMs();
    if (!m_measuring && !m_frameTiming && m_cutFunctions.empty())
        return;
    m_measureWhere.clear();
    lua_Debug record;
    lua_pushvalue(state, functionIndex);
    if (lua_getinfo(state, ">S", &record))
        m_measureWhere = std::string(record.short_src) + ":" + std::to_string(record.linedefined);
    if (m_cutFunctions.count(m_measureWhere) != 0)
        m_callBudgetMs = std::min(m_callBudgetMs, kFrameBoundMs);
    m_measureStartMs = now();
}

void LuaCallBudget::leave(lua_State* state)
{
    if (!m_calledFunctions.empty())
        m_calledFunctions.pop_back();
    if (!m_outerHolders.empty())
    {
        m_heap.setHolder(m_outerHolders.back());
        m_outerHolders.pop_back();
    }
    m_leftStopped = m_stopped && m_depth == m_stoppedDepth;
    m_unreportedStop = false;
    if (--m_depth > 0)
        return;
    m_unreportedStop = m_stopped && !m_stopReported;
    m_generation.store(m_generation.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    // The watch or the heap set the hook for this call, or the stop left it at every instruction.
    if (m_stopped ||
        (!m_alwaysHooked.load(std::memory_order_relaxed) && m_mainState && lua_gethookmask(m_mainState) != 0))
        restMainHook();
    if (m_stopped && state != m_mainState)
        lua_sethook(state, countHook, LUA_MASKCOUNT, kHookInstructions);
    m_stopped = false;
    m_hookErrorPending = false;
    m_grewPastCap = false;
    if (!m_measuring && !m_frameTiming)
        return;
    const uint64_t took = now() - m_measureStartMs;
    if (m_measuring && (took > m_longestMs || m_longestWhere.empty()))
    {
        m_longestMs = took;
        m_longestWhere = m_measureWhere;
    }
    if (m_rationing)
        noteSourceTime(took);
    if (m_frameTiming)
    {
        m_frameScriptMs += took;
        if (took >= m_frameHeaviestMs)
        {
            m_frameHeaviestMs = took;
            m_frameHeaviestWhere = m_measureWhere;
        }
    }
}

uint32_t LuaCallBudget::holderOf(lua_State* state, int functionIndex)
{
    const void* function = lua_topointer(state, functionIndex);
    if (function == m_lastFunction)
        return m_lastHolder;
    m_lastFunction = function;
    auto found = m_holderOfFunction.find(function);
    if (found != m_holderOfFunction.end())
        return m_lastHolder = found->second;
    // A native function's calls are its caller's business.
    uint32_t holder = m_heap.holder();
    lua_Debug record;
    if (lua_isfunction(state, functionIndex) && !lua_iscfunction(state, functionIndex) &&
        lua_checkstack(state, 1))
    {
        lua_pushvalue(state, functionIndex);
        if (lua_getinfo(state, ">S", &record))
            holder = m_heap.holderNamed(record.short_src);
    }
    // Bounded: the scripts may make functions anew for every call.
    if (m_holderOfFunction.size() >= LuaHeap::kMostHolders)
        m_holderOfFunction.clear();
    m_holderOfFunction.emplace(function, holder);
    return m_lastHolder = holder;
}

void LuaCallBudget::frameBegins()
{
    m_capCollections.frameBegins();
    const uint64_t time = now();
    if (m_frameTiming)
    {
        // While turns wait the frame is held near its bound: only a single call past it is slow then,
        // and a frame that only passed over objects served this round neither counts nor breaks the run.
        const uint64_t weighed = m_turnWaited ? m_frameHeaviestMs : m_frameScriptMs;
        if (weighed > static_cast<uint64_t>(kFrameBoundMs))
        {
            if (++m_slowFrames >= kSlowFramesRunning)
            {
                reportSlowFrames();
                m_slowFrames = 0;
            }
        }
        else if (!m_servedWaited || m_turnWaited)
            m_slowFrames = 0;
    }
    // Timing every call costs two clock reads: it is done only after a frame slow as a whole.
    const bool frameWasSlow =
        m_frameBeganMs != 0 && time - m_frameBeganMs > static_cast<uint64_t>(kFrameBoundMs);
    roundOnFrame(frameWasSlow, time);
    m_frameTiming = frameWasSlow || m_slowFrames > 0 || m_rationing;
    m_frameScriptMs = 0;
    m_frameHeaviestMs = 0;
    m_frameHeaviestWhere.clear();
    m_frameBeganMs = time;
}

bool LuaCallBudget::rationTurn(ScriptTurn& turn)
{
    if (turn.round == m_round)
    {
        m_servedWaited = true;
        return false;
    }
    if (m_turnsGiven > 0 && (m_shareSpent || m_frameScriptMs >= static_cast<uint64_t>(kFrameBoundMs)))
    {
        m_turnWaited = true;
        ++m_waitedTurns;
        ++m_waitedSinceLine;
        return false;
    }
    turn.round = m_round;
    ++m_turnsGiven;
    return true;
}

void LuaCallBudget::roundOnFrame(bool frameWasSlow, uint64_t time)
{
    if (m_rationing)
    {
        // In a frame where no turn waited for the bound, every object that asked has had its turn.
        if (!m_turnWaited)
            ++m_round;
        if (!m_turnWaited && !m_servedWaited && !frameWasSlow &&
            m_frameScriptMs <= static_cast<uint64_t>(kFrameBoundMs))
            m_rationing = false;
    }
    else
    {
        // Without rationing a round is a frame: an object called in it has had its turn of it.
        ++m_round;
        m_rationing = frameWasSlow;
    }
    // Once the sources' time is known (a frame met its bound within it times none of its calls).
    if (m_waitedSinceLine > 0 && !m_sourceMs.empty() &&
        (!m_waitLineWritten || time - m_waitLineMs >= static_cast<uint64_t>(kWaitLineMs)))
        reportWaits(time);
    m_turnsGiven = 0;
    m_turnWaited = false;
    m_servedWaited = false;
    m_shareSpent = false;
}

void LuaCallBudget::noteSourceTime(uint64_t took)
{
    if (m_measureWhere.empty())
        return;
    auto found = m_sourceMs.find(m_measureWhere);
    if (found != m_sourceMs.end())
        found->second += took;
    // Bounded: a script may make functions anew at every line.
    else if (m_sourceMs.size() < kMostWaitSources)
        m_sourceMs.emplace(m_measureWhere, took);
}

void LuaCallBudget::reportWaits(uint64_t time)
{
    std::vector<std::pair<std::string, uint64_t>> sources(m_sourceMs.begin(), m_sourceMs.end());
    const size_t named = std::min(sources.size(), kWaitSourcesNamed);
    std::partial_sort(sources.begin(), sources.begin() + static_cast<std::ptrdiff_t>(named), sources.end(),
                      [](const auto& a, const auto& b)
                      { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    std::string heaviest;
    for (size_t i = 0; i < named; ++i)
        heaviest +=
            (i > 0 ? ", " : "") + sources[i].first + " (" + std::to_string(sources[i].second) + " ms)";
    logFault("%s: the scripts' calls of one frame together are past the frame's bound of %d ms: %llu calls "
             "waited for later frames since the last line, every object called in its turn; the calls that "
             "took the most were of the functions defined at %s\n",
             named > 0 ? sources[0].first.c_str() : "(no script line)", kFrameBoundMs,
             static_cast<unsigned long long>(m_waitedSinceLine),
             named > 0 ? heaviest.c_str() : "(none timed)");
    m_sourceMs.clear();
    m_waitedSinceLine = 0;
    m_waitLineWritten = true;
    m_waitLineMs = time;
}

void LuaCallBudget::reportSlowFrames()
{
    const std::string where =
        m_frameHeaviestWhere.empty() ? std::string("(no script line)") : m_frameHeaviestWhere;
    // From now on a call of that function is given the frame's bound: one that keeps taking longer
    // is stopped as any call past its budget, and the game's own frame goes on without it.
    const bool cut = !m_frameHeaviestWhere.empty() && m_cutFunctions.insert(m_frameHeaviestWhere).second;
    LuaState* host = LuaState::fromInterpreter(m_mainState);
    if (host && !host->reports().admit(where, where.size() + 256))
        return;
    logFault("%s: the scripts took %llu ms of processor time in each of %d frames running, past the bound of "
             "%d ms "
             "a frame; the heaviest call, of the function defined here, took %llu ms of the last%s\n",
             where.c_str(), static_cast<unsigned long long>(m_frameScriptMs), kSlowFramesRunning,
             kFrameBoundMs, static_cast<unsigned long long>(m_frameHeaviestMs),
             cut ? ("; its calls are given " + std::to_string(kFrameBoundMs) + " ms from now on").c_str()
                 : "");
}

bool LuaCallBudget::isRaisedByHook(lua_State* state, int index) const
{
    if (m_depth == 0)
        return false;
    if (m_stopped)
        return true;
    if (!m_hookErrorPending || lua_type(state, index) != LUA_TSTRING)
        return false;
    size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return length == m_hookError.size() && std::memcmp(text, m_hookError.data(), length) == 0;
}

void LuaCallBudget::publishCallBegan()
{
    lua_State* caller = m_callState;
    if (!caller || m_calledFunctions.empty() || !lua_checkstack(caller, 2))
        return;
    // The outermost frame of the function the engine called first.
    const void* outermost = m_calledFunctions.front();
    lua_Debug level;
    std::string began;
    for (int at = 0; lua_getstack(caller, at, &level); ++at)
    {
        if (!lua_getinfo(caller, "f", &level))
            continue;
        const bool found = lua_topointer(caller, -1) == outermost;
        lua_Debug definition;
        if (found && lua_getinfo(caller, ">S", &definition) && definition.linedefined >= 0)
            began = definition.linedefined > 0
                        ? std::string(definition.short_src) + ":" + std::to_string(definition.linedefined)
                        : std::string(definition.short_src);
        else
            lua_pop(caller, 1);
    }
    std::lock_guard<std::mutex> lock(m_beganMutex);
    m_callBegan = began;
}

void LuaCallBudget::endProgram(uint32_t generation, uint64_t openMs)
{
    std::string began;
    {
        std::lock_guard<std::mutex> lock(m_beganMutex);
        began = m_callBegan;
    }
    std::snprintf(
        g_endingText, sizeof g_endingText,
        "this call into the scripts has run %llu ms, far past its budget of %d ms, and no stop took "
        "effect; the program ends%s%s%s\n",
        static_cast<unsigned long long>(openMs), budgetMs(), began.empty() ? "" : " (the call began in ",
        began.c_str(), began.empty() ? "" : ")");
    g_endingState.store(m_callState);
    g_endingGeneration.store(generation);
    g_endingBudget.store(this);
    // The line names the script line the call is at, which only its own thread can read.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = endOnCallThread;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
    if (pthread_kill(m_callThread, SIGUSR2) == 0)
        for (int wait = 0; wait < 100; ++wait)
        {
            if (callGeneration() != generation)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    if (callGeneration() != generation)
        return;
    // The thread did not take the signal: the line without the script line.
    char line[1024];
    const int length = std::snprintf(line, sizeof line, "Error: %s", g_endingText);
    writeError(line,
               static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length) : sizeof line - 1);
    ::_exit(kBackstopExitStatus);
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
    // coroutine.wrap raises it again with its own place before it.
    if (length < m_stopMessage.size() ||
        std::memcmp(text + length - m_stopMessage.size(), m_stopMessage.data(), m_stopMessage.size()) != 0)
        return false;
    const bool repeated = m_stopReported;
    m_stopReported = true;
    return repeated;
}

void LuaCallBudget::noteStop(lua_State* state, lua_Debug* record)
{
    m_stopped = true;
    const std::string what = "this call into the scripts ran longer than its budget of " +
                             std::to_string(m_callBudgetMs) + " ms and was stopped";
    // In a hook the record is that of the running function.
    if (lua_getinfo(state, "Sl", record) && record->currentline > 0)
        m_stopMessage =
            std::string(record->short_src) + ":" + std::to_string(record->currentline) + ": " + what;
    else
        m_stopMessage = what;
    rememberStoppedFunction(state);
}

// Entered from a native function and left by lua_error: no object with a destructor lives here.
void LuaCallBudget::checkFromNative(lua_State* state)
{
    if (m_depth == 0)
        return;
    if (!m_stopped)
    {
        const uint64_t time = now();
        if (!m_timing)
        {
            m_timing = true;
            m_startMs = time;
            m_lastHookMs = time;
            m_modalWaitsSeen = ModalWait::endedCount();
            publishCallBegan();
            return;
        }
        m_lastHookMs = time;
        if (time - m_startMs <= static_cast<uint64_t>(m_callBudgetMs))
            return;
        // The script line that called the native function names the stop.
        lua_Debug record;
        if (!lua_getstack(state, 1, &record) && !lua_getstack(state, 0, &record))
            return;
        noteStop(state, &record);
    }
    lua_sethook(state, countHook, LUA_MASKCOUNT, 1);
    m_hookError = m_stopMessage;
    m_hookErrorPending = true;
    lua_pushlstring(state, m_stopMessage.data(), m_stopMessage.size());
    lua_error(state);
}

bool LuaCallBudget::isGameOwn(lua_State* state)
{
    LuaState* host = LuaState::fromInterpreter(state);
    return host && host->made().isGameOwn();
}

// Left by lua_error (a long jump): no object with a destructor lives here.
void LuaCallBudget::raiseHeapCap(lua_State* state, lua_Debug* record)
{
    const int capMb = static_cast<int>(m_heap.capBytes() >> 20);
    if (lua_getinfo(state, "Sl", record) && record->currentline > 0)
        lua_pushfstring(state, "%s:%d: ", record->short_src, record->currentline);
    else
        lua_pushliteral(state, "");
    lua_pushfstring(state, "not enough memory: the scripts' memory is past its cap of %d MB", capMb);
    // The call that failed is seldom the one to blame: the script whose calls made the most of what
    // is held is.
    const uint32_t heaviest = m_heap.heaviestHolder();
    if (heaviest != LuaHeap::kEngineHolder)
        lua_pushfstring(state, "; %s holds the most of it (%d MB)", m_heap.holderName(heaviest).c_str(),
                        static_cast<int>(m_heap.heldBytes(heaviest) >> 20));
    else
        lua_pushliteral(state, "; which script holds it cannot be told (the most of it was made outside the "
                               "scripts' calls)");
    lua_concat(state, 3);
    size_t length = 0;
    const char* message = lua_tolstring(state, -1, &length);
    m_hookError.assign(message, length);
    m_hookErrorPending = true;
    lua_error(state);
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
    m_hookErrorPending = false;
    if (m_stopped)
    {
        lua_sethook(state, countHook, LUA_MASKCOUNT, 1);
        m_hookError = m_stopMessage;
        m_hookErrorPending = true;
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
        publishCallBegan();
    }
    else if (modalWaits != m_modalWaitsSeen)
    {
        // The player's time in front of the engine's message box is not the script's.
        m_modalWaitsSeen = modalWaits;
        m_startMs += time - m_lastHookMs;
    }
    m_lastHookMs = time;
    // The frame is past its bound already: the turns left in it wait.
    if (!m_shareSpent && m_frameBeganMs != 0 && time - m_frameBeganMs > static_cast<uint64_t>(kFrameBoundMs))
    {
        m_shareSpent = true;
        m_rationing = true;
    }

    // Only a call that grew the heap past the cap is refused: one that asks for nothing goes on. What
    // the game makes for itself is never refused (LuaMadeBounds::GameOwn); the heap's margin bounds it.
    if (m_grewPastCap && m_heap.isPastCap())
    {
        m_grewPastCap = false;
        const LuaCapCollections::Step step =
            m_capCollections.pastCap(time, m_heap.usedBytes() > m_heap.restLimitBytes());
        if (step == LuaCapCollections::Step::Collect)
        {
            lua_gc(state, LUA_GCCOLLECT, 0);
            m_capCollections.collected(time, now(), m_heap.isPastCap());
        }
        m_heap.restFrom(step == LuaCapCollections::Step::GoOn);
        if (step != LuaCapCollections::Step::GoOn && m_heap.isPastCap() && !isGameOwn(state))
            raiseHeapCap(state, record);
    }

    if (time - m_startMs <= static_cast<uint64_t>(m_callBudgetMs))
        return;
    noteStop(state, record);
    lua_sethook(state, countHook, LUA_MASKCOUNT, 1);
    m_hookError = m_stopMessage;
    m_hookErrorPending = true;
    lua_pushlstring(state, m_stopMessage.data(), m_stopMessage.size());
    lua_error(state);
}

} // namespace Tovan2
