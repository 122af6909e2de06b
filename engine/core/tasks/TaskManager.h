#pragma once
// Runs the registered tasks once per pass, in the order they were added. Additions and removals asked
// for during a pass take effect when the outermost pass ends, so a pass never sees its list reordered.
// Also keeps frame statistics: the shortest and longest frame and the average over one-second windows.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/tasks/iTask.h"
#include "engine/core/tasks/iTaskClock.h"

#include <cstdint>

namespace Tovan2
{

class TaskManager
{
public:
    static constexpr int64_t DEFAULT_FRAME_TIME = 16;
    // A long stall advances the game by at most this many milliseconds.
    static constexpr int64_t MAX_STEP = 100;
    static constexpr int64_t STATISTICS_WINDOW = 1000;
    static constexpr int64_t NO_SHORTEST_FRAME = 2147483647;
    static constexpr int64_t NO_LONGEST_FRAME = -1;

    // Reads the clock once for the current time. Without a clock the system clock is used; a given
    // clock is not owned and must outlive the manager.
    explicit TaskManager(iTaskClock* clock = nullptr);
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;
    // Deactivates and stops every listed task; deletes none.
    virtual ~TaskManager();

    // Starts a new statistics window now; the average reads -1 until it closes.
    virtual void resetStatistics();
    // One frame: a pass with the time between the previous and the current clock reading.
    virtual void tick();

    // Lists the task unless it is listed already; during a pass, once the pass has ended. The task
    // is active at once.
    void addTask(iTask* task);
    // Deactivates and stops the task at once; it is not run again, and leaves the list now or at the
    // end of the pass. Its owner may delete it as soon as this returns.
    void removeTask(iTask* task);
    // One pass over the tasks with the step in milliseconds. Passes may nest.
    void run(int32_t step);
    // The main loop's turn once no message is waiting: previous time := current time, current time
    // := the clock, then tick.
    void runFrame();

    bool hasTask(const iTask* task) const;
    int32_t getTaskCount() const;

    // The clock readings a frame is measured between (milliseconds).
    uint64_t getCurrentTime() const { return m_currentTime; }
    uint64_t getPreviousTime() const { return m_previousTime; }
    void setCurrentTime(uint64_t ms) { m_currentTime = ms; }
    void setPreviousTime(uint64_t ms) { m_previousTime = ms; }

    // The least length of a frame; the timed manager sleeps out the rest.
    int64_t getFrameTime() const { return m_frameTime; }
    void setFrameTime(int64_t ms) { m_frameTime = ms; }
    // Frame time := 1000 / maxFps (whole milliseconds); 0 or below gives the default frame time.
    void setMaxFps(int32_t maxFps);

    uint64_t getFrameCounter() const { return m_frameCounter; }
    // Shortest and longest frame of the current statistics window; NO_SHORTEST_FRAME and
    // NO_LONGEST_FRAME while it has measured none.
    int64_t getShortestFrame() const { return m_shortestFrame; }
    int64_t getLongestFrame() const { return m_longestFrame; }
    // Milliseconds per frame over the last closed window; -1 before the first one closes.
    float getAverageFrameTime() const { return m_averageFrameTime; }

    iTaskClock& getClock() const { return *m_clock; }

protected:
    // A step handed to the tasks: the elapsed time limited to 0 ... MAX_STEP.
    static int32_t clampStep(int64_t elapsed);

    iTaskClock* m_clock;
    uint64_t m_frameCounter = 0;
    uint64_t m_currentTime = 0;
    uint64_t m_previousTime = 0;
    int64_t m_shortestFrame = NO_SHORTEST_FRAME;
    int64_t m_longestFrame = NO_LONGEST_FRAME;
    float m_averageFrameTime = -1.0f;
    int64_t m_frameTime = DEFAULT_FRAME_TIME;

private:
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
    void updateStatistics();

    int64_t m_statisticsWindow = STATISTICS_WINDOW;
    uint64_t m_windowStart = 0;
    uint64_t m_windowStartFrameCounter = 0;
    // In run order. A task removed during a pass leaves a null slot until the pass ends, so an owner
    // that deletes it at once leaves nothing dangling behind the running pass.
    ROVodiru<iTask*> m_tasks;
    ROVodiru<Pending> m_pending;
    int32_t m_passDepth = 0;
};

} // namespace Tovan2
