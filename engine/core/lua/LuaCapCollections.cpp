#include "engine/core/lua/LuaCapCollections.h"

namespace Tovan2
{

bool LuaCapCollections::mayCollect(uint64_t nowMs) const
{
    // A clock set anew may run behind the last one's time: its rest is over.
    return m_frameOver && (nowMs >= m_restUntilMs || nowMs < m_lastEndedMs);
}

LuaCapCollections::Step LuaCapCollections::pastCap(uint64_t nowMs, bool pastRestLimit) const
{
    if (mayCollect(nowMs))
        return Step::Collect;
    if (m_foundHeld)
        return Step::Refuse;
    return pastRestLimit ? Step::Collect : Step::GoOn;
}

void LuaCapCollections::collected(uint64_t beganMs, uint64_t endedMs, bool leftPastCap)
{
    ++m_count;
    m_lastEndedMs = endedMs;
    m_restUntilMs = endedMs + (endedMs > beganMs ? endedMs - beganMs : 0);
    m_foundHeld = leftPastCap;
    if (leftPastCap)
        m_frameOver = false;
}

} // namespace Tovan2
