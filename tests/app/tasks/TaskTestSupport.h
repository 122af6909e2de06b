#pragma once
// A stepped clock and a recording task for the task manager's tests: no test sleeps for real.
#include "engine/app/tasks/iTask.h"
#include "engine/app/tasks/iTaskClock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tovan2
{

// Time moves only when a test advances it or the manager sleeps. A sleep may overrun by a set
// amount, as an operating system's does.
class SteppedClock : public iTaskClock
{
public:
    explicit SteppedClock(uint64_t start = 0) : now(start) {}

    uint64_t timeMs() override { return now; }
    void sleepMs(uint32_t ms) override
    {
        sleeps.push_back(ms);
        now += ms + oversleep;
    }

    uint64_t now;
    uint32_t oversleep = 0;
    std::vector<uint32_t> sleeps;
};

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
