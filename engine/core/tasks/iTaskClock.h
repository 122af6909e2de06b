#pragma once
// The clock the task manager measures frames with and waits on. The engine uses the system clock;
// tests give a manager a clock of their own so frames can be stepped exactly, without real sleeping.
#include <cstdint>

namespace Tovan2
{

class iTaskClock
{
public:
    virtual ~iTaskClock();

    // Milliseconds from a monotonic clock.
    virtual uint64_t timeMs() = 0;
    // Waits the given milliseconds.
    virtual void sleepMs(uint32_t ms) = 0;

    // The operating system's monotonic clock; lives as long as the program.
    static iTaskClock& system();
};

} // namespace Tovan2
