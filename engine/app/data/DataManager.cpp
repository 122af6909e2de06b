/*
 * Loads the definition files in passes over all of them, because later steps depend on what
 * earlier ones gathered from every file. Plain entries go to the object factory first, then the
 * setups are gathered and applied, then the children of "properties" are handed over, and last the
 * blueprints, dialogs and scenes are collected. Objects are built later, on request, from the
 * collected blueprints. A list of the names being built stops a blueprint from nesting inside
 * itself.
 */
#include "engine/app/data/DataManager.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/SetupResolver.h"
#include "engine/core/system/LogFault.h"

#include <algorithm>

#include <memory>
#include <vector>

namespace Tovan2
{

namespace
{

const char* const kSetups = "setups";
const char* const kBlueprints = "blueprints";
const char* const kDialogs = "dialogs";
const char* const kScenes = "scenes";
const char* const kProperties = "properties";

bool isSection(const std::string& name)
{
    return name == kSetups || name == kBlueprints || name == kDialogs || name == kScenes;
}

// A copy of the child list: what the factory does with an entry must not change the walk.
std::vector<PropertyPtr> childrenOf(const PropertyNode& node)
{
    const ROVodiru<PropertyPtr>& children = node.getChildren();
    std::vector<PropertyPtr> copy;
    copy.reserve(static_cast<size_t>(children.size()));
    for (int32_t i = 0; i < children.size(); ++i)
        copy.push_back(children[i]);
    return copy;
}

// A null entry counts as a comment, so callers can use an entry that passes this test without a
// null check of their own.
bool isComment(const PropertyPtr& entry)
{
    return !entry || entry->getKind() == PropertyKindComment;
}

// Adds every child of the store's section of that name to the collection, replacing same names.
void collect(const PropertyStore& store, const char* section, PropertyNode& collection)
{
    PropertyNodePtr node = store.getNode(section);
    if (!node)
        return;
    for (int32_t i = 0; i < node->getChildren().size(); ++i)
    {
        const PropertyPtr& child = node->getChildren()[i];
        if (!isComment(child))
            collection.add(child);
    }
}

} // namespace

DataManager::DataManager(ObjectFactory* objectFactory)
    : m_blueprints("blueprints"), m_dialogs("dialogs"), m_scenes("scenes"), m_setups("setups"),
      m_objectFactory(objectFactory)
{
}

DataManager::~DataManager() = default;

void DataManager::reload()
{
    // The stores are listed in m_loaded only while load() runs, and clearing it on both sides
    // keeps that true.
    m_loaded.clear();
    load();
    m_loaded.clear();
}

void DataManager::handOver(const PropertyPtr& entry)
{
    if (m_objectFactory && !isComment(entry))
        m_objectFactory->createNode(entry);
}

void DataManager::handOverChildren(const PropertyNode& node)
{
    for (const PropertyPtr& child : childrenOf(node))
        handOver(child);
}

void DataManager::load()
{
    m_blueprints.clear();
    m_dialogs.clear();
    m_scenes.clear();

    std::vector<std::shared_ptr<PropertyStore>> stores;
    for (int32_t i = 0; i < m_files.size(); ++i)
    {
        auto store = std::make_shared<PropertyStore>(m_files[i]);
        store->setCondenseWhitespace(false);
        store->setKeepComments(m_keepComments);
        store->loadFiles();
        m_loaded.add(store);
        stores.push_back(store);
    }

    // Plain entries first: the string table must be filled before anything reads it.
    if (m_objectFactory)
    {
        for (const auto& store : stores)
        {
            for (const PropertyPtr& child : childrenOf(*store))
            {
                if (isComment(child))
                    continue;
                // Both tests are needed: an entry that is merely named "scenes" but is not a node
                // is handed over like any plain entry.
                if (child->getKind() == PropertyKindNode && isSection(child->getName()))
                    continue;
                handOver(child);
            }
        }
    }

    // Setups of every file are known before any is applied, so a definition may name a setup of a
    // later file.
    for (const auto& store : stores)
    {
        PropertyNodePtr setups = store->getNode(kSetups);
        if (!setups)
            continue;
        handOverChildren(*setups);
        collect(*store, kSetups, m_setups);
    }

    // The resolver looks names up in m_setups, which is complete by now. Applying the setups has
    // to precede the two passes below, so that the properties handed over and the definitions
    // collected already contain what their setups add.
    SetupResolver resolver([this](const std::string& name) { return getSetupNode(name); });
    for (const auto& store : stores)
        store->applySetup(resolver);

    for (const auto& store : stores)
        if (PropertyNodePtr properties = store->getNode(kProperties))
            handOverChildren(*properties);

    // Files are taken in list order and a same name replaces the earlier one, so if two files
    // define the blueprint "door", the one from the later file remains.
    for (const auto& store : stores)
    {
        collect(*store, kBlueprints, m_blueprints);
        collect(*store, kDialogs, m_dialogs);
        collect(*store, kScenes, m_scenes);
    }
}

PropertyNodePtr DataManager::getSetupNode(const std::string& name) const
{
    return m_setups.getNode(name);
}

SmartPtr<FactoryNode> DataManager::createObject(const std::string& name)
{
    if (!m_objectFactory)
        return nullptr;
    // If A contains a copy of B and B a copy of A, the list holds A and B when A is asked for
    // again, and that inner request gives null. Two copies of B side by side are fine, since the
    // name is removed after each build.
    if (std::find(m_building.begin(), m_building.end(), name) != m_building.end())
    {
        logFault("blueprint %s contains a copy of itself; the copy is left out\n", name.c_str());
        return nullptr;
    }
    m_building.push_back(name);
    SmartPtr<FactoryNode> made = m_objectFactory->createNode(m_blueprints.getNode(name));
    m_building.pop_back();
    return made;
}

PropertyNode* getChildNode(const DataManager& manager, const std::string& name)
{
    return manager.getBlueprints().getNode(name).get();
}

} // namespace Tovan2
