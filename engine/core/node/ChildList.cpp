#include "engine/core/node/ChildList.h"

#include "engine/core/node/GameNode.h"
#include "engine/core/system/Log.h"

namespace Tovan2
{

void ChildList::refuse(const char* operation, GameNode* node, GameNode* other)
{
    std::string nodeText = node ? node->toDebugString() : std::string("null");
    std::string otherText = other ? other->toDebugString() : std::string("null");
    logPrintf("%s refused: %s with %s would break the node tree\n", operation, nodeText.c_str(),
              otherText.c_str());
}

bool ChildList::wouldContain(GameNode* node, GameNode* parent)
{
    for (GameNode* ancestor = parent; ancestor; ancestor = ancestor->m_parent)
    {
        if (ancestor == node)
            return true;
    }
    return false;
}

void ChildList::unlink(GameNode* node)
{
    GameNode* parent = node->m_parent;
    if (parent)
    {
        if (node->m_prevSibling)
            node->m_prevSibling->m_nextSibling = node->m_nextSibling;
        else
            parent->m_firstChild = node->m_nextSibling;
        if (node->m_nextSibling)
            node->m_nextSibling->m_prevSibling = node->m_prevSibling;
        else
            parent->m_lastChild = node->m_prevSibling;
    }
    node->m_parent = nullptr;
    node->m_nextSibling = nullptr;
    node->m_prevSibling = nullptr;
}

void ChildList::linkBetween(GameNode* node, GameNode* parent, GameNode* previous, GameNode* next)
{
    node->m_parent = parent;
    node->m_prevSibling = previous;
    node->m_nextSibling = next;
    if (previous)
        previous->m_nextSibling = node;
    else
        parent->m_firstChild = node;
    if (next)
        next->m_prevSibling = node;
    else
        parent->m_lastChild = node;
    node->setObsolete(false);
}

void ChildList::detach(GameNode* node)
{
    if (!node)
        return;
    node->setObsolete(false);
    if (!node->m_parent)
    {
        node->addRef();
        return;
    }
    unlink(node);
}

void ChildList::append(GameNode* node, GameNode* parent)
{
    if (!node)
        return;
    if (!parent || wouldContain(node, parent))
    {
        refuse("appendChild", node, parent);
        return;
    }
    detach(node);
    linkBetween(node, parent, parent->m_lastChild, nullptr);
}

void ChildList::prepend(GameNode* node, GameNode* parent)
{
    if (!node)
        return;
    if (!parent || wouldContain(node, parent))
    {
        refuse("prependChild", node, parent);
        return;
    }
    detach(node);
    linkBetween(node, parent, nullptr, parent->m_firstChild);
}

void ChildList::insertBefore(GameNode* node, GameNode* sibling)
{
    if (!node || !sibling || node->m_nextSibling == sibling)
        return;
    GameNode* parent = sibling->m_parent;
    if (sibling == node || !parent || wouldContain(node, parent))
    {
        refuse("insertBefore", node, sibling);
        return;
    }
    detach(node);
    linkBetween(node, parent, sibling->m_prevSibling, sibling);
}

void ChildList::insertAfter(GameNode* node, GameNode* sibling)
{
    if (!node || !sibling || sibling->m_nextSibling == node)
        return;
    GameNode* parent = sibling->m_parent;
    if (sibling == node || !parent || wouldContain(node, parent))
    {
        refuse("insertAfter", node, sibling);
        return;
    }
    detach(node);
    linkBetween(node, parent, sibling, sibling->m_nextSibling);
}

void ChildList::reparentKeepingPosition(GameNode* node, GameNode* newParent)
{
    if (!node)
        return;
    if (!newParent || wouldContain(node, newParent))
    {
        refuse("reparentKeepingPosition", node, newParent);
        return;
    }
    // Both origins are read before the node moves.
    float x = node->getScreenX() - newParent->getScreenX();
    float y = node->getScreenY() - newParent->getScreenY();
    node->setX(x);
    node->setY(y);
    append(node, newParent);
}

void ChildList::removeAll(GameNode* parent)
{
    if (!parent || !parent->m_firstChild)
        return;
    // The list stays consistent at every release: each child is cut off the end before it goes.
    while (GameNode* child = parent->m_lastChild)
    {
        unlink(child);
        child->release();
    }
}

void ChildList::purgeObsolete(GameNode* node)
{
    if (!node)
        return;
    GameNode* child = node->m_firstChild;
    while (child)
    {
        GameNode* next = child->m_nextSibling;
        purgeObsolete(child);
        child = next;
    }
    if (!node->m_obsolete)
        return;
    bool listed = node->m_parent != nullptr;
    unlink(node);
    node->setObsolete(false);
    // The root, or a node whose holder is not a list, must not lose a reference the purge never had.
    if (listed)
        node->release();
}

} // namespace Tovan2
