#include "game/level/LevelClock.h"

#include "engine/core/system/LogFault.h"

#include <algorithm>
#include <climits>
#include <cmath>

void LevelClock::advance(int ms, float speed)
{
    if (!m_timerActive)
        return;
    // The clock only goes forward: a speed from the script that would take it back or make it
    // unreadable stops it instead.
    if (!std::isfinite(speed) || speed < 0.0f)
    {
        if (!m_badTimeSpeedLogged)
            Tovan2::logFault("Level: the timeSpeedMultiplier %g is no usable speed; the clock stands\n",
                             static_cast<double>(speed));
        m_badTimeSpeedLogged = true;
        speed = 0.0f;
    }
    m_elapsedTime += static_cast<float>(ms) * speed;
}

void LevelClock::setLevelDuration(long long ms)
{
    m_levelDuration = static_cast<int>(std::clamp<long long>(ms, 1, LONGEST_SHIFT_MS));
}

void LevelClock::incPaused()
{
    if (m_pauseCounter < INT_MAX)
        ++m_pauseCounter;
}

void LevelClock::decPaused()
{
    if (m_pauseCounter > 0)
        --m_pauseCounter;
}
