#pragma once
// The watch over the calls into the scripts. A count hook costs every Lua instruction a decrement
// and a test (a tenth of a tight loop's time), so the main interpreter of a host runs without one
// while its calls are short: a thread of the watchdog looks at the open calls every kPollMs and
// sets the hook on the interpreter of a call it has seen open for kArmAfterMs. From there the hook
// times the call against its budget as before (LuaCallBudget). Setting a hook from outside the
// running thread is what Lua's own interpreter does from its interrupt handler: it writes the
// hook's few fields, which the interpreter reads at every instruction.
//
// Under ThreadSanitizer (which rightly calls that write a race) and while a budget reads a clock of
// its own, the hook stays set for the whole life of the interpreter instead.
//
// The watch is also the last resort for a call no stop reaches: one open for the budget's
// backstop (LuaCallBudget::backstopMs), with no modal wait of the engine's open or ended meanwhile,
// ends the program (LuaCallBudget::endProgram).
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Tovan2
{

class LuaCallBudget;

class LuaWatchdog
{
public:
    static constexpr int kPollMs = 20;
    // A call open on two looks in a row is at least this old.
    static constexpr int kArmAfterMs = kPollMs;

    // Whether hooks are set from the watch (false in a ThreadSanitizer build).
    static bool isAvailable();
    // The one watch of the program; its thread starts with the first budget watched and lives as
    // long as the program.
    static LuaWatchdog& instance();

    LuaWatchdog(const LuaWatchdog&) = delete;
    LuaWatchdog& operator=(const LuaWatchdog&) = delete;

    // The budget's calls are watched until it is let go; letting go waits for a look in progress,
    // so the budget's interpreter may be closed right after.
    void watch(LuaCallBudget* budget);
    void letGo(LuaCallBudget* budget);

private:
    LuaWatchdog() = default;
    void run();
    void look();

    struct Watched
    {
        LuaCallBudget* budget;
        // The call seen open at the last look (its generation, odd while open), when it was first
        // seen, and whether the hook was set for it.
        uint32_t generation;
        uint64_t seenMs;
        bool armed;
        // Since when the open call is counted against the backstop, and the modal waits ended then.
        uint64_t backstopFromMs;
        uint64_t modalWaitsSeen;
    };

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Watched> m_watched;
    bool m_running = false;
};

} // namespace Tovan2
