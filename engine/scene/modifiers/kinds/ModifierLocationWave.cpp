/*
 * Places the client at a centre plus an offset given by a radius and an angle, both worked out
 * from the elapsed time. The centre is stored as the base class's start point. tick and finish
 * share place(), which turns radius and angle into a position; finish passes the end values.
 */
#include "engine/scene/modifiers/kinds/ModifierLocationWave.h"

#include <algorithm>
#include <cmath>

namespace Tovan2
{

ModifierLocationWave::ModifierLocationWave(float centreX, float centreY, float startRadius, float endRadius,
                                           float startAngle, float endAngle, int radiusTimeMs,
                                           int angleTimeMs)
    : ModifierLocation(linearEasing(), -1, centreX, centreY, std::max(radiusTimeMs, angleTimeMs)),
      m_startRadius(startRadius), m_endRadius(endRadius), m_radiusTime(radiusTimeMs),
      m_startAngle(startAngle), m_endAngle(endAngle), m_angleTime(angleTimeMs)
{
}

std::shared_ptr<ModifierLocationWave>
ModifierLocationWave::create(GameNode* node, float centreX, float centreY, float startRadius, float endRadius,
                             float startAngle, float endAngle, int radiusTimeMs, int angleTimeMs)
{
    auto modifier = std::make_shared<ModifierLocationWave>(centreX, centreY, startRadius, endRadius,
                                                           startAngle, endAngle, radiusTimeMs, angleTimeMs);
    // With y switched off the circle becomes a sideways swing: a radius of 10 and angles from 0 to
    // π take x from 10 right of the centre to 10 left of it.
    modifier->setMoveY(false);
    if (node)
        modifier->setClient(node);
    return modifier;
}

int ModifierLocationWave::tick(int ms)
{
    const int result = ModifierFraction::tick(ms);
    if (isDoneBitSet())
        return result;
    const float t = static_cast<float>(getElapsed());
    // The comparison also guards the division: with a time of 0, a t of 0 or more goes straight to
    // the end value. With a radius time of 1000 and an angle time of 2000, at t = 1500 the radius
    // rests at its end while the angle is three quarters of the way.
    const float radius =
        t < m_radiusTime ? m_startRadius + (t / m_radiusTime) * (m_endRadius - m_startRadius) : m_endRadius;
    const float angle =
        t < m_angleTime ? m_startAngle + (t / m_angleTime) * (m_endAngle - m_startAngle) : m_endAngle;
    place(radius, angle);
    return result;
}

void ModifierLocationWave::finish()
{
    ModifierFraction::finish();
    place(m_endRadius, m_endAngle);
}

void ModifierLocationWave::place(float radius, float angle)
{
    moveTo(getStartX() + radius * std::cos(angle), getStartY() + radius * std::sin(angle));
}

} // namespace Tovan2
