#pragma once
// The root of the scene graph, the Lua global "gameTree", and the operations that every part of
// the engine uses to link, move and unlink nodes. Exactly one game tree exists; the application
// holds it, and the tick, render and purge tasks walk it. It is a plain node with an empty name,
// a class of its own only so that bindings can tell the root from other nodes.
#include "engine/core/node/ChildList.h"
#include "engine/core/node/GameNode.h"

#include <functional>

namespace Tovan2
{

class LuaState;

class GameTree : public GameNode
{
public:
    // With a Lua state the root's table becomes the global "gameTree" and carries the debugging
    // functions "logAll" and "logVisibleSprites". The state may be null.
    explicit GameTree(LuaState* luaState);

    // The child-list operations (see ChildList for the reference each one moves).
    static void detach(GameNode* node) { ChildList::detach(node); }
    static void appendChild(GameNode* node, GameNode* parent) { ChildList::append(node, parent); }
    static void prependChild(GameNode* node, GameNode* parent) { ChildList::prepend(node, parent); }
    static void insertBefore(GameNode* node, GameNode* sibling) { ChildList::insertBefore(node, sibling); }
    static void insertAfter(GameNode* node, GameNode* sibling) { ChildList::insertAfter(node, sibling); }
    static void reparentKeepingPosition(GameNode* node, GameNode* newParent)
    {
        ChildList::reparentKeepingPosition(node, newParent);
    }
    static void removeAllChildren(GameNode* parent) { ChildList::removeAll(parent); }
    static void purgeObsolete(GameNode* node) { ChildList::purgeObsolete(node); }

    // The first node of root's subtree, root included, in depth-first pre-order that the predicate
    // accepts; null when none does. The walk never leaves the subtree. An empty predicate throws
    // std::bad_function_call.
    static GameNode* findDescendant(const std::function<bool(GameNode*)>& predicate, GameNode* root);
    // The nearest node that is a or an ancestor of a and also b or an ancestor of b; null when
    // either is null or they lie in different trees.
    static GameNode* commonAncestor(GameNode* a, GameNode* b);

private:
    void publishLuaFunctions(LuaState* luaState);
};

} // namespace Tovan2
