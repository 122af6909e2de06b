#include "engine/core/tasks/TaskManagerTimed.h"

#include <cstdint>
#include <limits>

namespace Tovan2
{

void TaskManagerTimed::tick()
{
    int64_t elapsed = static_cast<int64_t>(m_currentTime - m_previousTime);
    if (elapsed < m_frameTime)
    {
        // A clock set backwards makes the elapsed time negative; the wait still never exceeds one
        // frame time.
        const int64_t wait = m_frameTime - (elapsed > 0 ? elapsed : 0);
        const int64_t maxWait = std::numeric_limits<uint32_t>::max();
        m_clock->sleepMs(static_cast<uint32_t>(wait > maxWait ? maxWait : wait));
        m_currentTime = m_clock->timeMs();
        elapsed = static_cast<int64_t>(m_currentTime - m_previousTime);
    }
    if (elapsed > m_longestFrame)
        m_longestFrame = elapsed;
    if (elapsed < m_shortestFrame)
        m_shortestFrame = elapsed;
    run(clampStep(elapsed));
}

} // namespace Tovan2
