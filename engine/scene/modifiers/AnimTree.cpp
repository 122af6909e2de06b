/*
 * Runs a tree of modifiers and offers helpers for building animations in it. A tick through pass
 * advances the modifiers, and purge takes out those that are done or removed, handing their
 * children to the parent. Completion instead finishes everything below a modifier at once; it
 * shares the m_pass counter with ticking, and the stamps compared with it tell new modifiers from
 * old ones. The building calls share m_anchor and m_lastOfBlock, so beginSequence has to come
 * before addAnimation.
 */
#include "engine/scene/modifiers/AnimTree.h"

#include "engine/core/system/Assert.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierSnapshot.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

// Finishes every modifier of the list (and below) that is neither done nor removed and was not
// attached after the completion began.
void completeDescendants(Modifier& modifier, int32_t pass);

void completeList(const Modifier::List& list, int32_t pass)
{
    if (list.size() == 0)
        return;
    // Works on a snapshot because finish may add or take out members while the loop runs.
    ModifierSnapshot snapshot(list);
    for (size_t i = 0; i < snapshot.size(); ++i)
    {
        Modifier* member = snapshot.at(i);
        if (!member->isDoneBitSet() && !member->isRemoved() && member->getPassStamp() != pass)
            member->finish();
        // Descends even below a member that was not finished itself, since its children may still
        // be open.
        completeDescendants(*member, pass);
    }
}

void completeDescendants(Modifier& modifier, int32_t pass)
{
    if (auto* group = dynamic_cast<ModifierGroup*>(&modifier))
        completeList(group->getContents(), pass);
    completeList(modifier.getChildren(), pass);
}

// Starts at the parent, so a group that carries the option cancels the group around it and not
// itself. The group is only flagged here.
void cancelNearestGroup(Modifier& modifier)
{
    for (Modifier::Ptr ancestor = modifier.getParent(); ancestor; ancestor = ancestor->getParent())
    {
        if (dynamic_cast<ModifierGroup*>(ancestor.get()))
        {
            ancestor->setRemoved(true);
            return;
        }
    }
}

std::shared_ptr<AnimTree> applicationTree()
{
    return getSceneContext().getAnimTree();
}

} // namespace

AnimTree::AnimTree(void* owner) : ModifierRoot("Animation Tree"), m_owner(owner)
{
    setLuaClass("AnimTree");
}

// The tree needs a shared pointer to itself, which does not exist yet inside the constructor, so
// setTree has to follow here.
std::shared_ptr<AnimTree> AnimTree::create(void* owner)
{
    auto tree = std::make_shared<AnimTree>(owner);
    tree->setTree(tree);
    return tree;
}

AnimTree::~AnimTree()
{
    m_anchor.reset();
    m_lastOfBlock.reset();
    m_spare.reset();
}

void AnimTree::loadFromLua(const LuaVar&) {}

int AnimTree::pass(int ms)
{
    // A paused tree answers -1 and leaves the pass number unchanged.
    if (isPaused())
        return -1;
    ++m_pass;
    return tickChildren(ms, m_pass);
}

bool AnimTree::leaves(Modifier& modifier)
{
    return modifier.isRemoved() || modifier.getIsDone();
}

void AnimTree::applyOptions(Modifier& modifier)
{
    // A cancelled modifier leaves without its end effects; only one that ended by being done
    // cancels its group or makes its client obsolete.
    if (modifier.isRemoved())
        return;
    if (modifier.hasKindFlag(KindCancelGroup))
        cancelNearestGroup(modifier);
    if (modifier.hasKindFlag(KindObsoleteClient))
        modifier.obsoleteClient();
}

void AnimTree::purge(const Ptr& modifier)
{
    if (!modifier)
        return;
    // Detaching may drop the last other reference, and the parameter may refer to the very list
    // entry that goes away; this copy keeps the modifier alive to the end.
    Ptr keep = modifier;
    purgeDescendants(*modifier);
    if (!leaves(*modifier))
        return;
    // Has to come before detach, because the search for the nearest group walks up the parent
    // links.
    applyOptions(*modifier);
    modifier->detach();
}

void AnimTree::purgeDescendants(Modifier& modifier)
{
    if (modifier.hasContents())
    {
        if (List* contents = modifier.getContentsList())
            purgeMembers(*contents, modifier);
    }
    if (modifier.hasChildren())
        purgeMembers(modifier.m_children, modifier);
}

