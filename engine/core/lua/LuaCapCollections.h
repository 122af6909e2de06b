#pragma once
// When the heap past its cap may be collected in full. A full collection walks everything the
// scripts hold, and a script that keeps millions of small tables makes it long; were every call
// that asks for memory at the cap to run one, every frame would take that long. So the full
// collections the cap calls for take at most half of the scripts' thread's time: after one, the
// next waits until the thread has spent at least as long as that one took. And one that found the
// heap held, not garbage (it left the heap past the cap), is the frame's last: meanwhile a call that
// grows the heap past the cap is refused at once, which costs next to nothing. A frame at the cap
// so costs, over a while, at most about twice a frame below it.
#include <cstdint>

namespace Tovan2
{

class LuaCapCollections
{
public:
    // Whether a full collection may run now, at the time given (the call budget's clock, in ms).
    bool mayCollect(uint64_t nowMs) const;
    // A full collection ran from beganMs to endedMs; whether it left the heap past the cap.
    void collected(uint64_t beganMs, uint64_t endedMs, bool leftPastCap);
    // A frame begins.
    void frameBegins() { m_frameOver = true; }

    // How many full collections the cap called for so far.
    uint64_t count() const { return m_count; }

private:
    uint64_t m_count = 0;
    uint64_t m_lastEndedMs = 0;
    uint64_t m_restUntilMs = 0;
    // Whether a frame began since the last collection that left the heap past the cap.
    bool m_frameOver = true;
};

} // namespace Tovan2
