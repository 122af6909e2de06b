#pragma once
// A named group of resources: the unit in which the resource manager queues work. Resources are
// kept by name in the order they were first stored, which is the order the loader takes them in.
#include "engine/core/object/BaseObject.h"
#include "engine/core/resources/ResourceObject.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Tovan2
{

class LuaVar;
class ObjectFactory;
class PropertyNode;

class ResourceSection : public BaseObject
{
public:
    ResourceSection() = default;
    explicit ResourceSection(const std::string& name) : m_name(name) {}
    ~ResourceSection() override;

    // "name", "ondemand", then one resource from every child node, made by the factory from the
    // child's type keyword and stored under the child's name. Children that make no resource are
    // skipped. The factory may be null (no resources then).
    virtual void loadFromProperties(const PropertyNode& node, ObjectFactory* factory);
    // "name", "ondemand", then one resource from every table of "items", made by the factory from
    // the entry's "class" and stored under its "id".
    virtual void loadFromLua(const LuaVar& table, ObjectFactory* factory);

    bool contains(const std::string& name) const;
    // The resource of that name; empty when there is none.
    ResourcePtr find(const std::string& name) const;
    // Puts the resource under the name, replacing any resource there (which keeps its place).
    void store(const std::string& name, const ResourcePtr& resource);
    // True when on demand, or when every resource's loaded flag is set (an empty section too).
    bool isLoaded() const;
    int totalWeight() const;
    void prepare(ResourceManagerBase* manager);
    // The first resource, in order, whose loaded flag is clear; empty when there is none.
    ResourcePtr nextUnloadedResource() const;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    bool isOnDemand() const { return m_onDemand; }
    void setOnDemand(bool onDemand) { m_onDemand = onDemand; }
    // The resources in order, with their names.
    const std::vector<std::pair<std::string, ResourcePtr>>& getResources() const { return m_resources; }

private:
    std::vector<std::pair<std::string, ResourcePtr>> m_resources;
    std::unordered_map<std::string, size_t> m_index;
    std::string m_name;
    bool m_onDemand = false;
};

using ResourceSectionPtr = std::shared_ptr<ResourceSection>;

} // namespace Tovan2
