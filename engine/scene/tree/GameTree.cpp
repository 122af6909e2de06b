/*
 * Sets up the root node and answers two queries over the nodes' links: a search down a subtree and
 * a climb to a shared ancestor.
 */
#include "engine/scene/tree/GameTree.h"

namespace Tovan2
{

GameTree::GameTree(LuaState* luaState) : GameNode(std::string(), luaState)
{
    publishLuaFunctions(luaState);
}

GameNode* GameTree::findDescendant(const std::function<bool(GameNode*)>& predicate, GameNode* root)
{
    GameNode* current = root;
    // Needs no stack: the walk goes down first children, and where a node has no next sibling it
    // climbs until an ancestor has one or it is back at root. A null root yields null.
    while (current)
    {
        if (predicate(current))
            return current;
        if (current->firstChild())
        {
            current = current->firstChild();
            continue;
        }
        // The root's own siblings lie outside the subtree.
        while (current && current != root && !current->getSibling())
            current = current->getParent();
        if (!current || current == root)
            return nullptr;
        current = current->getSibling();
    }
    return nullptr;
}

GameNode* GameTree::commonAncestor(GameNode* a, GameNode* b)
{
    if (!a || !b)
        return nullptr;
    // Candidates climb from a, so the first one met on b's parent chain is the nearest.
    for (GameNode* candidate = a; candidate; candidate = candidate->getParent())
    {
        for (GameNode* other = b; other; other = other->getParent())
        {
            if (other == candidate)
                return candidate;
        }
    }
    return nullptr;
}

} // namespace Tovan2
