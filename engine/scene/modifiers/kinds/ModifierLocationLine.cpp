/*
 * Moves the client between a start and a target point by the fraction that the base class works
 * out in its tick. onStart reads the client's position before anything else, since the path length
 * and a relative target both depend on it. tick then places the client between the two points, and
 * finish puts it exactly on the target.
 */
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"

#include "engine/core/node/GameNode.h"
#include "engine/scene/modifiers/kinds/KindSupport.h"

#include <cmath>

namespace Tovan2
{

ModifierLocationLine::ModifierLocationLine(int durationMs, float targetX, float targetY, bool relative,
                                           const EasingFunctions& easing)
    : ModifierLocation(easing, 1, 0.0f, 0.0f, durationMs), m_endX(targetX), m_endY(targetY)
{
    addKindFlags(relative ? KindFromCurrent | KindRelative : KindFromCurrent);
}

std::shared_ptr<ModifierLocationLine>
ModifierLocationLine::create(GameNode* node, float x, float y, int durationMs, bool relative, int easingType)
{
    auto modifier =
        std::make_shared<ModifierLocationLine>(durationMs, x, y, relative, getEasingFunctions(easingType));
    if (node)
        modifier->setClient(node);
    return modifier;
}

void ModifierLocationLine::onStart()
{
    if (hasKindFlag(KindFromCurrent))
    {
        if (SmartPtr<GameNode> client = getClient())
            setStart(client->getX(), client->getY());
    }
    ModifierLocation::onStart();
}

double ModifierLocationLine::pathLength()
{
    // An axis that is not moved adds no length, so a speed applies to the motion that really
    // happens: 30 across and 40 down give 50, but only 30 with y switched off.
    const double dx = getMoveX() ? double(getTargetX()) - getStartX() : 0.0;
    const double dy = getMoveY() ? double(getTargetY()) - getStartY() : 0.0;
    return std::sqrt(dx * dx + dy * dy);
}

int ModifierLocationLine::tick(int ms)
{
    const int result = ModifierFraction::tick(ms);
    if (endedInTick(*this))
        return result;
    const float fraction = getFraction();
    // A relative end of 50 from a start of 100 has its target at 150, so a fraction of 0.5 gives
    // 125.
    moveTo(getStartX() + (getTargetX() - getStartX()) * fraction,
           getStartY() + fraction * (getTargetY() - getStartY()));
    return result;
}

void ModifierLocationLine::finish()
{
    ModifierFraction::finish();
    moveTo(getTargetX(), getTargetY());
}

} // namespace Tovan2
