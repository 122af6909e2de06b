#include "engine/core/lua/LuaCapCollections.h"

namespace Tovan2
{

bool LuaCapCollections::mayCollect(uint64_t nowMs) const
{
    // A clock set anew may run behind the last one's time: its rest is over.
    return m_frameOver && (nowMs >= m_restUntilMs || nowMs < m_lastEndedMs);
}

void LuaCapCollections::collected(uint64_t beganMs, uint64_t endedMs, bool leftPastCap)
{
    ++m_count;
    m_lastEndedMs = endedMs;
    m_restUntilMs = endedMs + (endedMs > beganMs ? endedMs - beganMs : 0);
    if (leftPastCap)
        m_frameOver = false;
}

} // namespace Tovan2
