/*
 * Advances trees of modifiers and keeps their links consistent while modifiers are attached, moved
 * and removed. tickList starts and ticks the children of a modifier, then passes the unused time
 * of a finished child down to that child's own children. atEnd and also take a modifier out of its
 * old place, link it into the new list, share the tree and stamp it with the pass number, which
 * holds it back until the next pass. Finishing and removing only set marks; spliceOut does the
 * actual unlinking.
 */
#include "engine/scene/modifiers/Modifier.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierSnapshot.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"

#include <lua.hpp>

#include <algorithm>
#include <utility>

namespace Tovan2
{

namespace
{

// Appends, then rotates the new last entry down to index: x put at 1 in [a, b, c] gives [a, b, c,
// x], then [a, x, b, c]. The index must lie between 0 and the old size.
void insertAt(Modifier::List& list, int32_t index, const Modifier::Ptr& modifier)
{
    list.pushBack(modifier);
    std::rotate(list.begin() + index, list.end() - 1, list.end());
}

int32_t indexOf(const Modifier::List& list, const Modifier* modifier)
{
    for (int32_t i = 0; i < list.size(); ++i)
        if (list[i].get() == modifier)
            return i;
    return -1;
}

} // namespace

Modifier::Modifier()
{
    // The table has to exist before it can be given a class. Called from a constructor,
    // createLuaTable is this class's version even when a derived object is being built.
    createLuaTable();
    setLuaClass("Modifier");
}

Modifier::~Modifier()
{
    detachFromLua();
}

LuaState* Modifier::getLuaHost()
{
    iEngineContext* context = getEngineContext();
    return context ? context->getLuaState() : nullptr;
}

void Modifier::createLuaTable()
{
    m_luaTable = makeLuaTable(getLuaHost());
}

void Modifier::loadFromProperties(const PropertyNode*) {}

void Modifier::loadFromLua(const LuaVar& description)
{
    // Setup runs first, so the client, name and onTick of the description override what it set.
    callSetup(description);
    LuaVar client = description["client"];
    // An object that is not a GameNode casts to null and so clears the client.
    if (Interface* object = client.toInterface())
        setClient(dynamic_cast<GameNode*>(object));
    std::string name;
    if (description.readString("name", name))
        m_name = name;
    // Turned on even without an onTick in the description, since the table may have one by another
    // way; tick turns it off again when the lookup gives nil.
    m_onTickEnabled = true;
    LuaVar onTick = description["onTick"];
    if (onTick.isCallable())
        setTableField("onTick", onTick);
}

// A number from onTick, truncated, is the unused time, and false finishes the modifier. Other
// results return ms without finishing, so the modifier is ticked again in the next pass.
int Modifier::tick(int ms)
{
    if (!m_onTickEnabled)
        return ms;
    LuaState* host = m_luaTable.getHost();
    lua_State* state = m_luaTable.getInterpreter();
    if (!state || !m_luaTable.isTable())
        return ms;
    LuaStackGuard guard(host);
    m_luaTable.push();
    const int self = lua_gettop(state);
    lua_pushliteral(state, "onTick");
    host->getTable(self);
    if (lua_isnil(state, -1))
    {
        // Later ticks skip the Lua lookup until setOnTick or loadFromLua turns it back on.
        m_onTickEnabled = false;
        return ms;
    }
    host->pushErrorHandler();
    lua_insert(state, -2);
    // The handler was moved below the function, so it sits one under the top; the two arguments
    // pushed next do not shift that index.
    const int handler = lua_gettop(state) - 1;
    lua_pushvalue(state, self);
    lua_pushnumber(state, ms);
    // After a failed call the modifier is not finished, so onTick is called again in the next
    // pass.
    if (host->protectedCall(2, 1, handler) != 0)
        return ms;
    if (lua_isnumber(state, -1))
        return truncateToInt(lua_tonumber(state, -1));
    if (lua_isboolean(state, -1) && !lua_toboolean(state, -1))
    {
        finish();
        return ms;
    }
    return ms;
}

int Modifier::tickChildren(int ms, int32_t pass)
{
    return tickList(m_children, ms, pass);
}

int Modifier::tickList(const List& list, int ms, int32_t pass)
{
    if (list.size() == 0)
        return ms;
    // Ticking can attach or remove modifiers, so the loop walks a snapshot and not the list
    // itself.
    ModifierSnapshot snapshot(list);
    const size_t count = snapshot.size();
    int result = ms;
    for (size_t i = 0; i < count; ++i)
    {
        Modifier* child = snapshot.at(i);
        if (child->m_passStamp == pass || child->m_paused)
        {
            result = -1;
            continue;
        }
        int left = ms;
        // A removed or done child is not ticked and leaves the whole ms to its children.
        if (!child->m_removed && (child->m_status & StatusDone) == 0)
        {
            if ((child->m_status & StatusStarted) == 0)
            {
                child->onStart();
                child->m_status |= StatusStarted;
            }
            // Caps the leftover, so an onTick that returns 50 in a pass of 16 ms hands on 16.
            left = std::min(child->tick(ms), ms);
        }
        if (left < 0)
        {
            result = -1;
        }
        else if (child->isFinished())
        {
            // A child that used 10 of 16 ms gives its children 6. Without children the 6 comes
            // straight back, and the smallest such rest becomes the result; an earlier -1 stays.
            const int rest = child->tickChildren(left, pass);
            if (rest < result)
                result = rest;
        }
        else
        {
            // Unused time alone does not end a child: it must also be done or removed, or its
            // children keep waiting.
            result = -1;
        }
    }
    return result;
}

bool Modifier::isFinished()
{
    return m_removed || (m_status & StatusDone) != 0;
}

void Modifier::setRemoved(bool removed)
{
    m_removed = removed;
}

void Modifier::setClient(GameNode* node)
{
    m_client = node;
    m_clientIdentity = node;
}

void Modifier::clearClient()
{
    m_client = nullptr;
    m_clientIdentity = nullptr;
}

void Modifier::obsoleteClient()
{
    if (SmartPtr<GameNode> client = getClient())
        client->setObsolete(true);
}

void Modifier::onStart()
{
    // A client that has died reads as null too, so it is replaced by the inherited one.
    if (getClient())
        return;
    if (SmartPtr<GameNode> inherited = inheritableClient())
        setClient(inherited.get());
}

void Modifier::finish()
{
    m_status |= StatusDone;
}

bool Modifier::hasContents()
{
    return false;
}

bool Modifier::getIsDone()
{
    return (m_status & StatusDone) != 0;
}

void Modifier::clientDestroyed(GameNode* node)
{
    // The weak reference may already read null here, hence the comparison with the stored address.
    // Removing this modifier does not stop its children, which may have other clients.
    if (node && node == m_clientIdentity)
    {
        clearClient();
        setRemoved(true);
    }
    for (int32_t i = 0; i < m_children.size(); ++i)
    {
        Ptr child = m_children[i];
        child->clientDestroyed(node);
    }
}

SmartPtr<GameNode> Modifier::inheritableClient()
{
    Ptr parent = getParent();
    // Skips this modifier's own client: the question goes up the parents until an override
    // answers, and a modifier without a parent gives null.
    return parent ? parent->inheritableClient() : SmartPtr<GameNode>();
}

Modifier::Ptr Modifier::add(const Ptr& modifier)
{
    return atEnd(modifier);
}

Modifier::Ptr Modifier::findChild(const std::string& name)
{
    for (int32_t i = 0; i < m_children.size(); ++i)
    {
        Ptr child = m_children[i];
        // Names are not compared here, so a match can only come from an override further down.
        if (Ptr found = child->findChild(name))
            return found;
    }
    return Ptr();
}

bool Modifier::removeChild(Modifier* modifier)
{
    return spliceOut(m_children, modifier, self());
}

bool Modifier::insertAfter(Modifier* existing, const Ptr& modifier)
{
    return insertAfterIn(m_children, existing, modifier);
}

// With B's children x and y, taking B out of [A, B, C] gives [A, B, x, y, C] and then [A, x, y,
// C]. The child's own parent link is left for the caller to change.
bool Modifier::spliceOut(List& list, Modifier* child, const Ptr& newParent)
{
    const int32_t index = indexOf(list, child);
    if (index < 0)
        return false;
    // Keeps the child alive when the list held the last reference to it.
    Ptr keep = list[index];
    // The followers move out of the child's list, not only into this one: a modifier that later
    // runs elsewhere must not take them along while they also run here.
    List followers = std::move(child->m_children);
    for (int32_t i = 0; i < followers.size(); ++i)
    {
        followers[i]->m_parent = newParent;
        insertAt(list, index + 1 + i, followers[i]);
    }
    list.erase(list.begin() + index, list.begin() + index + 1);
    return true;
}

bool Modifier::insertAfterIn(List& list, Modifier* existing, const Ptr& modifier)
{
    const int32_t index = indexOf(list, existing);
    if (index < 0)
        return false;
    insertAt(list, index + 1, modifier);
    return true;
}

void Modifier::leaveParent(const Ptr& modifier)
{
    if (Ptr oldParent = modifier->getParent())
        oldParent->removeChild(modifier.get());
}

void Modifier::stamp(Modifier& modifier)
{
    std::shared_ptr<AnimTree> tree = getTree();
    modifier.m_passStamp = tree ? tree->getPassNumber() : -1;
}

Modifier::Ptr Modifier::atEnd(const Ptr& modifier)
{
    // A modifier below itself would keep itself alive and tick for ever.
    if (!modifier || modifier->isAncestorOrSelfOf(*this))
        return Ptr();
    Ptr keep = modifier;
    leaveParent(modifier);
    modifier->m_parent = self();
    m_children.pushBack(modifier);
    shareTree(*this, *modifier);
    // Must follow shareTree, which may have just given this modifier the tree whose pass number is
    // read.
    stamp(*modifier);
    return modifier;
}

Modifier::Ptr Modifier::also(const Ptr& modifier)
{
    Ptr parent = getParent();
    if (!modifier || !parent || modifier->isAncestorOrSelfOf(*this))
        return Ptr();
    Ptr keep = modifier;
    leaveParent(modifier);
    modifier->m_parent = parent;
    // Fails when the parent's list does not hold this modifier; the other one has left its old
    // parent by then, so its new parent link is cleared.
    if (!parent->insertAfter(this, modifier))
    {
        modifier->m_parent.reset();
        return Ptr();
    }
    shareTree(*this, *modifier);
    stamp(*modifier);
    return modifier;
}

bool Modifier::isAncestorOrSelfOf(const Modifier& other) const
{
    // Climbs the parent links from other; atEnd and also use this to refuse a cycle.
    for (const Modifier* current = &other; current;)
    {
        if (current == this)
            return true;
        Ptr parent = current->getParent();
        current = parent.get();
    }
    return false;
}

std::shared_ptr<ModifierGroup> Modifier::addGroup(const std::string& name)
{
    auto group = std::make_shared<ModifierGroup>(name);
    return add(group) ? group : nullptr;
}

std::shared_ptr<ModifierGroup> Modifier::atEndGroup(const std::string& name)
{
    auto group = std::make_shared<ModifierGroup>(name);
    return atEnd(group) ? group : nullptr;
}

std::shared_ptr<ModifierGroup> Modifier::alsoGroup(const std::string& name)
{
    auto group = std::make_shared<ModifierGroup>(name);
    return also(group) ? group : nullptr;
}

std::shared_ptr<AnimTree> Modifier::getTree() const
{
    if (std::shared_ptr<AnimTree> tree = m_tree.lock())
        return tree;
    return getSceneContext().getAnimTree();
}

void Modifier::setTree(const std::shared_ptr<AnimTree>& tree)
{
    m_tree = tree;
    for (int32_t i = 0; i < m_children.size(); ++i)
        m_children[i]->setTree(tree);
    if (List* contents = getContentsList())
        for (int32_t i = 0; i < contents->size(); ++i)
            (*contents)[i]->setTree(tree);
}

// When both have a tree, even two different ones, neither changes.
void Modifier::shareTree(Modifier& a, Modifier& b)
{
    std::shared_ptr<AnimTree> treeA = a.m_tree.lock();
    std::shared_ptr<AnimTree> treeB = b.m_tree.lock();
    if (treeA && !treeB)
        b.setTree(treeA);
    else if (treeB && !treeA)
        a.setTree(treeB);
}

void Modifier::detach()
{
    Ptr keep = self();
    if (Ptr parent = getParent())
        parent->removeChild(this);
    m_parent.reset();
    // If a parent spliced the children into its list, nothing is left to release; without a parent
    // they are dropped here.
    List released = std::move(m_children);
}

void Modifier::cancelChildren()
{
    for (int32_t i = 0; i < m_children.size(); ++i)
    {
        Ptr child = m_children[i];
        // The mark is needed on every level, because a removed modifier still passes time to its
        // children.
        child->setRemoved(true);
        child->cancelChildren();
    }
}

Modifier::Ptr Modifier::getChild(int index) const
{
    if (index < 0 || index >= m_children.size())
        return Ptr();
    return m_children[index];
}

void Modifier::setOnTick(const LuaVar& function)
{
    // Lua uses type -1 for the absence of a value, which counts as nil here.
    m_onTickEnabled = !function.isNil() && function.type() != -1;
    setTableField("onTick", function);
}

void Modifier::setTableField(const char* key, const LuaVar& value)
{
    lua_State* state = m_luaTable.getInterpreter();
    if (!state || !m_luaTable.isTable())
        return;
    LuaState* host = m_luaTable.getHost();
    LuaStackGuard guard(host);
    m_luaTable.push();
    lua_pushstring(state, key);
    pushLuaArgument(*host, value);
    lua_rawset(state, -3);
}

Modifier::Ptr Modifier::fromLuaValue(const LuaVar& value)
{
    // Comes before the table test because a modifier's own Lua value is a table too, and must give
    // the existing modifier, not a new one.
    if (Interface* object = value.toInterface())
    {
        if (auto* modifier = dynamic_cast<Modifier*>(object))
            return modifier->self();
    }
    if (value.isTable())
    {
        iEngineContext* context = getEngineContext();
        if (ObjectFactory* factory = context ? context->getObjectFactory() : nullptr)
        {
            if (Ptr created = std::dynamic_pointer_cast<Modifier>(factory->createObjectFromLua(value)))
                return created;
        }
    }
    if (value.isCallable())
    {
        auto modifier = std::make_shared<Modifier>();
        modifier->setTableField("onTick", value);
        return modifier;
    }
    return std::make_shared<ModifierDelay>(0);
}

std::string Modifier::toString() const
{
    std::string text = ToStringable::toString();
    if (!m_name.empty())
        text += "\"" + m_name + "\"; ";
    if (SmartPtr<GameNode> client = getClient())
        text += "Client: <" + client->toDebugString() + "> ";
    return text;
}

} // namespace Tovan2
