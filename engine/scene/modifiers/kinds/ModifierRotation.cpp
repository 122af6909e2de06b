/*
 * Turns the client's drawing settings on a clock of its own, in a mode fixed by the constructor. A
 * fixed turn goes from the start angle to the target and, once its time is up, returns the
 * milliseconds it did not use. A continuous one wraps its clock inside the period and keeps
 * returning -1; there m_endAngle holds a direction, not an angle. When the start is taken from the
 * client, onStart has to run before the first tick.
 */
#include "engine/scene/modifiers/kinds/ModifierRotation.h"

#include "engine/scene/modifiers/kinds/KindSupport.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Tovan2
{

namespace
{
constexpr float kFullTurn = 6.2831855f;
}

ModifierRotation::ModifierRotation(const EasingFunctions& easing, int periodMs, bool clockwise,
                                   float startAngle)
    : m_startAngle(startAngle), m_endAngle(clockwise ? 1.0f : -1.0f), m_duration(periodMs), m_easing(easing),
      m_continuous(true)
{
}

ModifierRotation::ModifierRotation(const EasingFunctions& easing, float fromAngle, float toAngle,
                                   int durationMs)
    : m_startAngle(fromAngle), m_endAngle(toAngle), m_duration(durationMs), m_easing(easing)
{
}

ModifierRotation::ModifierRotation(const EasingFunctions& easing, float angle, int durationMs, bool relative)
    : m_startAngle(0.0f), m_endAngle(angle), m_duration(durationMs), m_easing(easing)
{
    addKindFlags(relative ? KindFromCurrent | KindRelative : KindFromCurrent);
}

std::shared_ptr<ModifierRotation> ModifierRotation::create(const EasingFunctions& easing,
                                                           GraphicsSettings* graphics, float angle,
                                                           int durationMs, bool relative)
{
    auto modifier = std::make_shared<ModifierRotation>(easing, angle, durationMs, relative);
    // The cast goes sideways from the settings to the node that also implements them; null
    // settings give a null client.
    modifier->setClient(dynamic_cast<GameNode*>(graphics));
    return modifier;
}

void ModifierRotation::onStart()
{
    if (!hasKindFlag(KindFromCurrent))
        return;
    // Without settings to read, the start angle keeps its earlier value, which is 0 from the
    // constructor that sets this flag.
    if (GraphicsSettings* graphics = getGraphics())
        m_startAngle = graphics->getRotation();
}

float ModifierRotation::getTargetAngle() const
{
    // A relative end of 0.5 from a start of 1.0 aims at 1.5, so this is only right once the start
    // angle has been read.
    return hasKindFlag(KindRelative) ? m_endAngle + m_startAngle : m_endAngle;
}

int ModifierRotation::tick(int ms)
{
    if (!m_continuous)
    {
        // Added in 64 bits, because the clock plus a large ms could overflow an int. At 900 of
        // 1000, a tick of 250 makes 1150, which finishes the turn and hands 150 on.
        const int64_t elapsed = static_cast<int64_t>(m_elapsed) + ms;
        if (elapsed >= m_duration)
        {
            const int64_t leftover = elapsed - m_duration;
            finish();
            return static_cast<int>(std::min<int64_t>(leftover, std::numeric_limits<int>::max()));
        }
        m_elapsed = static_cast<int>(elapsed);
        const float eased = applyEasing(m_easing, static_cast<float>(m_elapsed) / m_duration);
        apply(m_startAngle + (getTargetAngle() - m_startAngle) * eased);
        return -1;
    }
    // A period of no length would spin infinitely fast.
    if (m_duration <= 0)
    {
        finish();
        return ms;
    }
    // Only the place inside the period counts, so the clock is kept inside it and never overflows.
    m_elapsed = (m_elapsed % m_duration + ms % m_duration + m_duration) % m_duration;
    // With a period of 1000, a clock at 900 and a tick of 250 leave it at 150, so the easing gets
    // 0.15.
    const float eased = applyEasing(m_easing, static_cast<float>(m_elapsed) / m_duration);
    apply(m_startAngle + eased * m_endAngle * kFullTurn);
    return -1;
}

void ModifierRotation::finish()
{
    // With the clock at its end, a further tick of a fixed turn finishes again and hands on all of
    // its ms.
    m_elapsed = m_duration;
    apply(m_continuous ? m_startAngle : getTargetAngle());
    Modifier::finish();
}

void ModifierRotation::apply(float angle)
{
    if (GraphicsSettings* graphics = getGraphics())
        graphics->setRotation(angle);
}

std::string ModifierRotation::toString() const
{
    std::string text = Modifier::toString();
    if (m_continuous)
        text += "Continuously rotating";
    else
        text += "[" + twoDecimals(m_startAngle) + " -> " + twoDecimals(getTargetAngle()) + "]";
    return text + " in " + std::to_string(m_duration) + "ms; ";
}

} // namespace Tovan2
