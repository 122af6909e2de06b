/*
 * Moves a client along a line whose two ends may both shift while it runs. Each tick the base
 * class advances the clock and the fraction, positionAt blends the start side and the target side
 * at that fraction, and place writes the result to the client. The start must be settled in
 * onStart before the base class runs its own start step, because pathLength measures from it.
 */
#include "engine/scene/modifiers/ModifierFollow.h"

#include "engine/core/node/GameNode.h"

#include <cmath>

namespace Tovan2
{

// Whether points are screen points is decided once, here: with a null target they are taken as
// already being in the parent's space.
ModifierFollow::ModifierFollow(int durationMs, GameNode* target, const Point_t<float>& start,
                               const Point_t<float>& drift, const Point_t<float>& targetOffset,
                               const Point_t<float>& approach, const EasingFunctions& easing)
    : ModifierLocation(easing, 1, start.x, start.y, durationMs), m_target(target), m_drift(drift),
      m_targetOffset(targetOffset), m_approach(approach), m_convert(target != nullptr)
{
}

// The start of 0, 0 is only a placeholder until onStart reads the client's position.
ModifierFollow::ModifierFollow(GameNode* target, const Point_t<float>& drift,
                               const Point_t<float>& targetOffset, const Point_t<float>& approach,
                               int durationMs, bool relative, const EasingFunctions& easing)
    : ModifierLocation(easing, 1, 0.0f, 0.0f, durationMs), m_target(target), m_drift(drift),
      m_targetOffset(targetOffset), m_approach(approach), m_convert(target != nullptr)
{
    addKindFlags(KindFromCurrent | (relative ? KindRelative : 0u));
}

void ModifierFollow::onStart()
{
    if (hasKindFlag(KindFromCurrent))
    {
        if (SmartPtr<GameNode> client = getClient())
        {
            // Positions are screen points when converting, so the start must be one too.
            if (m_convert)
                setStart(client->getScreenX(), client->getScreenY());
            else
                setStart(client->getX(), client->getY());
        }
    }
    ModifierLocation::onStart();
}

Point_t<float> ModifierFollow::targetSideAt(float t)
{
    // Without a node the offset and approach count from 0, 0.
    Point_t<float> target(0.0f, 0.0f);
    if (SmartPtr<GameNode> node = m_target.lock())
        target = node->getScreenPoint();
    return Point_t<float>(target.x + m_targetOffset.x + (1.0f - t) * m_approach.x,
                          target.y + m_targetOffset.y + (1.0f - t) * m_approach.y);
}

Point_t<float> ModifierFollow::startSideAt(float t) const
{
    return Point_t<float>(getStartX() + m_drift.x * t, getStartY() + m_drift.y * t);
}

Point_t<float> ModifierFollow::positionAt(float t)
{
    const Point_t<float> from = startSideAt(t);
    const Point_t<float> to = targetSideAt(t);
    // With start x 0, drift 20, target 100, no offset and approach 40, t = 0.5 gives sides 10 and
    // 120, so x is 65.
    return Point_t<float>(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
}

double ModifierFollow::pathLength()
{
    const Point_t<float> end = targetSideAt(1.0f);
    double sum = 0.0;
    if (getMoveX())
        sum += std::pow(static_cast<double>(end.x) - getStartX(), 2.0);
    if (getMoveY())
        sum += std::pow(static_cast<double>(end.y) - getStartY(), 2.0);
    return std::sqrt(sum);
}

int ModifierFollow::tick(int ms)
{
    const int left = ModifierFraction::tick(ms);
    // The last cycle has already called finish, which placed the client at its end.
    if (getRepeatCount() >= 0 && getElapsed() >= getDuration())
        return left;
    place(positionAt(getFraction()));
    return left;
}

void ModifierFollow::finish()
{
    ModifierFraction::finish();
    place(targetSideAt(1.0f));
}

void ModifierFollow::place(const Point_t<float>& point)
{
    SmartPtr<GameNode> client = getClient();
    GameNode* parent = client ? client->getParent() : nullptr;
    if (!parent)
        return;
    Point_t<float> local = m_convert ? parent->globalToLocal(point.x, point.y) : point;
    moveTo(local.x, local.y);
}

} // namespace Tovan2
