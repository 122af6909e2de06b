/*
 * Keeps two lists apart: the contents, which this class owns, and the followers, which the base
 * class keeps as children. Ticking, searching, removing and inserting all try the contents first
 * and then fall back to the base class for the children. The done state comes from the contents
 * list alone, not from a status bit.
 */
#include "engine/scene/modifiers/ModifierGroup.h"

#include "engine/core/system/Assert.h"

#include <utility>

namespace Tovan2
{

ModifierGroup::ModifierGroup(const std::string& name)
{
    setName(name);
    setLuaClass("ModifierGroup");
}

ModifierGroup::~ModifierGroup()
{
    List released = std::move(m_contents);
}

int ModifierGroup::tickChildren(int ms, int32_t pass)
{
    int left = ms;
    if (m_contents.size() > 0)
        left = tickList(m_contents, ms, pass);
    // A negative rest means contents are still running, so the followers wait. If the contents
    // leave 30 of 100 ms, the followers get 30; with no contents they get all 100.
    if (left >= 0 && hasChildren())
        return Modifier::tickChildren(left, pass);
    return left;
}

bool ModifierGroup::isFinished()
{
    return true;
}

bool ModifierGroup::hasContents()
{
    return m_contents.size() > 0;
}

bool ModifierGroup::getIsDone()
{
    return m_contents.size() == 0;
}

void ModifierGroup::clientDestroyed(GameNode* node)
{
    Modifier::clientDestroyed(node);
    // The base call may have removed the group, so this is tested after it.
    if (isRemoved())
        return;
    for (int32_t i = 0; i < m_contents.size(); ++i)
    {
        // The copied pointer keeps the content alive even if its own reaction takes it off the
        // list.
        Ptr content = m_contents[i];
        content->clientDestroyed(node);
    }
}

SmartPtr<GameNode> ModifierGroup::inheritableClient()
{
    if (SmartPtr<GameNode> client = getClient())
        return client;
    return Modifier::inheritableClient();
}

Modifier::Ptr ModifierGroup::add(const Ptr& modifier)
{
    TOVAN_ASSERT(modifier != nullptr, "px != 0");
    // Refusing the group itself and its ancestors keeps the tree free of cycles.
    if (!modifier || modifier->isAncestorOrSelfOf(*this))
        return Ptr();
    // Holds a reference while the old parent lets go of its own, which may be the last.
    Ptr keep = modifier;
    leaveParent(modifier);
    modifier->m_parent = self();
    m_contents.pushBack(modifier);
    if (std::shared_ptr<AnimTree> tree = getOwnTree())
        modifier->setTree(tree);
    stamp(*modifier);
    return modifier;
}

Modifier::Ptr ModifierGroup::findChild(const std::string& name)
{
    // A removed group hides itself and its contents, but its followers can still be found.
    if (!isRemoved())
    {
        if (name == getName())
            return self();
        for (int32_t i = 0; i < m_contents.size(); ++i)
        {
            Ptr content = m_contents[i];
            if (Ptr found = content->findChild(name))
                return found;
        }
    }
    return Modifier::findChild(name);
}

bool ModifierGroup::removeChild(Modifier* modifier)
{
    if (spliceOut(m_contents, modifier, self()))
        return true;
    return Modifier::removeChild(modifier);
}

bool ModifierGroup::insertAfter(Modifier* existing, const Ptr& modifier)
{
    if (insertAfterIn(m_contents, existing, modifier))
        return true;
    return Modifier::insertAfter(existing, modifier);
}

Modifier::Ptr ModifierGroup::getContent(int index) const
{
    if (index < 0 || index >= m_contents.size())
        return Ptr();
    return m_contents[index];
}

void ModifierGroup::removeContents()
{
    // The contents are released from a local at the end of the scope, not from the member list.
    List released = std::move(m_contents);
}

} // namespace Tovan2
