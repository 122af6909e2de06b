// The node's descriptions: property nodes, Lua description tables, the Lua table it saves to, and
// its Lua per-frame callback.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaDescriptionRead.h"
#include "engine/core/lua/LuaEntryCount.h"
#include "engine/core/lua/LuaErrorCount.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTickErrors.h"
#include "engine/core/node/ChildList.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/node/NodeFieldReaders.h"
#include "engine/core/node/TickErrorOwner.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/core/text/TextFormat.h"

#include <optional>

namespace Tovan2
{

namespace
{

// Adds a node the factory made; one that is no node is let go again.
void adoptChild(GameNode& parent, const SmartPtr<FactoryNode>& created)
{
    if (GameNode* child = dynamic_cast<GameNode*>(created.get()))
        parent.addChild(child);
}

} // namespace

void GameNode::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    if (PropertyValuePtr value = node->getValue("name"))
        setName(value->getText());
    if (PropertyValuePtr value = node->getValue("tag"))
        setTag(stringToInt(value->getText()));
    if (PropertyValuePtr value = node->getValue("x"))
        setX(value->toFloat());
    if (PropertyValuePtr value = node->getValue("y"))
        setY(value->toFloat());
    if (PropertyValuePtr value = node->getValue("suspended"))
        m_suspended = propertyIsTrue(*value);
    if (PropertyValuePtr value = node->getValue("visible"))
        setVisible(propertyIsTrue(*value));
    if (PropertyVectorPtr children = node->getVector("children"))
    {
        ChildList::removeAll(this);
        ObjectFactory* factory = engineObjectFactory();
        for (const PropertyPtr& element : children->getElements())
        {
            // Only nodes describe children; other entries are passed over.
            if (factory && std::dynamic_pointer_cast<PropertyNode>(element))
                adoptChild(*this, factory->createNode(element));
        }
    }
}

void GameNode::set(const LuaVar& description)
{
    callSetup(description);
    std::string name;
    if (description.readString("name", name))
        setName(name);
    float number = 0.0f;
    if (description.readNumber("x", number))
        setX(number);
    if (description.readNumber("y", number))
        setY(number);
    bool flag = false;
    if (description.readBool("suspended", flag))
        setSuspended(flag);
    if (description.readBool("visible", flag))
        setVisible(flag);
    int tag = 0;
    if (description.readInt("tag", tag))
        setTag(tag);
    LuaVar children = description.getFieldByNames("children");
    // Counted first: children that share their tables are made once for every reference.
    if (children.isTable() && checkLuaEntryLimit(description, "children", children, "none of them is made"))
    {
        if (ObjectFactory* factory = engineObjectFactory())
        {
            for (auto it = children.begin(); it != children.end(); ++it)
            {
                if (it.value().isTable())
                    adoptChild(*this, factory->createFromLua(it.value()));
            }
        }
    }
    LuaVar onTick = description.getFieldByNames("onTick");
    if (onTick.isCallable())
    {
        m_onTickEnabled = true;
        setLuaOnTick(m_luaTable, onTick);
    }
}

bool GameNode::applyDescription(const LuaVar& description)
{
    if (m_runningSet)
    {
        logFault("the node '%s' is set again while its set runs; that call is refused and its "
                 "description is read no further\n",
                 logName(m_name).c_str());
        m_runningSet->end();
        return false;
    }
    // Held while the description runs, when anything holds the node at all (its factory holds a
    // new one): what the description runs may drop every other reference.
    SmartPtr<GameNode> hold(refCount() > 0 ? this : nullptr);
    LuaDescriptionRead read(description, m_name);
    m_runningSet = &read;
    set(description);
    m_runningSet = nullptr;
    return true;
}

void GameNode::reset()
{
    m_name.clear();
    m_x = 0.0f;
    m_y = 0.0f;
    m_visible = true;
    m_onTickEnabled = true;
    m_obsolete = false;
    m_suspended = false;
    m_tag = 0;
    setLuaOnTick(m_luaTable, LuaVar());
}

