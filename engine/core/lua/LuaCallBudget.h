#pragma once
// The time budget of every call the engine makes into the scripts. A count hook runs every
// kHookInstructions Lua instructions (never per line) and reads the clock: an outermost call that
// has run past its budget is stopped by a Lua error whose message names the script and line it was
// at, and the caller's error path takes over as for any failed call. The same hook raises "not
// enough memory" once the heap is past its cap and a full collection did not bring it back
// (LuaHeap), and names in it the script whose calls hold the most of the heap. How often that full
// collection may run is LuaCapCollections' rule.
//
// The main interpreter carries the hook only once a call has run a while (the watch sets it:
// LuaWatchdog) or the heap is past its cap, so short calls run at full speed; coroutines carry it
// from their creation.
//
// A stopped call stays stopped: the hook then runs at every instruction and raises the same error
// again, so that a script's own pcall cannot swallow it, until the outermost call has returned; its
// report is written once (isRepeatedStop).
//
// A call's time is the processor time of the thread that runs it, from the call's first hook on
// (about one look of the watch after it began): what an endless loop spends, which a loaded
// machine does not stretch as it stretches the wall clock. The time around a modal wait that the
// engine makes for the player (ModalWait) does not count. A clock given to the budget (tests)
// replaces the thread's.
//
// The function of the innermost call the engine had made when the stop came is not called by the
// engine again, nor any other
// closure of the same script function (stoppedBefore): a loop met in a callback that runs every
// frame, or in one made anew for every patient, would otherwise hold frame after frame for the
// whole budget. Functions are told apart by where the script defines them; the stopped one is kept
// alive in the interpreter's registry, so that its script's text, by which it is known, stays.
//
// Where no stop can take effect (a native function that runs for minutes or waits, script code
// that runs with hooks off), the watch is the last resort: a call open for kBackstopBudgets times
// its budget on the system's clock, the engine's modal waits not counted, ends the program with
// one line naming the script line it is at and the function the call began in (endProgram). Saved
// files are written whole or not at all, so they stay as after any kill.
//
// The scripts' time is bound per frame too: once a frame took longer than kFrameBoundMs, the
// calls of the frames after it are timed; scripts that take more than that bound in each of
// kSlowFramesRunning frames running are named by their heaviest call in one fault line, and from
// then on every call of that call's function is given kFrameBoundMs as its budget: one that keeps
// taking longer is stopped (and not called again), so the game's own frame and its menus stay
// usable. Play within the bound never meets this.
//
// The scripts' calls of one frame share that bound, whatever their number. Every call the engine
// makes for an object once a frame (a per-frame call: a node's onTick, a task's update, an actor's
// onTaskUpdate) asks its turn first (takeTurn), and only those wait; it is always given while
// frames are within the bound. Once a frame is slow (past kFrameBoundMs on the budget's clock, seen
// when the next begins or by the hook within it) the turns are rationed: a frame gives turns while
// its scripts' calls together have taken less than kFrameBoundMs, and always one; an object has one
// turn a round, and a round ends with the first frame in which no turn waited for the bound. So a
// frame's scripts take about the bound (and at most one call more), and every object that asks is
// called again within a round, in the order it asks: none is starved. A call that waits leaves the
// engine's own work to go on (a node does its own frame, as without an onTick; a task waits, not
// done): only script code is deferred, never the game's frame, its input or its menus. Calls made
// for events, the player's presses or values the engine asks for never wait; their time counts in
// the frame's. Rationing ends after a frame within the bound in which no turn waited. While turns
// wait, one line a minute of the budget's clock names the sources whose calls took the most, and a
// frame counts as slow for the naming above only when a single call of it passed the bound.
#include "engine/core/lua/LuaCapCollections.h"
#include "engine/core/lua/ScriptTurn.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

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
    // The last resort's bound, in budgets (30 s at the default budget), and the program's exit
    // status when it ends a call.
    static constexpr int kBackstopBudgets = 15;
    static constexpr int kBackstopExitStatus = 3;
    // The scripts' processor time a frame past which frames are slow, and how many slow frames
    // running are told.
    static constexpr int kFrameBoundMs = 250;
    static constexpr int kSlowFramesRunning = 3;
    // How often the sources of the waiting turns are named, on the budget's clock, and how many.
    static constexpr int kWaitLineMs = 60000;
    static constexpr size_t kWaitSourcesNamed = 3;
    static constexpr size_t kMostWaitSources = 64;

    explicit LuaCallBudget(LuaHeap& heap) : m_heap(heap) {}
    ~LuaCallBudget() { detach(); }
    LuaCallBudget(const LuaCallBudget&) = delete;
    LuaCallBudget& operator=(const LuaCallBudget&) = delete;

    // The budget times the calls made on the interpreter from now on; detach before it closes.
    void attach(lua_State* state);
    void detach();
    // Coroutines the scripts create from now on carry the count hook from their start (the
    // coroutine library must be open).
    static void hookNewCoroutines(lua_State* state);

    // 0 or less takes the default.
    void setBudgetMs(int ms) { m_budgetMs.store(ms > 0 ? ms : kDefaultBudgetMs); }
    int budgetMs() const { return m_budgetMs.load(std::memory_order_relaxed); }
    // The clock the budget reads; null for the thread's processor time. Not owned. The watch reads
    // the system's clock, so under a clock of the budget's own the hook stays set.
    void setClock(iTaskClock* clock);

    // A call into the scripts begins and ends; calls nest and only the outermost one is timed. The
    // function called is at functionIndex, named in the measures.
    void enter(lua_State* state, int functionIndex);
    void leave(lua_State* state);
    bool isInCall() const { return m_depth > 0; }
    // How many calls into the scripts are open, nested.
    int depth() const { return m_depth; }
    // Whether the call that left last was the one stopped (its function is not called again).
    bool leftStopped() const { return m_leftStopped; }
    // The stop of the outermost call that left last, when no error handler of the engine met it (a
    // coroutine's resume swallowed it): its message, to be reported; null otherwise.
    const std::string* unreportedStop() const { return m_unreportedStop ? &m_stopMessage : nullptr; }

    // True for the error value at the index when it is the stop of the running call (or ends with
    // it), and that stop was met before: its report is not written again. Marks the stop as met.
    bool isRepeatedStop(lua_State* state, int index);

    // The stop's message when the function at functionIndex was stopped in an earlier outermost
    // call; null otherwise, and always inside a call (a nested call is the running call's business).
    const std::string* stoppedBefore(lua_State* state, int functionIndex) const;

    // While measuring, every outermost call is timed from its start and the longest one kept,
    // with the function it called ("script.lua:12" where it was defined).
    void setMeasuring(bool measuring) { m_measuring = measuring; }
    uint64_t longestCallMs() const { return m_longestMs; }
    const std::string& longestCallWhere() const { return m_longestWhere; }

    // For the watch, from its thread: odd while an outermost call is open, one more at each of its
    // ends.
    uint32_t callGeneration() const { return m_generation.load(std::memory_order_acquire); }
    // For the watch, from its thread: the open call has run a while; the hook goes on the main
    // interpreter.
    void armFromWatch();
    // The heap went past its cap: the hook goes on, to raise it in the running call.
    void armForHeap();
    // For a native function of the scripts' library that works a long while (a pattern's match):
    // the same look at the clock as the hook's, raising the stop from the running native function
    // when the call is past its budget (a Lua error naming the script line that called it).
    void checkFromNative(lua_State* state);

    // Whether the error value at the index is the one the hook raised in the running call (its
    // stop, or the heap's cap), or the call is stopped: a message handler then runs with hooks
    // off, and is not to run script code.
    bool isRaisedByHook(lua_State* state, int index) const;

    // For the watch, from its thread: whether the last resort watches this budget's calls (not
    // under a clock of the budget's own), and after how long.
    bool hasBackstop() const { return !m_clockSet.load(std::memory_order_relaxed); }
    uint64_t backstopMs() const { return static_cast<uint64_t>(budgetMs()) * kBackstopBudgets; }
    // For the watch, from its thread: the open call of that generation has run openMs past any
    // stop; the program ends with its one line. Returns only when the call ended meanwhile.
    void endProgram(uint32_t generation, uint64_t openMs);

    // A frame begins (the tick task): the frame that ended is weighed against kFrameBoundMs.
    void frameBegins();

    // A per-frame call for the object asks its turn: false when it waits for a later frame (the
    // frame's bound is spent, or the object had its turn of this round). Nested calls belong to the
    // running call's turn.
    bool takeTurn(ScriptTurn& turn)
    {
        if (!m_rationing || m_depth > 0)
        {
            turn.round = m_round;
            return true;
        }
        return rationTurn(turn);
    }
    // Whether turns are rationed now, and how many waited so far.
    bool isRationing() const { return m_rationing; }
    uint64_t waitedTurns() const { return m_waitedTurns; }

    // How many full collections the heap past its cap has called for.
    uint64_t capCollections() const { return m_capCollections.count(); }

