#include "engine/core/node/ChildList.h"

#include "engine/core/node/GameNode.h"
#include "engine/core/system/Log.h"

#include <vector>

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
        if (parent->m_firstChild == node)
        {
            parent->m_firstChild = node->m_nextSibling;
        }
        else
        {
            GameNode* previous = parent->m_firstChild;
            while (previous && previous->m_nextSibling != node)
                previous = previous->m_nextSibling;
            if (previous)
                previous->m_nextSibling = node->m_nextSibling;
        }
    }
    node->m_parent = nullptr;
    node->m_nextSibling = nullptr;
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
    node->m_parent = parent;
    if (!parent->m_firstChild)
    {
        parent->m_firstChild = node;
    }
    else
    {
        GameNode* last = parent->m_firstChild;
        while (last->m_nextSibling)
            last = last->m_nextSibling;
        last->m_nextSibling = node;
    }
    node->setObsolete(false);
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
    node->m_parent = parent;
    node->m_nextSibling = parent->m_firstChild;
    parent->m_firstChild = node;
    node->setObsolete(false);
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
    node->m_parent = parent;
    node->m_nextSibling = sibling;
    node->setObsolete(false);
    if (parent->m_firstChild == sibling)
    {
        parent->m_firstChild = node;
        return;
    }
    GameNode* previous = parent->m_firstChild;
    while (previous->m_nextSibling != sibling)
        previous = previous->m_nextSibling;
    previous->m_nextSibling = node;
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
    node->m_parent = parent;
    node->m_nextSibling = sibling->m_nextSibling;
    sibling->m_nextSibling = node;
    node->setObsolete(false);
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
    std::vector<GameNode*> children;
    for (GameNode* child = parent->m_firstChild; child; child = child->m_nextSibling)
        children.push_back(child);
    // The list stays consistent at every release: each child is cut off the end before it goes.
    for (size_t i = children.size(); i-- > 0;)
    {
        GameNode* child = children[i];
        if (i == 0)
            parent->m_firstChild = nullptr;
        else
            children[i - 1]->m_nextSibling = nullptr;
        child->m_parent = nullptr;
        child->m_nextSibling = nullptr;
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
