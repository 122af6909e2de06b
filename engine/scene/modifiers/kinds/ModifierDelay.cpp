/*
 * Keeps two modes in m_remaining: zero or more is a countdown in milliseconds, negative means
 * waiting for m_target. tick returns -1 while the delay goes on; otherwise it calls finish and
 * returns the unused part of the tick.
 */
#include "engine/scene/modifiers/kinds/ModifierDelay.h"

#include <algorithm>
#include <cstdint>

namespace Tovan2
{

ModifierDelay::ModifierDelay()
{
    setLuaClass("ModifierDelay");
}

ModifierDelay::ModifierDelay(int durationMs) : ModifierDelay()
{
    m_remaining = std::max(durationMs, 0);
}

void ModifierDelay::loadFromLua(const LuaVar& description)
{
    Modifier::loadFromLua(description);
    if (description.readInt("duration|time", m_remaining))
        return;
    LuaVar target = description["modifier"];
    // Nil, or no value at all.
    if (target.type() <= 0)
        return;
    // Anything but a live modifier's table is a target that is already gone.
    auto* modifier = dynamic_cast<Modifier*>(target.toInterface());
    setTarget(modifier ? modifier->sharedAs<Modifier>() : std::shared_ptr<Modifier>());
}

// The reference is weak, so waiting does not keep the target alive. An empty target ends the delay
// in its next tick.
void ModifierDelay::setTarget(const std::shared_ptr<Modifier>& target)
{
    m_target = target;
    m_remaining = -1;
}

int ModifierDelay::tick(int ms)
{
    if (m_remaining < 0)
    {
        std::shared_ptr<Modifier> target = m_target.lock();
        if (target && !target->isDoneBitSet())
            return -1;
        finish();
        return ms;
    }
    const int before = m_remaining;
    // 64 bits, so that the subtraction cannot overflow.
    const int64_t after = static_cast<int64_t>(before) - ms;
    if (after > 0)
    {
        m_remaining = static_cast<int>(after);
        return -1;
    }
    m_remaining = 0;
    finish();
    // With 30 ms to go, a tick of 50 hands on 20.
    return ms - before;
}

std::string ModifierDelay::toString() const
{
    std::string text = "for ";
    if (!getName().empty())
        text += "\"" + getName() + "\"; ";
    if (m_remaining >= 0)
        text += std::to_string(m_remaining) + " ms to go ";
    else
    {
        std::shared_ptr<Modifier> target = m_target.lock();
        text += "<" + (target ? target->toDebugString() : std::string("empty")) + "> ";
    }
    return text + Modifier::toString();
}

} // namespace Tovan2