private:
    static void countHook(lua_State* state, lua_Debug* record);
    static int createHookedCoroutine(lua_State* state);
    // The main interpreter's hook between long calls: none when the watch sets it.
    void restMainHook();
    void onHook(lua_State* state, lua_Debug* record);
    uint64_t now() const;
    // The call is stopped: its message "<script>:<line>: ..." names where it was.
    void noteStop(lua_State* state, lua_Debug* record);
    // Keeps the innermost call's function alive and remembers it as stopped.
    void rememberStoppedFunction(lua_State* state);
    // At the first hook of a long call: where the function the call began in is defined, for the
    // last resort's line.
    void publishCallBegan();
    void reportSlowFrames();
    bool rationTurn(ScriptTurn& turn);
    // The round's bookkeeping as a frame begins at the time; the frame that ended was slow or not.
    void roundOnFrame(bool frameWasSlow, uint64_t time);
    // Adds the call's time to its source's, while turns are rationed.
    void noteSourceTime(uint64_t took);
    void reportWaits(uint64_t time);
    // The heap's holder for the calls of the function at the index: its script (LuaHeap).
    uint32_t holderOf(lua_State* state, int functionIndex);
    // Whether what the host makes now is the game's own (LuaMadeBounds), which the cap never refuses.
    static bool isGameOwn(lua_State* state);
    // Raises the cap's error in the running call (a long jump).
    void raiseHeapCap(lua_State* state, lua_Debug* record);

    LuaHeap& m_heap;
    iTaskClock* m_clock = nullptr;
    lua_State* m_mainState = nullptr;
    bool m_watched = false;
    // Read by the watch's thread too.
    std::atomic<bool> m_alwaysHooked{true};
    std::atomic<uint32_t> m_generation{0};
    std::atomic<int> m_budgetMs{kDefaultBudgetMs};
    std::atomic<bool> m_clockSet{false};
    // The thread that makes the calls, and where the open call began (guarded: the watch reads it).
    pthread_t m_callThread{};
    std::mutex m_beganMutex;
    std::string m_callBegan;
    // The error the hook raised last, while it may still be reaching a message handler.
    bool m_hookErrorPending = false;
    std::string m_hookError;
    int m_depth = 0;
    // The interpreter the outermost call was made on, the functions of the open calls (innermost
    // last) and the depth of the call whose function was stopped (0 for none).
    lua_State* m_callState = nullptr;
    std::vector<const void*> m_calledFunctions;
    // The heap's holder before each open call (innermost last), and the holder of each function
    // called, by its address (a cache: a collected function's address may be reused).
    std::vector<uint32_t> m_outerHolders;
    std::unordered_map<const void*, uint32_t> m_holderOfFunction;
    // The function called last and its holder: a function called over and over costs no look-up.
    const void* m_lastFunction = nullptr;
    uint32_t m_lastHolder = 0;
    LuaCapCollections m_capCollections;
    // The open call grew the heap past its cap since the hook last looked.
    bool m_grewPastCap = false;
    int m_stoppedDepth = 0;
    bool m_leftStopped = false;
    // The outermost call's time is taken from its first hook, so a short call reads no clock.
    bool m_timing = false;
    uint64_t m_startMs = 0;
    uint64_t m_lastHookMs = 0;
    uint64_t m_modalWaitsSeen = 0;
    bool m_stopped = false;
    bool m_stopReported = false;
    bool m_unreportedStop = false;
    std::string m_stopMessage;
    // Where a stopped function is defined: its chunk's source text (interned by the interpreter and
    // kept alive by the pinned function) and its first and last lines.
    struct Definition
    {
        const char* source;
        int line;
        int lastLine;
        bool operator==(const Definition& other) const
        {
            return source == other.source && line == other.line && lastLine == other.lastLine;
        }
    };
    struct DefinitionHash
    {
        size_t operator()(const Definition& where) const;
    };
    // The definition of the function on top of the stack, popping it; false for a native one.
    static bool popDefinition(lua_State* state, Definition& where);
    std::unordered_map<Definition, std::string, DefinitionHash> m_stoppedFunctions;

    bool m_measuring = false;
    uint64_t m_measureStartMs = 0;
    std::string m_measureWhere;
    uint64_t m_longestMs = 0;
    std::string m_longestWhere;

    // The frame bound: whether this frame's calls are timed, their sum, the heaviest and where its
    // function is defined, and the slow frames running so far.
    bool m_frameTiming = false;
    uint64_t m_frameBeganMs = 0;
    uint64_t m_frameScriptMs = 0;
    uint64_t m_frameHeaviestMs = 0;
    std::string m_frameHeaviestWhere;
    int m_slowFrames = 0;
    // The functions named for slow frames ("script.lua:12" where defined), whose calls are given
    // kFrameBoundMs, and the budget of the open outermost call.
    std::set<std::string> m_cutFunctions;
    int m_callBudgetMs = kDefaultBudgetMs;

    // The turns: whether rationed, the round (one a frame while not), the turns this frame gave,
    // whether one waited for the bound or for its round, whether the hook found the frame past its
    // bound, and how many waited in all and since the last line.
    bool m_rationing = false;
    uint64_t m_round = 1;
    int m_turnsGiven = 0;
    bool m_turnWaited = false;
    bool m_servedWaited = false;
    bool m_shareSpent = false;
    uint64_t m_waitedTurns = 0;
    uint64_t m_waitedSinceLine = 0;
    // The time of each source's calls while rationed, since the last line (bounded), and when it was.
    std::unordered_map<std::string, uint64_t> m_sourceMs;
    bool m_waitLineWritten = false;
    uint64_t m_waitLineMs = 0;
};

} // namespace Tovan2
