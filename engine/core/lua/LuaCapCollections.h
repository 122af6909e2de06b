#pragma once
// When the heap past its cap is collected in full, and when a call that grew it there is refused.
// Only what the scripts still hold after a collection refuses a call, whatever the clock says.
//
// A full collection walks everything the scripts hold, and a script that keeps millions of small
// tables makes it long; were every call that asks for memory at the cap to run one, every frame
// would take that long. So the full collections the cap calls for take at most half of the scripts'
// thread's time: after one, the next waits until the thread has spent at least as long as that one
// took. One that found the heap held, not garbage (it left the heap past the cap), is also the
// frame's last: until the next may run, a call that grows the heap past the cap is refused at once,
// on that collection's word, which costs next to nothing. After one that found garbage the heap may
// grow on past the cap while the next waits, up to half its margin (LuaHeap::restLimitBytes); there
// the next runs whatever the clock says, so garbage is never taken for what a script holds. A frame
// at the cap so costs, over a while, at most about twice a frame below it.
#include <cstdint>

namespace Tovan2
{

class LuaCapCollections
{
public:
    // What a call that grew the heap past its cap meets.
    enum class Step
    {
        Collect, // a full collection, then the call is refused if the heap is still past the cap
        Refuse,  // at once: the last collection found the heap held past the cap
        GoOn,    // the heap grows on into its margin until the next collection may run
    };
    // At the time given (the call budget's clock, in ms), with the heap past the cap by half its
    // margin or not.
    Step pastCap(uint64_t nowMs, bool pastRestLimit) const;
    // Whether a full collection may run now.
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
    // Whether the last collection left the heap past the cap.
    bool m_foundHeld = false;
};

} // namespace Tovan2
