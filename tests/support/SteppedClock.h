#pragma once
// A task clock for tests: time moves only when a test advances it or something sleeps on it, so no
// test sleeps for real. A sleep may overrun by a set amount, as an operating system's does.
#include "engine/core/tasks/iTaskClock.h"

#include <cstdint>
#include <vector>

namespace testsupport
{

class SteppedClock : public Tovan2::iTaskClock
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

} // namespace testsupport
