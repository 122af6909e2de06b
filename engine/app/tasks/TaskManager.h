#pragma once
// Runs the registered tasks once per frame, in the order they were added. Additions and removals
// asked for during a pass take effect when the outermost pass ends, so a pass never sees its list
// change under it.
//
// This is the frame driver the application's main loop needs today; frame statistics and the frame
// limiter's sleep are not here yet.
#include "engine/app/tasks/iTask.h"
#include "engine/core/containers/ROVodiru.h"

#include <cstdint>

namespace Tovan2
{

class TaskManager
{
public:
    TaskManager();
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;
    // Stops every listed task; deletes none.
    virtual ~TaskManager();

    // Appends the task unless it is listed; during a pass, once the pass has ended. The task is
    // active at once.
    void addTask(iTask* task);
    // Deactivates and stops the task at once; it leaves the list now, or at the end of the pass.
    void removeTask(iTask* task);
    // One pass over the tasks with the step in milliseconds.
    void run(int32_t step);
    // One frame: a pass with the time between the previous and the current clock reading.
    virtual void tick();
    // The main loop's turn once no message is waiting: previous time := current time, current time
    // := the clock, then tick.
    void runFrame();

    bool hasTask(const iTask* task) const;
    int32_t getTaskCount() const { return m_tasks.size(); }

    // The clock readings the main loop takes before each frame (milliseconds).
    uint64_t getCurrentTime() const { return m_currentTime; }
    uint64_t getPreviousTime() const { return m_previousTime; }
    void setCurrentTime(uint64_t ms) { m_currentTime = ms; }
    void setPreviousTime(uint64_t ms) { m_previousTime = ms; }
    static constexpr int64_t MAX_STEP = 100;

    int64_t getFrameTime() const { return m_frameTime; }
    void setFrameTime(int64_t ms) { m_frameTime = ms; }
    uint64_t getFrameCounter() const { return m_frameCounter; }

protected:
    enum PendingKind : int32_t
    {
        PendingAdd = 1,
        PendingRemove = 2,
    };
    struct Pending
    {
        int32_t kind;
        iTask* task;
    };

    void applyPending();

    uint64_t m_frameCounter = 0;
    uint64_t m_currentTime = 0;
    uint64_t m_previousTime = 0;
    int64_t m_frameTime = 16;
    ROVodiru<iTask*> m_tasks;
    ROVodiru<Pending> m_pending;
    int32_t m_passDepth = 0;
};

} // namespace Tovan2
