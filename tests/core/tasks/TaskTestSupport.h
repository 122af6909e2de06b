#pragma once
// The stepped clock and a recording task for the task manager's tests: no test sleeps for real.
#include "engine/core/tasks/iTask.h"
#include "engine/core/tasks/iTaskClock.h"
#include "tests/support/SteppedClock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tovan2
{

using testsupport::SteppedClock;

// Writes "<name>.<event>" for start, update and stop into a shared log; update adds the step.
class RecordingTask : public iTask
{
public:
    RecordingTask(std::string name, std::string& log) : m_name(std::move(name)), m_log(log) {}

    void start() override { write("start"); }
    void update(int32_t ms) override
    {
        steps.push_back(ms);
        write("update" + std::to_string(ms));
        if (onUpdate)
            onUpdate(ms);
    }
    void stop() override
    {
        write("stop");
        if (onStop)
            onStop();
    }

    std::function<void(int32_t)> onUpdate;
    std::function<void()> onStop;
    std::vector<int32_t> steps;

private:
    void write(const std::string& event)
    {
        if (!m_log.empty())
            m_log += ' ';
        m_log += m_name + "." + event;
    }

    std::string m_name;
    std::string& m_log;
};

} // namespace Tovan2
