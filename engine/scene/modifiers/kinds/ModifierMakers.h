#pragma once
// The one-call makers of the modifiers that node animation descriptions and game code use most.
// Each returns a new modifier bound to the node (its client) and attached nowhere.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/node/GameNode.h"
#include "engine/scene/modifiers/ModifierFunction.h"

#include <memory>

namespace Tovan2
{

// Calls the node's member function with the value once, when the animation reaches it, and ends.
// The node is held weakly: one that is gone by then is not called.
template <class Node>
std::shared_ptr<ModifierFunction> makeBoundCallModifier(Node* node, bool value, void (Node::*method)(bool))
{
    WeakRef<GameNode> weak(node);
    return createModifierFunction(
        [weak, value, method]()
        {
            SmartPtr<GameNode> alive = weak.lock();
            if (Node* target = dynamic_cast<Node*>(alive.get()))
                (target->*method)(value);
        },
        node);
}

// Marks the node obsolete when it runs, and hands the whole tick on.
std::shared_ptr<Modifier> makeObsoleteModifier(GameNode* node);
// Waits ms milliseconds (negative counts as 0).
std::shared_ptr<Modifier> makeDelayModifier(GameNode* node, int ms);
// Hides (0), shows (1) or flips (2) the node once.
std::shared_ptr<Modifier> makeVisibleModifier(GameNode* node, int mode);

} // namespace Tovan2
