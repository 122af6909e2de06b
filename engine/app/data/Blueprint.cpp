/*
 * Turns a definition entry into an object by asking the data manager, fetched anew on each call,
 * to build the blueprint of the entry's name.
 */
#include "engine/app/data/Blueprint.h"

#include "engine/app/data/DataManager.h"
#include "engine/core/property/AbstractProperty.h"

namespace Tovan2
{

void Blueprint::_Factory::registerLuaClass(LuaState& /*host*/) {}

FactoryNode* Blueprint::_Factory::createFromLua(const LuaVar& /*description*/)
{
    return nullptr;
}

FactoryNode* Blueprint::_Factory::createFromProperties(const std::shared_ptr<AbstractProperty>& entry)
{
    DataManager* manager = m_dataManager ? m_dataManager() : nullptr;
    if (!entry || !manager)
        return nullptr;
    SmartPtr<FactoryNode> made = manager->createObject(entry->getName());
    FactoryNode* node = made.get();
    if (!node)
        return nullptr;
    // The caller takes the first reference, as with any factory's new node.
    node->addRef();
    // The reference added above keeps the node alive while the smart pointer lets go.
    // releaseKeepAlive() then gives that reference up without destroying the node.
    made = nullptr;
    node->releaseKeepAlive();
    return node;
}

std::shared_ptr<Factory> Blueprint::createFactory(_Factory::DataManagerSource dataManager)
{
    return std::make_shared<_Factory>(std::move(dataManager));
}

} // namespace Tovan2
