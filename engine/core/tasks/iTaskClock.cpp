/*
 * Forwards the clock interface to the platform layer through a single stateless object, which is
 * built on the first call of system().
 */
#include "engine/core/tasks/iTaskClock.h"

#include "platform/os/Os.h"

namespace Tovan2
{
namespace
{

class SystemTaskClock final : public iTaskClock
{
public:
    uint64_t timeMs() override { return platform::os::timeMs(); }
    void sleepMs(uint32_t ms) override { platform::os::sleepMs(ms); }
};

} // namespace

iTaskClock::~iTaskClock() = default;

iTaskClock& iTaskClock::system()
{
    static SystemTaskClock clock;
    return clock;
}

} // namespace Tovan2
