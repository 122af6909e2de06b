/*
 * Turns a class name plus a property node or a Lua description into a finished object. The four
 * creation methods share one path: find a factory, let it build the object, then let finishObject
 * set the Lua class and run init. Nodes and shared objects live in separate maps, so one name may
 * stand in both. The two description methods also pass the nesting guard first and, once a factory
 * is found, the bound on objects made by scripts; the property methods use neither.
 */
#include "engine/core/object/ObjectFactory.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVarDebug.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/property/AbstractProperty.h"
#include "engine/core/system/PlatformHelpers.h"

namespace Tovan2
{

namespace
{

const char* const kDefaultNodeClass = "Sprite";
// How much of a description an unknown class shows: enough to recognise it, while one with a huge
// list costs no more to report than a small one.
constexpr size_t kShownDescriptionBytes = 2048;

void reportTypeNotFound(const std::string& text)
{
    showMessageBox(text, std::string());
}

void reportTypeNotFound(const std::string& className, const LuaVar& description)
{
    reportTypeNotFound("Type not found: " + className + " in Lua " +
                       toDebugExcerpt(description, kShownDescriptionBytes) + "\n");
}

} // namespace

ObjectFactory::ObjectFactory(LuaState* host)
    : m_host(host), m_scriptLink(std::make_shared<ObjectFactory*>(this))
{
    // The published function captures a copy of m_scriptLink, so the link must be set before this
    // call.
    publishLuaFunctions();
}

ObjectFactory::~ObjectFactory()
{
    *m_scriptLink = nullptr;
}

void ObjectFactory::addFactory(const std::string& className, const std::shared_ptr<Factory>& factory)
{
    if (!factory)
    {
        // Removal only drops the map entry; a Lua class declared by an earlier registration is not
        // withdrawn here.
        m_factories.erase(className);
        return;
    }
    m_factories[className] = factory;
    if (m_host)
        factory->registerLuaClass(*m_host);
}

void ObjectFactory::addSharedFactory(const std::string& className,
                                     const std::shared_ptr<SharedFactory>& factory)
{
    if (!factory)
    {
        m_sharedFactories.erase(className);
        return;
    }
    m_sharedFactories[className] = factory;
    if (m_host)
        factory->registerLuaClass(*m_host);
}

template <class Map>
typename Map::mapped_type ObjectFactory::findFactory(const Map& factories, const std::string& className,
                                                     bool& fallBack) const
{
    fallBack = false;
    auto found = factories.find(className);
    if (found != factories.end())
        return found->second;
    if (!m_host)
        return nullptr;
    // Reached only when the name has no factory of its own. For example, if "Hero" is unregistered
    // and the script function answers "Sprite", the Sprite factory is returned with fallBack true,
    // and finishObject then gives the object the Lua class "Hero".
    LuaVar base = m_host->getGlobal("getTopMostCppClassName").call(className);
    std::string baseName = base.isString() || base.isNumber() ? base.toString() : std::string();
    // An answer equal to the name itself would only repeat the lookup that has just failed.
    if (baseName.empty() || baseName == className)
        return nullptr;
    found = factories.find(baseName);
    if (found == factories.end())
        return nullptr;
    fallBack = true;
    return found->second;
}

void ObjectFactory::finishObject(LuaObject* object, const std::string& className, bool fallBack,
                                 const LuaVar* description)
{
    if (!object)
        return;
    // The class is set before init is looked up, so the lookup sees the table as the script class
    // leaves it.
    if (fallBack)
        object->setLuaClass(className);
    // A copy: the call may end the object's face.
    LuaVar table = object->getLuaTable();
    if (!table.toBool())
        return;
    // The cast selects the const subscript, which is enough for reading; getCppClassNames assigns
    // through the non-const one.
    LuaVar init = static_cast<const LuaVar&>(table)["init"];
    if (!init.isCallable())
        return;
    // The object's own table goes first, as self. The description follows only for objects made
    // from Lua, so an init must cope with its absence.
    if (description)
        init.call(table, *description);
    else
        init.call(table);
}

bool ObjectFactory::admitMade(LuaMadeTicket& ticket)
{
    // Without a host there is no count to consult: the object is admitted and the ticket stays as
    // the caller passed it.
    if (!m_host)
        return true;
    ticket = m_host->made().admit(LuaMade::Object);
    return static_cast<bool>(ticket);
}

SmartPtr<FactoryNode> ObjectFactory::createNode(const std::shared_ptr<AbstractProperty>& node)
{
    if (!node)
        return nullptr;
    const std::string& className = node->getType();
    bool fallBack = false;
    std::shared_ptr<Factory> factory = findFactory(m_factories, className, fallBack);
    if (!factory)
    {
        reportTypeNotFound("Type not found: " + className + "\n");
        return nullptr;
    }
    // The node is put into its smart pointer before init runs, since a script that took and
    // dropped the only reference would otherwise end it.
    SmartPtr<FactoryNode> created(factory->createFromProperties(node));
    finishObject(dynamic_cast<LuaObject*>(created.get()), className, fallBack, nullptr);
    return created;
}

SmartPtr<FactoryNode> ObjectFactory::createFromLua(const LuaVar& description)
{
    // The entry lives until the method returns, so descriptions created during construction or
    // from init count as nested in this one.
    LuaDescriptionGuard::Entry entry(m_descriptionGuard, description);
    if (!entry.isAdmitted())
        return nullptr;
    LuaVar classValue = description["class"];
    std::string className = classValue.isString() ? classValue.toString() : std::string(kDefaultNodeClass);
    bool fallBack = false;
    std::shared_ptr<Factory> factory = findFactory(m_factories, className, fallBack);
    if (!factory)
    {
        reportTypeNotFound(className, description);
        return nullptr;
    }
    // Admission follows the factory lookup, so an unknown class uses up no ticket, and precedes
    // construction, so nothing is built once the bound is reached.
    LuaMadeTicket ticket;
    if (!admitMade(ticket))
        return nullptr;
    SmartPtr<FactoryNode> created(factory->createFromLua(description));
    LuaObject* object = dynamic_cast<LuaObject*>(created.get());
    // The object's Lua face takes the ticket over before init runs. An object without such a face
    // leaves it in the local variable, which ends with this call.
    if (object)
        object->holdMadeTicket(std::move(ticket));
    finishObject(object, className, fallBack, &description);
    return created;
}

std::shared_ptr<BaseObject> ObjectFactory::createObject(const std::shared_ptr<AbstractProperty>& node)
{
    if (!node)
        return nullptr;
    const std::string& className = node->getType();
    bool fallBack = false;
    std::shared_ptr<SharedFactory> factory = findFactory(m_sharedFactories, className, fallBack);
    if (!factory)
    {
        reportTypeNotFound("Type not found: " + className + " in " + node->getName() +
                           " (Check: " + className + ")");
        return nullptr;
    }
    std::shared_ptr<BaseObject> created = factory->createFromProperties(node);
    finishObject(dynamic_cast<LuaObject*>(created.get()), className, fallBack, nullptr);
    return created;
}

std::shared_ptr<BaseObject> ObjectFactory::createObjectFromLua(const LuaVar& description)
{
    LuaDescriptionGuard::Entry entry(m_descriptionGuard, description);
    if (!entry.isAdmitted())
        return nullptr;
    LuaVar classValue = description["class"];
    if (!classValue.isString())
        return nullptr;
    std::string className = classValue.toString();
    bool fallBack = false;
    std::shared_ptr<SharedFactory> factory = findFactory(m_sharedFactories, className, fallBack);
    if (!factory)
    {
        reportTypeNotFound(className, description);
        return nullptr;
    }
    LuaMadeTicket ticket;
    if (!admitMade(ticket))
        return nullptr;
    std::shared_ptr<BaseObject> created = factory->createFromLua(description);
    LuaObject* object = dynamic_cast<LuaObject*>(created.get());
    if (object)
        object->holdMadeTicket(std::move(ticket));
    finishObject(object, className, fallBack, &description);
    return created;
}

LuaVar ObjectFactory::getCppClassNames() const
{
    // Without a host or interpreter no table can be made, so the result is an empty LuaVar and not
    // an empty table.
    if (!m_host || !m_host->getInterpreter())
        return LuaVar();
    LuaVar names = LuaVar::newTable(m_host);
    for (const auto& entry : m_factories)
        names[entry.first] = true;
    // A name registered in both maps still gives one key, as this loop writes true over true.
    for (const auto& entry : m_sharedFactories)
        names[entry.first] = true;
    return names;
}

} // namespace Tovan2
