/*
 * Turns a speed into a duration when the modifier starts, and passes the positions handed to
 * moveTo on to a replaceable setter. The length comes from the subclass through pathLength(), so a
 * subclass that sets its start point in onStart has to do so before calling this one.
 */
#include "engine/scene/modifiers/kinds/ModifierLocation.h"

#include "engine/core/node/GameNode.h"

#include <cmath>
#include <limits>

namespace Tovan2
{

ModifierLocation::ModifierLocation(const EasingFunctions& easing, int repeatCount, float x, float y,
                                   int durationMs)
    : ModifierFraction(durationMs, repeatCount, easing), m_startX(x), m_startY(y), m_setter(&defaultSetter)
{
}

void ModifierLocation::onStart()
{
    // A speed of 0 would give no duration at all; it counts as no speed.
    if (!(m_speed > 0.0f))
        return;
    const double duration = std::round(pathLength() / m_speed);
    // The speed is used up here, so a later start keeps the duration: 300 pixels at 0.5 give 600
    // ms once.
    m_speed = -1.0f;
    if (std::isnan(duration))
        return;
    // Converting a double beyond the range of int is undefined, so a huge or infinite result is
    // capped first.
    setDuration(duration >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                            : static_cast<int>(duration));
}

void ModifierLocation::moveTo(float x, float y)
{
    if (!m_setter)
        return;
    SmartPtr<GameNode> client = getClient();
    m_setter(client.get(), x, y, m_moveX, m_moveY);
}

void ModifierLocation::defaultSetter(GameNode* node, float x, float y, bool moveX, bool moveY)
{
    if (!node)
        return;
    if (moveX)
        node->setX(x);
    if (moveY)
        node->setY(y);
}

} // namespace Tovan2