// Works bottom up: each member's descendants are purged before the member itself is judged.
// Children of a leaving member take its place in the list: with A, B, C, where B leaves and has
// the child D, the result is A, D, C, and D now has the owner as parent.
void AnimTree::purgeMembers(List& list, Modifier& owner)
{
    ModifierSnapshot snapshot(list);
    bool anyLeaving = false;
    for (size_t i = 0; i < snapshot.size(); ++i)
    {
        Modifier* member = snapshot.at(i);
        purgeDescendants(*member);
        if (leaves(*member))
        {
            applyOptions(*member);
            member->m_leaving = true;
            anyLeaving = true;
        }
    }
    if (!anyLeaving)
        return;
    // One sweep instead of one search and erase per leaving member: thousands of modifiers may end
    // in the same frame.
    const Ptr ownerPointer = owner.self();
    List kept;
    kept.reserve(list.size());
    // Reads the list and not the snapshot, so members added during the purge are kept; they carry
    // no leaving mark.
    for (int32_t i = 0; i < list.size(); ++i)
    {
        Modifier* member = list[i].get();
        if (!member->m_leaving)
        {
            kept.pushBack(list[i]);
            continue;
        }
        member->m_leaving = false;
        for (int32_t k = 0; k < member->m_children.size(); ++k)
        {
            member->m_children[k]->m_parent = ownerPointer;
            kept.pushBack(member->m_children[k]);
        }
        member->m_parent.reset();
        List released = std::move(member->m_children);
    }
    list = std::move(kept);
    // A member that left the list some other way during the purge is detached on its own.
    for (size_t i = 0; i < snapshot.size(); ++i)
    {
        Modifier* member = snapshot.at(i);
        // The sweep clears the mark of each member it takes out, so a mark still set belongs to
        // one it did not find in the list.
        if (member->m_leaving)
        {
            member->m_leaving = false;
            member->detach();
        }
    }
}

// The new pass number separates modifiers attached from now on from those already there. The given
// modifier is not finished itself, only what lies below it.
void AnimTree::complete(const Ptr& modifier)
{
    ++m_pass;
    if (modifier)
        completeDescendants(*modifier, m_pass);
}

void AnimTree::completeAll()
{
    ++m_pass;
    completeDescendants(*this, m_pass);
}

void AnimTree::beginSequence(const Ptr& parent, const std::string& name)
{
    TOVAN_ASSERT(parent != nullptr, "px != 0");
    m_anchor = parent ? Ptr(parent->addGroup(name)) : Ptr();
    m_lastOfBlock.reset();
}

// Outside a simultaneous block the modifier goes under the anchor, which does not move. Inside
// one, the first goes under the anchor and each later one is joined to the one before it. Without
// an anchor it is returned with neither client nor parent set.
Modifier::Ptr AnimTree::addAnimation(GameNode* node, const Ptr& modifier, int durationMs)
{
    TOVAN_ASSERT(modifier != nullptr && m_anchor != nullptr, "px != 0");
    if (!modifier || !m_anchor)
        return modifier;
    modifier->setClient(node);
    if (!m_simultaneous)
    {
        m_anchor->add(modifier);
        return modifier;
    }
    if (m_lastOfBlock)
        m_lastOfBlock->also(modifier);
    else
        m_anchor->add(modifier);
    m_lastOfBlock = modifier;
    m_longest = std::max(m_longest, durationMs);
    return modifier;
}

void AnimTree::beginSimultaneousAnimation()
{
    m_lastOfBlock.reset();
    m_longest = 0;
    m_simultaneous = true;
}

// Closes the block with a delay as long as its longest animation and makes that delay the new
// anchor. With durations of 300, 500 and 200 the delay lasts 500, and what is added next hangs
// below it. An empty block gives a delay of 0 joined to the old anchor.
void AnimTree::endSimultaneousAnimation(GameNode* node)
{
    Ptr delay = std::make_shared<ModifierDelay>(m_longest);
    delay->setName("endSimultaneousAnimation");
    delay->setClient(node);
    if (m_lastOfBlock)
        m_lastOfBlock->also(delay);
    else if (m_anchor)
        m_anchor->also(delay);
    m_anchor = delay;
    m_simultaneous = false;
    m_lastOfBlock.reset();
}

Modifier::Ptr& AnimTree::addSequential(Ptr& anchor, const Ptr& modifier)
{
    TOVAN_ASSERT(anchor != nullptr && modifier != nullptr, "px != 0");
    // The caller's anchor moves on to what add returns, so repeated calls with the same variable
    // build a chain. With either pointer null it stays unchanged.
    if (anchor && modifier)
        anchor = anchor->add(modifier);
    return anchor;
}

Modifier::Ptr AnimTree::findAnimation(const std::string& name)
{
    std::shared_ptr<AnimTree> tree = applicationTree();
    return tree ? tree->findChild(name) : Ptr();
}

void AnimTree::pauseAnimation(const Ptr& modifier, bool paused)
{
    if (modifier)
        modifier->setPaused(paused);
}

// Only sets the flag; the modifier leaves the tree in a later purge, without its end options being
// applied.
void AnimTree::cancelAnimation(const Ptr& modifier)
{
    if (modifier)
        modifier->setRemoved(true);
}

void AnimTree::completeAnimation(const Ptr& modifier)
{
    if (!modifier)
        return;
    // The tree the modifier runs in: the game's own animations complete on their own tree.
    if (std::shared_ptr<AnimTree> tree = modifier->getTree())
        tree->complete(modifier);
}

} // namespace Tovan2
