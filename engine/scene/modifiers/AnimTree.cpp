#include "engine/scene/modifiers/AnimTree.h"

#include "engine/app/application/Application.h"
#include "engine/core/system/Assert.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierSnapshot.h"
#include "engine/scene/modifiers/ModifierSpacer.h"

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
    ModifierSnapshot snapshot(list);
    for (size_t i = 0; i < snapshot.size(); ++i)
    {
        Modifier* member = snapshot.at(i);
        if (!member->isDoneBitSet() && !member->isRemoved() && member->getPassStamp() != pass)
            member->finish();
        completeDescendants(*member, pass);
    }
}

void completeDescendants(Modifier& modifier, int32_t pass)
{
    if (auto* group = dynamic_cast<ModifierGroup*>(&modifier))
        completeList(group->getContents(), pass);
    completeList(modifier.getChildren(), pass);
}

void purgeList(const Modifier::List& list)
{
    if (list.size() == 0)
        return;
    ModifierSnapshot snapshot(list);
    for (size_t i = 0; i < snapshot.size(); ++i)
        AnimTree::purge(snapshot.pointerAt(i));
}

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
    Application* application = getApplication();
    return application ? application->getAnimTree() : nullptr;
}

} // namespace

AnimTree::AnimTree(void* owner) : ModifierRoot("Animation Tree"), m_owner(owner)
{
    setLuaClass("AnimTree");
}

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
    if (isPaused())
        return -1;
    ++m_pass;
    return tickChildren(ms, m_pass);
}

void AnimTree::purge(const Ptr& modifier)
{
    if (!modifier)
        return;
    if (modifier->hasContents())
    {
        if (auto* group = dynamic_cast<ModifierGroup*>(modifier.get()))
            purgeList(group->getContents());
    }
    purgeList(modifier->getChildren());
    if (!modifier->isRemoved() && !modifier->getIsDone())
        return;
    if (!modifier->isRemoved())
    {
        if (modifier->hasKindFlag(KindCancelGroup))
            cancelNearestGroup(*modifier);
        if (modifier->hasKindFlag(KindObsoleteClient))
            modifier->obsoleteClient();
    }
    modifier->detach();
}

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

void AnimTree::endSimultaneousAnimation(GameNode* node)
{
    Ptr delay = makeSpacer(m_longest);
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

void AnimTree::cancelAnimation(const Ptr& modifier)
{
    if (modifier)
        modifier->setRemoved(true);
}

void AnimTree::completeAnimation(const Ptr& modifier)
{
    if (!modifier)
        return;
    if (std::shared_ptr<AnimTree> tree = applicationTree())
        tree->complete(modifier);
}

} // namespace Tovan2
