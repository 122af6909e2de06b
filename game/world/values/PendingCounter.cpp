/*
 * Tracks a target that moves at once and a shown value that follows as each amount is committed.
 * The two are clamped separately: with a maximum of 10 and both at 8, adding 5 makes the target
 * 10, and committing 5 brings the shown value to 10.
 */
#include "game/world/values/PendingCounter.h"

#include <algorithm>

namespace
{
// Sums past the int range stop at its ends instead of wrapping.
int saturatedSum(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
} // namespace

int PendingCounter::clamp(int value) const
{
    if (!m_clamped)
        return value;
    if (value <= m_min)
        return m_min;
    return std::min(value, m_max);
}

void PendingCounter::add(int amount)
{
    m_target = clamp(saturatedSum(m_target, amount));
    // The amount is kept unclamped, since commit looks it up by its value.
    m_pending.push_back(amount);
}

void PendingCounter::commit(int amount)
{
    m_shown = clamp(saturatedSum(m_shown, amount));
    auto landed = std::find(m_pending.begin(), m_pending.end(), amount);
    if (landed != m_pending.end())
        m_pending.erase(landed);
}

void PendingCounter::reset(int value)
{
    m_target = clamp(value);
    m_shown = m_target;
    m_pending.clear();
}

void PendingCounter::limitTo(int maximum)
{
    m_max = maximum;
    m_clamped = true;
    m_target = clamp(m_target);
    m_shown = clamp(m_shown);
}
