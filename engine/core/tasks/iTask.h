#pragma once
// A unit of per-frame work run by the task manager. Tasks are not owned by the manager: their owners
// create and delete them, and the manager holds plain pointers.
#include <cstdint>

namespace Tovan2
{

class iTask
{
public:
    iTask() = default;
    iTask(const iTask&) = delete;
    iTask& operator=(const iTask&) = delete;
    virtual ~iTask();

    // Called once, just before the first update; a task added again is not started again.
    virtual void start() {}
    // The per-frame work, given the step in milliseconds.
    virtual void update(int32_t /*ms*/) {}
    // Called when the task is removed or the manager is destroyed.
    virtual void stop() {}
    // A disabled task stays listed but is not run.
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }

    bool isEnabled() const { return m_enabled; }
    // While set, the manager drops the task in its next pass instead of running it.
    bool isFinished() const { return m_finished; }
    void setFinished(bool finished) { m_finished = finished; }
    // Set by the manager while the task is added; removal clears it at once, even mid-pass.
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool isStarted() const { return m_started; }
    void setStarted(bool started) { m_started = started; }

private:
    bool m_enabled = true;
    bool m_finished = false;
    bool m_active = false;
    bool m_started = false;
};

} // namespace Tovan2
