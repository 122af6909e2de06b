/*
 * Finds factory makers by name in two separate lists and calls one only when a factory is wanted.
 */
#include "engine/core/object/FactoryList.h"

#include "engine/core/object/ObjectFactory.h"

namespace Tovan2
{

// The scan stops at the first match, so a later entry of the same name is not reached, while
// registerAll adds both and the later replaces the earlier.
std::shared_ptr<Factory> FactoryList::makeNodeFactory(const std::string& name) const
{
    for (const NodeEntry& entry : m_nodes)
        if (name == entry.name)
            return entry.make();
    return nullptr;
}

std::shared_ptr<SharedFactory> FactoryList::makeObjectFactory(const std::string& name) const
{
    for (const ObjectEntry& entry : m_objects)
        if (name == entry.name)
            return entry.make();
    return nullptr;
}

void FactoryList::registerAll(ObjectFactory& factory) const
{
    for (const NodeEntry& entry : m_nodes)
        factory.addFactory(entry.name, entry.make());
    for (const ObjectEntry& entry : m_objects)
        factory.addSharedFactory(entry.name, entry.make());
}

} // namespace Tovan2
