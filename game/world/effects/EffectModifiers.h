#pragma once
// Makers of the timed steps the effects chain. Each returns a new step whose client is the node
// behind the settings (none when they belong to no node), attached nowhere: the caller adds it to
// a group or a chain.
#include "engine/scene/modifiers/Easing.h"

#include <memory>

namespace Tovan2
{
class GameNode;
class GraphicsSettings;
class Modifier;
class ModifierAlpha;
class ModifierRotation;
class ModifierScale;

// A uniform scale from one factor to another, with easing type n of the engine's table.
std::shared_ptr<ModifierScale> makeScaleModifier(GraphicsSettings* graphics, float from, float to,
                                                 int durationMs, int easingType);
// A linear scale of each axis; an axis whose two values are equal is left alone.
std::shared_ptr<ModifierScale> makeScaleXYModifier(GraphicsSettings* graphics, float fromX, float fromY,
                                                   float toX, float toY, int durationMs);
std::shared_ptr<ModifierRotation> makeRotationModifier(const EasingFunctions& easing,
                                                       GraphicsSettings* graphics, float from, float to,
                                                       int durationMs);
// A linear fade from one alpha to another.
std::shared_ptr<ModifierAlpha> makeAlphaModifier(GraphicsSettings* graphics, float from, float to,
                                                 int durationMs);
// Shows or hides the node when the chain reaches it.
std::shared_ptr<Modifier> makeVisibleModifier(GameNode* node, bool visible);

} // namespace Tovan2