void GameNode::saveToLua(LuaVar& table)
{
    if (!table.isTable())
    {
        LuaState* host = table.getHost() ? table.getHost() : m_luaTable.getHost();
        if (!host || !host->getInterpreter())
            return;
        table = LuaVar::newTable(host);
    }
    const LuaVar& self = m_luaTable;
    if (self.isTable())
    {
        LuaVar classTable = self["class"];
        if (classTable.isTable())
            table["class"] = static_cast<const LuaVar&>(classTable)["classname"].value();
    }
    if (!m_name.empty())
        table["name"] = m_name;
    if (getX() != 0.0f)
        table["x"] = static_cast<double>(getX());
    if (getY() != 0.0f)
        table["y"] = static_cast<double>(getY());
    if (m_suspended)
        table["suspended"] = true;
    if (!m_visible)
        table["visible"] = false;
    if (getTag() != 0)
        table["tag"] = getTag();
}

void GameNode::setOnTick(const LuaVar& function)
{
    m_onTickEnabled = !function.isNil() && function.type() >= 0;
    setLuaOnTick(m_luaTable, function);
}

void GameNode::callOnTick(int ms)
{
    LuaState* host = m_luaTable.getHost();
    // Past the frame's bound the script's frame waits for a later one; the node's own goes on.
    if (!m_onTickEnabled || (host && !host->callBudget().takeTurn(m_scriptTurn)))
    {
        tick(ms);
        return;
    }
    // The errors go to the nearest owner's count, else to the node's own; whoever counts outlives
    // the call, whatever the callback drops.
    SmartPtr<GameNode> holder;
    LuaErrorCount* errors = nullptr;
    for (GameNode* node = this; node && !errors; node = node->getParent())
        if (auto* found = dynamic_cast<iTickErrorOwner*>(node))
        {
            errors = &found->getTickErrorCount();
            if (node->refCount() > 0)
                holder = node;
        }
    // A node that never erred counts on the stack, so a frame without errors makes nothing. One
    // that nothing holds yet belongs to its maker, which a hold would end: it counts on the stack
    // too and is only watched, its count kept when it is still there after the call.
    LuaErrorCount stackCount;
    std::optional<WeakRef<GameNode>> unheld;
    const bool ownCount = !errors;
    if (ownCount)
    {
        if (m_tickErrors && m_tickErrors->reportDue(ms))
            reportTickErrors();
        if (refCount() > 0)
            holder = this;
        else
            unheld.emplace(this);
        if (m_tickErrors && !unheld)
            errors = &m_tickErrors->count();
        else
        {
            if (m_tickErrors)
                stackCount = m_tickErrors->count();
            errors = &stackCount;
        }
    }
    LuaVar::FieldCall called;
    {
        LuaErrorCount::Scope scope(m_luaTable.getHost(), *errors, "onTick");
        // Looked up and called with the table on the Lua stack, which keeps the table alive even
        // when the callback ends the node.
        called = m_luaTable.callMethodField("onTick", ms);
    }
    if (errors == &stackCount && stackCount.errors() > 0 && (!unheld || unheld->peek()))
    {
        if (!m_tickErrors)
        {
            m_tickErrors = std::make_unique<LuaTickErrors>();
            m_tickErrors->setKind(getClassName());
        }
        m_tickErrors->count() = stackCount;
    }
    // Without an "onTick", or with one that ran past the scripts' call budget (it is not called
    // again), the node does its own frame.
    if (called != LuaVar::FieldCall::Called || (host && host->lastCallWasStopped()))
    {
        m_onTickEnabled = false;
        tick(ms);
    }
}

void GameNode::reportTickErrors()
{
    if (m_tickErrors)
        m_tickErrors->report(m_tickErrors->kind() + " \"" + logName(m_name) + "\"", m_luaTable.getHost());
}

} // namespace Tovan2
