#pragma once
// A library's registrable classes as a list of names and factory makers, so that the library can
// register all of them itself, or hand out one factory by name to a caller that keeps its own
// order of registration.
#include "engine/core/object/Factory.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{

class ObjectFactory;

class FactoryList
{
public:
    using NodeMaker = std::shared_ptr<Factory> (*)();
    using ObjectMaker = std::shared_ptr<SharedFactory> (*)();

    struct NodeEntry
    {
        const char* name;
        NodeMaker make;
    };
    struct ObjectEntry
    {
        const char* name;
        ObjectMaker make;
    };

    FactoryList(std::initializer_list<NodeEntry> nodes, std::initializer_list<ObjectEntry> objects)
        : m_nodes(nodes), m_objects(objects)
    {
    }

    // A fresh factory for the name; null when the list has no node class of that name.
    std::shared_ptr<Factory> makeNodeFactory(const std::string& name) const;
    // The same for the classes of the shared-object map.
    std::shared_ptr<SharedFactory> makeObjectFactory(const std::string& name) const;

    // Adds every entry, the nodes first, each in the listed order.
    void registerAll(ObjectFactory& factory) const;

private:
    std::vector<NodeEntry> m_nodes;
    std::vector<ObjectEntry> m_objects;
};

} // namespace Tovan2
