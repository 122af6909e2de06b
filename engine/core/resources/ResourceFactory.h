/*
 * Turns a Lua description or a property node into a resource or a section, behind the single
 * SharedFactory interface. Each entry first makes an empty object and then lets that object read
 * its own settings, so the entry knows none of the fields of the kind. A resource entry gets its
 * object from a stored callable, while a section entry makes the section itself and hands its
 * object factory on with the settings.
 */
#pragma once
// Object-factory entries of the resource kinds and of sections: each registers the kind's Lua class
// and makes objects from property nodes and Lua descriptions.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/resources/ResourceSection.h"

#include <functional>
#include <memory>
#include <string>

namespace Tovan2
{

template <class T> class ResourceFactory : public SharedFactory
{
public:
    ResourceFactory(std::string luaClassName, std::function<std::shared_ptr<T>()> make)
        : m_luaClassName(std::move(luaClassName)), m_make(std::move(make))
    {
    }
    void registerLuaClass(LuaState& host) override
    {
        ResourceObject::registerKindLuaClass(host, m_luaClassName);
    }
    std::shared_ptr<BaseObject> createFromLua(const LuaVar& description) override
    {
        // The maker may return null; nothing is read then and the caller gets the null.
        std::shared_ptr<T> resource = m_make();
        if (resource)
            resource->loadFromLua(description);
        return resource;
    }
    std::shared_ptr<BaseObject> createFromProperties(const std::shared_ptr<AbstractProperty>& node) override
    {
        // A null node and a node of another type both give a null pointer here, and the resource
        // is then returned as made, with nothing read into it.
        const auto* properties = dynamic_cast<const PropertyNode*>(node.get());
        std::shared_ptr<T> resource = m_make();
        if (resource && properties)
            resource->loadFromProperties(*properties);
        return resource;
    }

private:
    std::string m_luaClassName;
    std::function<std::shared_ptr<T>()> m_make;
};

template <class T> std::shared_ptr<SharedFactory> makeResourceFactory(const std::string& luaClassName)
{
    // Only for kinds that can be made without arguments; a kind that needs some takes a
    // ResourceFactory with a maker that captures them.
    return std::make_shared<ResourceFactory<T>>(luaClassName, [] { return std::make_shared<T>(); });
}

// Sections make their resources through the object factory they were registered with.
class ResourceSectionFactory : public SharedFactory
{
public:
    explicit ResourceSectionFactory(ObjectFactory* objects) : m_objects(objects) {}
    void registerLuaClass(LuaState& /*host*/) override {}
    std::shared_ptr<BaseObject> createFromLua(const LuaVar& description) override
    {
        auto section = std::make_shared<ResourceSection>();
        section->loadFromLua(description, m_objects);
        return section;
    }
    std::shared_ptr<BaseObject> createFromProperties(const std::shared_ptr<AbstractProperty>& node) override
    {
        auto section = std::make_shared<ResourceSection>();
        // A node that is not a PropertyNode still yields a section, just one that has read
        // nothing, so the result is never null.
        if (const auto* properties = dynamic_cast<const PropertyNode*>(node.get()))
            section->loadFromProperties(*properties, m_objects);
        return section;
    }

private:
    ObjectFactory* m_objects; // not owned; the object factory owns this entry
};

} // namespace Tovan2
