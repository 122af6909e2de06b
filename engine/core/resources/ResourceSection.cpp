/*
 * Builds a named group of resources from a property node or a Lua table and answers lookups and
 * load queries on it. A vector holds the resources in order and a hash map gives the position of
 * each name in it. Both change only in store, and no entry is ever removed, so the positions stay
 * valid.
 */
#include "engine/core/resources/ResourceSection.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"

namespace Tovan2
{

ResourceSection::~ResourceSection() = default;

void ResourceSection::loadFromProperties(const PropertyNode& node, ObjectFactory* factory)
{
    if (node.getValue("name"))
        m_name = node.getString("name");
    if (const PropertyValuePtr onDemand = node.getValue("ondemand"))
        m_onDemand = propertyIsTrue(*onDemand);
    // The name and the on-demand flag are already taken over at this point; only the resources
    // need the factory.
    if (!factory)
        return;
    const auto& children = node.getChildren();
    for (int32_t i = 0; i < children.size(); ++i)
    {
        const PropertyPtr& child = children[i];
        if (!std::dynamic_pointer_cast<PropertyNode>(child))
            continue;
        // The cast gives null both when the factory makes nothing and when it makes an object that
        // is no resource.
        auto resource = std::dynamic_pointer_cast<ResourceObject>(factory->createObject(child));
        if (resource)
            store(child->getName(), resource);
    }
}

void ResourceSection::loadFromLua(const LuaVar& table, ObjectFactory* factory)
{
    table.readString("name", m_name);
    table.readBool("ondemand", m_onDemand);
    const LuaVar items = table["items"];
    if (!factory || !items.isTable())
        return;
    for (LuaTableIterator it(items); !it.atEnd(); ++it)
    {
        const LuaVar& entry = it.value();
        std::string id;
        // An entry without an id is skipped before the factory runs, since it could not be stored
        // under a name.
        if (!entry.isTable() || !entry.readString("id", id))
            continue;
        auto resource = std::dynamic_pointer_cast<ResourceObject>(factory->createObjectFromLua(entry));
        if (resource)
            store(id, resource);
    }
}

bool ResourceSection::contains(const std::string& name) const
{
    return m_index.count(name) != 0;
}

ResourcePtr ResourceSection::find(const std::string& name) const
{
    const auto found = m_index.find(name);
    return found == m_index.end() ? ResourcePtr() : m_resources[found->second].second;
}

void ResourceSection::store(const std::string& name, const ResourcePtr& resource)
{
    const auto found = m_index.find(name);
    if (found != m_index.end())
    {
        // Only the pointer changes: storing a, b and then a again keeps the order a, b, with the
        // new object at index 0.
        m_resources[found->second].second = resource;
        return;
    }
    // The size is taken before the append, so it is the index the new entry gets; these two lines
    // must stay in this order.
    m_index.emplace(name, m_resources.size());
    m_resources.emplace_back(name, resource);
}

bool ResourceSection::isLoaded() const
{
    // An on-demand section counts as loaded even while nextUnloadedResource still returns
    // something.
    if (m_onDemand)
        return true;
    // store accepts a null pointer, so entries can be null; they do not hold the section back.
    for (const auto& entry : m_resources)
        if (entry.second && !entry.second->isLoaded())
            return false;
    return true;
}

int ResourceSection::totalWeight() const
{
    int weight = 0;
    for (const auto& entry : m_resources)
        if (entry.second)
            weight += entry.second->getWeight();
    return weight;
}

void ResourceSection::prepare(ResourceManagerBase* manager)
{
    for (const auto& entry : m_resources)
        if (entry.second)
            entry.second->prepare(manager);
}

// The scan starts at the front each time, so a caller moves on to the next resource only after the
// returned one has its loaded flag set.
ResourcePtr ResourceSection::nextUnloadedResource() const
{
    for (const auto& entry : m_resources)
        if (entry.second && !entry.second->isLoaded())
            return entry.second;
    return ResourcePtr();
}

} // namespace Tovan2
