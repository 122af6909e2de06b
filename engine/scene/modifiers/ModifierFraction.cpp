#include "engine/scene/modifiers/ModifierFraction.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Tovan2
{

ModifierFraction::ModifierFraction() : m_easing(linearEasing())
{
    setLuaClass("ModifierFraction");
}

ModifierFraction::ModifierFraction(int durationMs, int repeatCount, const EasingFunctions& easing)
    : m_duration(durationMs), m_repeatCount(repeatCount), m_easing(easing)
{
    setLuaClass("ModifierFraction");
}

void ModifierFraction::loadFromLua(const LuaVar& description)
{
    Modifier::loadFromLua(description);
    int value = 0;
    if (description.readInt("duration", value))
        m_duration = value;
    setTableField("calcFraction", LuaVar(description["calcFraction"]));
    if (description.readInt("repeatCount", value))
        m_repeatCount = value;
}

int ModifierFraction::tick(int ms)
{
    if (m_duration <= 0)
    {
        onCycle(true);
        finish();
        return ms;
    }
    // Wide enough that no tick overflows it.
    int64_t elapsed = static_cast<int64_t>(m_elapsed) + ms;
    // A few cycles in one tick each run their end; past that many the earlier ones are passed in one
    // step, never turned one by one: a short cycle and a long tick would otherwise run the cycle's
    // end (a particle burst, a text) thousands of times in a frame. The repeats they use up count.
    constexpr int64_t kMostCyclesTurned = 32;
    int64_t skipped = elapsed / m_duration - kMostCyclesTurned;
    if (m_repeatCount > 0)
        skipped = std::min<int64_t>(skipped, m_repeatCount - kMostCyclesTurned);
    if (skipped > 0)
    {
        elapsed -= skipped * m_duration;
        if (m_repeatCount > 0)
            m_repeatCount -= static_cast<int>(skipped);
    }
    m_elapsed = elapsed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(elapsed);
    while (elapsed >= m_duration)
    {
        if (m_repeatCount == 1)
        {
            const int64_t left = elapsed - m_duration;
            onCycle(true);
            finish();
            return left > INT_MAX ? INT_MAX : static_cast<int>(left);
        }
        elapsed -= m_duration;
        m_elapsed = static_cast<int32_t>(elapsed > INT32_MAX ? INT32_MAX : elapsed);
        if (m_repeatCount > 0)
            --m_repeatCount;
        onCycle(false);
    }
    if (!isDoneBitSet())
        update();
    return -1;
}

void ModifierFraction::finish()
{
    Modifier::finish();
    m_fraction = 1.0f;
    m_elapsed = m_duration;
}

void ModifierFraction::onCycle(bool) {}

float ModifierFraction::easedFraction(float x) const
{
    return applyEasing(m_easing, x);
}

void ModifierFraction::update()
{
    const float x = m_duration > 0 ? static_cast<float>(m_elapsed) / static_cast<float>(m_duration) : 1.0f;
    if (m_useLuaFraction)
    {
        LuaVar& table = getLuaTable();
        lua_State* state = table.getInterpreter();
        if (state && table.isTable())
        {
            LuaState* host = table.getHost();
            LuaStackGuard guard(host);
            table.push();
            const int self = lua_gettop(state);
            lua_pushliteral(state, "calcFraction");
            host->getTable(self);
            if (!lua_isnil(state, -1))
            {
                host->pushErrorHandler();
                lua_insert(state, -2);
                const int handler = lua_gettop(state) - 1;
                lua_pushvalue(state, self);
                lua_pushnumber(state, x);
                // A failed call counts as a result of nil, which reads as 0.
                const bool called = host->protectedCall(2, 1, handler) == 0;
                m_fraction = called ? static_cast<float>(lua_tonumber(state, -1)) : 0.0f;
                return;
            }
        }
        m_useLuaFraction = false;
    }
    m_fraction = easedFraction(x);
}

void ModifierFraction::setCalcFraction(const LuaVar& function)
{
    m_useLuaFraction = !function.isNil() && function.type() != -1;
    setTableField("calcFraction", function);
}

std::string ModifierFraction::toString() const
{
    return Modifier::toString() + "in " + std::to_string(m_duration) +
           "ms, progress = " + std::to_string(m_elapsed) + ". ";
}

} // namespace Tovan2
