/*
 * Drives the listed tasks frame by frame: runFrame moves the clock readings on, tick turns their
 * difference into a limited step, and run hands that step to each task that is enabled and active.
 * While a pass runs, the task list is not resized; changes wait in a second list that the
 * outermost pass replays at its end. Each pass also counts as a frame for the average.
 */
#include "engine/core/tasks/TaskManager.h"

#include <algorithm>
#include <utility>

namespace Tovan2
{

TaskManager::TaskManager(iTaskClock* clock) : m_clock(clock ? clock : &iTaskClock::system())
{
    m_currentTime = m_clock->timeMs();
    // The first window starts now, not at time 0, so it never closes having counted no frame.
    m_windowStart = m_currentTime;
}

TaskManager::~TaskManager()
{
    // Taken out first, so a task that removes itself from its stop finds nothing left to change.
    ROVodiru<iTask*> tasks = std::move(m_tasks);
    for (iTask* task : tasks)
    {
        if (!task)
            continue;
        task->setActive(false);
        task->stop();
    }
}

void TaskManager::resetStatistics()
{
    m_averageFrameTime = -1.0f;
    m_windowStart = m_currentTime;
    m_windowStartFrameCounter = m_frameCounter;
}

void TaskManager::tick()
{
    run(clampStep(static_cast<int64_t>(m_currentTime - m_previousTime)));
}

void TaskManager::runFrame()
{
    // Kept before the clock is read again; the other way round each step would be 0.
    m_previousTime = m_currentTime;
    m_currentTime = m_clock->timeMs();
    tick();
}

bool TaskManager::hasTask(const iTask* task) const
{
    if (!task)
        return false;
    for (const iTask* listed : m_tasks)
        if (listed == task)
            return true;
    return false;
}

int32_t TaskManager::getTaskCount() const
{
    int32_t count = 0;
    for (const iTask* listed : m_tasks)
        if (listed)
            ++count;
    return count;
}

void TaskManager::setMaxFps(int32_t maxFps)
{
    // Whole division: 60 gives 16 ms and 144 gives 6 ms, while anything above 1000 gives 0.
    m_frameTime = maxFps > 0 ? 1000 / maxFps : DEFAULT_FRAME_TIME;
}

void TaskManager::addTask(iTask* task)
{
    if (!task)
        return;
    task->setActive(true);
    // Queued without a look for duplicates; applyPending makes that check when it replays the
    // request.
    if (m_passDepth > 0)
        m_pending.pushBack(Pending{PendingAdd, task});
    else if (!hasTask(task))
        m_tasks.pushBack(task);
}

void TaskManager::removeTask(iTask* task)
{
    if (!task)
        return;
    task->setActive(false);
    task->stop();
    if (m_passDepth == 0)
    {
        m_tasks.remove(task);
        return;
    }
    iTask** slot = m_tasks.find(task);
    if (slot != m_tasks.end())
        *slot = nullptr;
    // Queued even when no slot was found: it also cancels an addition queued earlier in the same
    // pass.
    m_pending.pushBack(Pending{PendingRemove, task});
}

void TaskManager::run(int32_t step)
{
    ++m_passDepth;
    // The list keeps its length during a pass: additions wait in the pending list and removals only
    // blank their slot.
    for (int32_t i = 0; i < m_tasks.size(); ++i)
    {
        iTask* task = m_tasks[i];
        if (!task)
            continue;
        // Checked before the enabled and active flags, so a disabled task that has finished still
        // leaves the list. Unlike removeTask, this does not call stop.
        if (task->isFinished())
        {
            m_tasks[i] = nullptr;
            m_pending.pushBack(Pending{PendingRemove, task});
            continue;
        }
        if (!task->isEnabled() || !task->isActive())
            continue;
        if (!task->isStarted())
        {
            task->start();
            task->setStarted(true);
        }
        task->update(step);
    }
    // An inner pass must not apply the changes: the outer loop still holds an index into the list.
    if (--m_passDepth == 0)
        applyPending();
    ++m_frameCounter;
    updateStatistics();
}

void TaskManager::applyPending()
{
    m_tasks.erase(std::remove(m_tasks.begin(), m_tasks.end(), nullptr), m_tasks.end());
    // Replayed in the order asked, so the last request wins: add, remove, add leaves the task
    // listed once, at the end. The tasks are not called here, since an owner may have deleted a
    // removed one by now.
    for (const Pending& pending : m_pending)
    {
        if (pending.kind == PendingAdd)
        {
            if (!hasTask(pending.task))
                m_tasks.pushBack(pending.task);
        }
        else
        {
            m_tasks.remove(pending.task);
        }
    }
    m_pending.erase(m_pending.begin(), m_pending.end());
}

void TaskManager::updateStatistics()
{
    if (m_statisticsWindow <= 0)
        return;
    // Signed, so a clock set backwards gives a negative length and the window simply stays open.
    const int64_t windowLength = static_cast<int64_t>(m_currentTime - m_windowStart);
    if (windowLength < m_statisticsWindow)
        return;
    // The frame counter already counts this pass, so a closing window holds at least one frame.
    const uint64_t frames = m_frameCounter - m_windowStartFrameCounter;
    // The next window starts here, after the length and frame count were taken: 1008 ms with 63
    // frames gives an average of 16.
    m_windowStart = m_currentTime;
    m_windowStartFrameCounter = m_frameCounter;
    m_shortestFrame = NO_SHORTEST_FRAME;
    m_longestFrame = NO_LONGEST_FRAME;
    if (frames > 0)
        m_averageFrameTime =
            static_cast<float>(static_cast<double>(windowLength) / static_cast<double>(frames));
}

// 250 ms becomes 100, and −5 from a clock set backwards becomes 0.
int32_t TaskManager::clampStep(int64_t elapsed)
{
    if (elapsed < 0)
        return 0;
    return static_cast<int32_t>(elapsed > MAX_STEP ? MAX_STEP : elapsed);
}

} // namespace Tovan2
