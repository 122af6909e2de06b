#include "engine/core/lua/LuaWatchdog.h"

#include "engine/core/lua/LuaCallBudget.h"
#include "engine/core/system/ModalWait.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Tovan2
{

namespace
{
// The system's monotonic clock in milliseconds, as iTaskClock::system() reads it; read here
// directly, since the watch outlives every static object.
uint64_t watchdogNowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

bool LuaWatchdog::isAvailable()
{
#if defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

LuaWatchdog& LuaWatchdog::instance()
{
    // Never destroyed: budgets of hosts that live until the program ends are let go after every
    // static object, and the thread sleeps on its mutex to the end.
    static LuaWatchdog* watchdog = new LuaWatchdog;
    return *watchdog;
}

void LuaWatchdog::watch(LuaCallBudget* budget)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t now = watchdogNowMs();
    m_watched.push_back(Watched{budget, budget->callGeneration(), now, false, now, ModalWait::endedCount()});
    if (!m_running)
    {
        m_running = true;
        std::thread([this] { run(); }).detach();
    }
    m_wake.notify_one();
}

void LuaWatchdog::letGo(LuaCallBudget* budget)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_watched.erase(std::remove_if(m_watched.begin(), m_watched.end(),
                                   [budget](const Watched& watched) { return watched.budget == budget; }),
                    m_watched.end());
}

void LuaWatchdog::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        // Nothing to watch: no wake-ups until a host comes.
        m_wake.wait(lock, [this] { return !m_watched.empty(); });
        m_wake.wait_for(lock, std::chrono::milliseconds(kPollMs));
        look();
    }
}

void LuaWatchdog::look()
{
    const uint64_t now = watchdogNowMs();
    for (Watched& watched : m_watched)
    {
        const uint32_t generation = watched.budget->callGeneration();
        if (generation != watched.generation)
        {
            watched.generation = generation;
            watched.seenMs = now;
            watched.armed = false;
            watched.backstopFromMs = now;
            continue;
        }
        const bool open = (generation & 1u) != 0;
        if (open && !watched.armed && now - watched.seenMs >= static_cast<uint64_t>(kArmAfterMs))
        {
            watched.armed = true;
            watched.budget->armFromWatch();
        }
        if (!open || !watched.budget->hasBackstop())
            continue;
        // The player's time before the engine's message box is not the call's.
        const uint64_t modalWaits = ModalWait::endedCount();
        if (ModalWait::openCount() > 0 || modalWaits != watched.modalWaitsSeen)
        {
            watched.modalWaitsSeen = modalWaits;
            watched.backstopFromMs = now;
        }
        else if (now - watched.backstopFromMs >= watched.budget->backstopMs())
            watched.budget->endProgram(generation, now - watched.seenMs);
    }
}

} // namespace Tovan2
