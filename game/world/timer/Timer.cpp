/*
 * Timekeeping and the Lua side of a timer. A step moves the time in update, and the readings
 * derive fractions and remaining time from the time and the duration on each call, so nothing has
 * to be refreshed after a change. The Lua table appears on the first getLuaTable call.
 */
#include "game/world/timer/Timer.h"

#include "engine/core/context/EngineContext.h"

#include <algorithm>
#include <limits>

namespace
{

// Scripts may push the time or the duration to either end of the range; sums and differences are
// taken in 64 bits and kept inside it instead of overflowing.
int32_t clampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

Timer::Timer(int32_t duration, int32_t time) : m_duration(duration), m_time(time) {}

Timer::Timer(const Timer& other)
    : BaseObject(other), LuaObject(other), m_duration(other.m_duration), m_time(other.m_time),
      m_active(other.m_active)
{
}

Timer& Timer::operator=(const Timer& other)
{
    // The Lua table is not taken over: scripts that hold this timer's table keep it and read the
    // new values through it.
    m_duration = other.m_duration;
    m_time = other.m_time;
    m_active = other.m_active;
    return *this;
}

Timer::~Timer()
{
    // Without a face there is nothing to detach; asking for the table would make one.
    if (m_luaTable.getHost())
        detachFromLua();
}

void Timer::loadFromProperties(const Tovan2::PropertyNode*) {}

void Timer::set(const Tovan2::LuaVar& description)
{
    callSetup(description);
}

bool Timer::update(int32_t step)
{
    if (!m_active || m_duration < 0)
        return false;
    // With duration 100 and time 90, a step of 20 gives 110 and true; the next step finds the
    // timer already expired and gives false.
    const bool wasExpired = m_time >= m_duration;
    m_time = clampToInt32(static_cast<int64_t>(m_time) + step);
    return !wasExpired && m_time >= m_duration;
}

float Timer::getFraction() const
{
    if (m_duration <= 0)
        return 1.0f;
    return static_cast<float>(m_time) / static_cast<float>(m_duration);
}

float Timer::getClampedFraction() const
{
    if (m_duration <= 0)
        return 1.0f;
    return static_cast<float>(std::min(m_time, m_duration)) / static_cast<float>(m_duration);
}

int32_t Timer::getClampedTime() const
{
    return m_duration < 0 ? m_time : std::min(m_time, m_duration);
}

int32_t Timer::getTimeLeft() const
{
    if (m_duration < 0)
        return 0;
    return clampToInt32(static_cast<int64_t>(m_duration) - m_time);
}

int32_t Timer::getClampedTimeLeft() const
{
    if (m_duration < 0)
        return 0;
    // Duration 100 and time 130 give 0 here but -30 in getTimeLeft.
    return clampToInt32(static_cast<int64_t>(m_duration) - std::min(m_time, m_duration));
}

Tovan2::LuaVar& Timer::getLuaTable()
{
    if (!m_luaTable.getHost())
        createLuaTable();
    return m_luaTable;
}

void Timer::createLuaTable()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    m_luaTable = makeLuaTable(context ? context->getLuaState() : nullptr);
    // Without a host the class is not set, and the next getLuaTable call tries again.
    if (m_luaTable.getHost())
        setLuaClass("Timer");
}
