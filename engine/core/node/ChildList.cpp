#include "engine/core/node/ChildList.h"

#include "engine/core/node/GameNode.h"
#include "engine/core/system/Log.h"

#include <cstdint>
#include <limits>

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

namespace
{

// The room between neighbouring siblings' keys: a node put between two others halves it, so 32
// insertions at one place pass before the list is keyed afresh; 2^31 children still fit.
constexpr int64_t kKeyGap = int64_t(1) << 32;

} // namespace

void ChildList::rekey(GameNode* parent)
{
    int64_t key = 0;
    for (GameNode* child = parent->m_firstChild; child; child = child->m_nextSibling, key += kKeyGap)
        child->m_siblingKey = key;
}

void ChildList::keyBetween(GameNode* node, GameNode* previous, GameNode* next)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    if (!previous && !next)
        node->m_siblingKey = 0;
    else if (!next && previous->m_siblingKey <= kMax - kKeyGap)
        node->m_siblingKey = previous->m_siblingKey + kKeyGap;
    else if (!previous && next->m_siblingKey >= kMin + kKeyGap)
        node->m_siblingKey = next->m_siblingKey - kKeyGap;
    else if (previous && next && uint64_t(next->m_siblingKey) - uint64_t(previous->m_siblingKey) > 1)
        node->m_siblingKey = previous->m_siblingKey +
                             int64_t((uint64_t(next->m_siblingKey) - uint64_t(previous->m_siblingKey)) / 2);
    else
        rekey(node->m_parent);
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
    keyBetween(node, previous, next);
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
