#pragma once
// The one-call makers of the modifiers that node animation descriptions and game code use most.
// Each returns a new modifier bound to the node (its client) and attached nowhere.
#include "engine/scene/modifiers/Modifier.h"

#include <memory>

namespace Tovan2
{

class GameNode;

// Marks the node obsolete when it runs, and hands the whole tick on.
std::shared_ptr<Modifier> makeObsoleteModifier(GameNode* node);
// Waits ms milliseconds (negative counts as 0).
std::shared_ptr<Modifier> makeDelayModifier(GameNode* node, int ms);
// Hides (0), shows (1) or flips (2) the node once.
std::shared_ptr<Modifier> makeVisibleModifier(GameNode* node, int mode);

} // namespace Tovan2
