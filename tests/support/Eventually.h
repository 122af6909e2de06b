#pragma once
// Waits, a millisecond at a time, for what another thread does: true as soon as the condition
// holds, false when it still does not after the milliseconds given.
#include <chrono>
#include <thread>

namespace testsupport
{

template <class Condition> bool eventually(Condition condition, int withinMs = 5000)
{
    for (int i = 0; i < withinMs && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

} // namespace testsupport
