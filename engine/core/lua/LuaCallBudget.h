#pragma once
// The time budget of every call the engine makes into the scripts. A count hook runs every
// kHookInstructions Lua instructions (never per line, so a call costs next to nothing more) and
// reads the clock: an outermost call that has run past its budget is stopped by a Lua error whose
// message names the script and line it was at, and the caller's error path takes over as for any
// failed call. The same hook raises "not enough memory" once the heap is past its cap and a full
// collection did not bring it back (LuaHeap).
//
// A stopped call stays stopped: the hook then runs at every instruction and raises the same error
// again, so that a script's own pcall cannot swallow it, until the outermost call has returned; its
// report is written once (isRepeatedStop). Time from the call's first hook on counts; the time
// around a modal wait that the engine makes for the player (ModalWait) does not.
#include <cstdint>
#include <string>

struct lua_State;
struct lua_Debug;

namespace Tovan2
{

class iTaskClock;
class LuaHeap;

class LuaCallBudget
{
public:
    // Far above the longest call of the shipped scripts (the data check tells it) and far below
    // what a player takes for a hung program.
    static constexpr int kDefaultBudgetMs = 2000;
    static constexpr int kHookInstructions = 1000;

    explicit LuaCallBudget(LuaHeap& heap) : m_heap(heap) {}

    // Sets the count hook on the interpreter; coroutines it makes later inherit it.
    static void install(lua_State* state);

    // 0 or less takes the default.
    void setBudgetMs(int ms) { m_budgetMs = ms > 0 ? ms : kDefaultBudgetMs; }
    int budgetMs() const { return m_budgetMs; }
    // The clock the budget reads; null for the system's monotonic clock. Not owned.
    void setClock(iTaskClock* clock) { m_clock = clock; }

    // A call into the scripts begins and ends; calls nest and only the outermost one is timed. The
    // function called is at functionIndex, named in the measures.
    void enter(lua_State* state, int functionIndex);
    void leave(lua_State* state);
    bool isInCall() const { return m_depth > 0; }

    // True for the error value at the index when it is the stop of the running call, and that stop
    // was met before: its report is not written again. Marks the stop as met.
    bool isRepeatedStop(lua_State* state, int index);

    // While measuring, every outermost call is timed from its start and the longest one kept,
    // with the function it called ("script.lua:12" where it was defined).
    void setMeasuring(bool measuring) { m_measuring = measuring; }
    uint64_t longestCallMs() const { return m_longestMs; }
    const std::string& longestCallWhere() const { return m_longestWhere; }

private:
    static void countHook(lua_State* state, lua_Debug* record);
    void onHook(lua_State* state, lua_Debug* record);
    uint64_t now() const;
    // The call is stopped: its message "<script>:<line>: ..." names where it was.
    void noteStop(lua_State* state, lua_Debug* record);

    LuaHeap& m_heap;
    iTaskClock* m_clock = nullptr;
    int m_budgetMs = kDefaultBudgetMs;
    int m_depth = 0;
    // The outermost call's time is taken from its first hook, so a short call reads no clock.
    bool m_timing = false;
    uint64_t m_startMs = 0;
    uint64_t m_lastHookMs = 0;
    uint64_t m_modalWaitsSeen = 0;
    bool m_stopped = false;
    bool m_stopReported = false;
    std::string m_stopMessage;

    bool m_measuring = false;
    uint64_t m_measureStartMs = 0;
    std::string m_measureWhere;
    uint64_t m_longestMs = 0;
    std::string m_longestWhere;
};

} // namespace Tovan2
