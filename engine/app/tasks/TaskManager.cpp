/*
 * Drives a list of tasks frame by frame. runFrame reads the clock, tick turns the last two
 * readings into a step, and run hands it to the tasks that are enabled, active and not finished.
 * During a pass addTask and removeTask queue their list changes for applyPending.
 */
#include "engine/app/tasks/TaskManager.h"

#include "platform/os/Os.h"

namespace Tovan2
{

TaskManager::TaskManager() : m_currentTime(platform::os::timeMs()) {}

TaskManager::~TaskManager()
{
    for (iTask* task : m_tasks)
    {
        task->setActive(false);
        task->stop();
    }
}

bool TaskManager::hasTask(const iTask* task) const
{
    for (const iTask* listed : m_tasks)
        if (listed == task)
            return true;
    return false;
}

void TaskManager::addTask(iTask* task)
{
    if (!task)
        return;
    task->setActive(true);
    if (m_passDepth > 0)
        m_pending.pushBack(Pending{PendingAdd, task});
    else if (!hasTask(task))
        m_tasks.pushBack(task);
}

void TaskManager::removeTask(iTask* task)
{
    if (!task)
        return;
    // During a pass the list still holds the task, so it must stay alive until the outermost pass
    // ends; while it is inactive, run does not update it.
    task->setActive(false);
    task->stop();
    if (m_passDepth > 0)
        m_pending.pushBack(Pending{PendingRemove, task});
    else
        m_tasks.remove(task);
}

void TaskManager::run(int32_t step)
{
    ++m_passDepth;
    // Additions wait for the end of the pass, so the list only grows through applyPending.
    for (int32_t i = 0; i < m_tasks.size(); ++i)
    {
        iTask* task = m_tasks[i];
        if (task->isFinished())
        {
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
    // A pass started from a task's update takes the depth from 1 to 2 and back to 1, so only the
    // outer pass applies the queue.
    if (--m_passDepth == 0)
        applyPending();
    ++m_frameCounter;
}

void TaskManager::applyPending()
{
    // Requests apply in the order made: a listed task removed and then added again in one pass
    // moves to the end of the list.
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

void TaskManager::runFrame()
{
    m_previousTime = m_currentTime;
    m_currentTime = platform::os::timeMs();
    tick();
}

void TaskManager::tick()
{
    run(static_cast<int32_t>(m_currentTime - m_previousTime));
}

} // namespace Tovan2
