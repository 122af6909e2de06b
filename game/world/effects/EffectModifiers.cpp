/*
 * Builds the scale, rotation, alpha and visibility steps that the pops, dialog animations and
 * score floaters are chained from. The makers that take graphics settings cast them across to the
 * scene node the same object may also be, and give that node to the step as its client.
 */
#include "game/world/effects/EffectModifiers.h"

#include "engine/core/node/GameNode.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/modifiers/kinds/ModifierVisible.h"

namespace Tovan2
{

std::shared_ptr<ModifierScale> makeScaleModifier(GraphicsSettings* graphics, float from, float to,
                                                 int durationMs, int easingType)
{
    // The duration goes before the two scales here, but last in ModifierRotation; int and float
    // convert silently, so swapped arguments would still compile.
    auto modifier = std::make_shared<ModifierScale>(getEasingFunctions(easingType), durationMs, from, to);
    modifier->setClient(dynamic_cast<GameNode*>(graphics));
    return modifier;
}

std::shared_ptr<ModifierScale> makeScaleXYModifier(GraphicsSettings* graphics, float fromX, float fromY,
                                                   float toX, float toY, int durationMs)
{
    auto modifier = std::make_shared<ModifierScale>(linearEasing(), durationMs, fromX, fromY, toX, toY);
    // Each axis is switched on by itself: from (1, 1) to (1.2, 1) applies x and leaves y out.
    modifier->setApplyX(fromX != toX);
    modifier->setApplyY(fromY != toY);
    modifier->setClient(dynamic_cast<GameNode*>(graphics));
    return modifier;
}

std::shared_ptr<ModifierRotation> makeRotationModifier(const EasingFunctions& easing,
                                                       GraphicsSettings* graphics, float from, float to,
                                                       int durationMs)
{
    auto modifier = std::make_shared<ModifierRotation>(easing, from, to, durationMs);
    modifier->setClient(dynamic_cast<GameNode*>(graphics));
    return modifier;
}

std::shared_ptr<ModifierAlpha> makeAlphaModifier(GraphicsSettings* graphics, float from, float to,
                                                 int durationMs)
{
    auto modifier = std::make_shared<ModifierAlpha>(durationMs, from, to);
    modifier->setClient(dynamic_cast<GameNode*>(graphics));
    return modifier;
}

std::shared_ptr<Modifier> makeVisibleModifier(GameNode* node, bool visible)
{
    // The enum value picks the overload that takes a mode; passing the bool on would call this
    // function again.
    return makeVisibleModifier(node, visible ? ModifierVisible::Show : ModifierVisible::Hide);
}

} // namespace Tovan2
