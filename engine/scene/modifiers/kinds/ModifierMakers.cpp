/*
 * Builds small modifiers and sets their client, so that callers need not know the classes behind
 * them. The obsolete maker goes through a bound call that checks that the node still exists, while
 * the other two create a modifier class of their own.
 */
#include "engine/scene/modifiers/kinds/ModifierMakers.h"

#include "engine/core/node/GameNode.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"
#include "engine/scene/modifiers/kinds/ModifierVisible.h"

namespace Tovan2
{

std::shared_ptr<Modifier> makeObsoleteModifier(GameNode* node)
{
    return makeBoundCallModifier(node, true, &GameNode::setObsolete);
}

std::shared_ptr<Modifier> makeDelayModifier(GameNode* node, int ms)
{
    auto modifier = std::make_shared<ModifierDelay>(ms);
    modifier->setClient(node);
    return modifier;
}

std::shared_ptr<Modifier> makeVisibleModifier(GameNode* node, int mode)
{
    auto modifier = std::make_shared<ModifierVisible>(mode);
    modifier->setClient(node);
    return modifier;
}

} // namespace Tovan2
