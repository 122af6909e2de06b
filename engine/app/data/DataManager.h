#pragma once
// The definitions of the game's objects, read from the definition files the manifest lists, sorted
// into four collections looked up by name: setups (shared property sets that other definitions pull
// in with "setup"), blueprints (objects created on demand), dialogs and scenes (read by the scene
// manager). Every other entry of those files is handed to the object factory once while loading,
// which is how the string table receives its content. Main thread only.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyVector.h"

#include <string>
#include <vector>

namespace Tovan2
{

class ObjectFactory;

class DataManager
{
public:
    // The factory may be null: the files are then sorted, but no entry is handed over.
    explicit DataManager(ObjectFactory* objectFactory);
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;
    virtual ~DataManager();

    // Reads every definition file again, in list order. Blueprints, dialogs and scenes are replaced
    // wholesale; setups of an earlier load stay unless a file replaces them by name. A file that
    // fails to load is reported by its store and contributes what it could read; the load goes on.
    virtual void reload();

    // Appends a definition file; the next reload reads it.
    void addFile(const std::string& path) { m_files.pushBack(path); }
    const ROVodiru<std::string>& getFiles() const { return m_files; }

    // The setup of that name; null when there is none or the entry is not a node.
    PropertyNodePtr getSetupNode(const std::string& name) const;
    // A new object built from the blueprint of that name by the object factory; when there is no
    // such blueprint the factory is given no description (and so makes nothing). Null without a
    // factory. The manager keeps no record of what it creates. A blueprint that comes back to
    // itself through "Blueprint" entries is reported and that inner copy is left out.
    SmartPtr<FactoryNode> createObject(const std::string& name);

    // The collections, read directly by the scene manager and the scenes.
    const PropertyNode& getBlueprints() const { return m_blueprints; }
    const PropertyNode& getDialogs() const { return m_dialogs; }
    const PropertyNode& getScenes() const { return m_scenes; }
    const PropertyNode& getSetups() const { return m_setups; }
    // The stores of the load in progress; empty outside reload.
    const PropertyVector& getLoaded() const { return m_loaded; }

    bool isKeepComments() const { return m_keepComments; }
    ObjectFactory* getObjectFactory() const { return m_objectFactory; }

private:
    // Gives the entry to the factory's node creation and drops whatever comes back.
    void handOver(const PropertyPtr& entry);
    // Hands every non-comment child of the node over.
    void handOverChildren(const PropertyNode& node);
    void load();

    ROVodiru<std::string> m_files;
    PropertyNode m_blueprints;
    PropertyNode m_dialogs;
    PropertyNode m_scenes;
    PropertyNode m_setups;
    PropertyVector m_loaded;
    bool m_keepComments = false;
    // The blueprints being built, innermost last.
    std::vector<std::string> m_building;
    ObjectFactory* m_objectFactory; // not owned
};

// The blueprint node of that name, kept alive by the data manager's collection; null when there is
// none or the entry is not a node.
PropertyNode* getChildNode(const DataManager& manager, const std::string& name);

} // namespace Tovan2
