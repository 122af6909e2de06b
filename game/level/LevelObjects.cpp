// What lives in a level: its areas by id, and the world objects, which are the game layer's
// children (their order is their draw order), built from descriptions and found by name.
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/scene/tree/GameTree.h"
#include "game/level/Level.h"
#include "game/progress/PlayerQueries.h"
#include "game/world/areas/Area.h"
#include "game/world/characters/Character.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"

namespace
{

Tovan2::SmartPtr<Tovan2::FactoryNode> createNode(const Tovan2::LuaVar& description)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    if (!factory || !description.isTable())
        return nullptr;
    return factory->createFromLua(description);
}

// A table whose "class" is a text: one buildable description.
bool isClassDescription(const Tovan2::LuaVar& value)
{
    return value.isTable() && Tovan2::LuaVar(value["class"]).isString();
}

// Depth first below the node: the first descendant of the name that the test accepts; obsolete
// nodes are skipped with their subtrees, hidden ones searched.
template <class T> T* findByName(Tovan2::GameNode* parent, const std::string& name)
{
    if (!parent)
        return nullptr;
    for (Tovan2::GameNode* child = parent->firstChild(); child; child = child->getSibling())
    {
        if (child->isObsolete())
            continue;
        if (child->getName() == name)
        {
            if (T* found = dynamic_cast<T*>(child))
                return found;
        }
        if (T* below = findByName<T>(child, name))
            return below;
    }
    return nullptr;
}

} // namespace

void Level::clearAreas()
{
    if (m_grid)
    {
        for (int32_t i = 0; i < m_grid->getCount(); ++i)
            m_grid->nodeByIndex(i).setAreaId(-1);
    }
    for (auto& entry : m_areas)
    {
        if (entry.second)
            entry.second->setObsolete(true);
    }
    m_areas.clear();
}

void Level::createAreas(const Tovan2::LuaVar& list)
{
    for (Tovan2::LuaTableIterator entry(list); !entry.atEnd(); ++entry)
        createArea(entry.value());
    linkAreasToGrid();
}

void Level::linkAreasToGrid()
{
    if (!m_grid)
        return;
    for (auto& entry : m_areas)
    {
        if (entry.second)
            entry.second->markGrid(*m_grid);
    }
}

Area* Level::createArea(const Tovan2::LuaVar& description)
{
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = createNode(description);
    Tovan2::SmartPtr<Area> area(dynamic_cast<Area*>(made.get()));
    if (!area)
    {
        Tovan2::logPrintf("Level: an area description makes no Area; the entry is skipped\n");
        return nullptr;
    }
    // The level keys areas by id; the description gives it.
    int id = 0;
    if (description.readInt("id", id))
        area->setId(id);
    checkArea(description, *area);
    m_areas[area->getId()] = area;
    return area.get();
}

Area* Level::getAreaById(int id) const
{
    auto found = m_areas.find(id);
    return found == m_areas.end() ? nullptr : found->second.get();
}

Area* Level::getAreaByIndex(int n) const
{
    if (n < 0 || n >= getAreaCount())
        return nullptr;
    auto entry = m_areas.begin();
    std::advance(entry, n);
    return entry->second.get();
}

Area* Level::findAreaByName(const std::string& name) const
{
    for (const auto& entry : m_areas)
    {
        if (entry.second && entry.second->getName() == name)
            return entry.second.get();
    }
    return nullptr;
}

bool Level::describesLevel(const Tovan2::LuaVar& description)
{
    std::string className;
    if (!description.isTable() || !description.readString("class", className))
        return false;
    if (className == "Level")
        return true;
    Tovan2::LuaState* host = description.getHost();
    if (!host)
        return false;
    // The class and its bases as the script's class system links them; raw reads, so that no
    // metamethod of a class table answers for it.
    const Tovan2::LuaVar rawget = host->getGlobal("rawget");
    Tovan2::LuaVar classTable = host->getGlobal("getClass").call(className);
    constexpr int kMaxBases = 64;
    for (int depth = 0; depth < kMaxBases && classTable.isTable(); ++depth)
    {
        const Tovan2::LuaVar name = rawget.call(classTable, "classname");
        if (name.isString() && name.toString() == "Level")
            return true;
        classTable = rawget.call(classTable, "__base");
    }
    return false;
}

bool Level::pickObjectDescription(const Tovan2::LuaVar& description, Tovan2::LuaVar& chosen,
                                  std::string& name)
{
    chosen = description;
    if (!description.readString("name", name))
        return true;
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    const bool hasPlayer = player && player->hasCurrentPlayer();
    // An object whose upgrade starts at level 0 exists only once the player bought level 1.
    if (m_upgrades.hasUpgrade(name) && (!hasPlayer || m_upgrades.boughtUpgradeLevel(name) < 1))
        return false;
    const int bought = hasPlayer ? m_upgrades.boughtUpgradeLevel(name) : 1;
    // A list of descriptions, one per upgrade level.
    if (isClassDescription(description.getAt(1)) && !isClassDescription(description.getAt(bought)))
        return false;
    Tovan2::LuaVar perLevel = description.getAt(bought);
    if (!isClassDescription(perLevel))
        return true;
    int levelId = 0;
    bool createItem = true;
    perLevel.readInt("levelId", levelId);
    perLevel.readBool("createItem", createItem);
    if (!createItem || (levelId != 0 && levelId != m_levelId))
        return false;
    chosen = perLevel;
    return true;
}

SpriteExt* Level::add(const Tovan2::LuaVar& description)
{
    Tovan2::LuaVar chosen;
    std::string name;
    if (!description.isTable() || !pickObjectDescription(description, chosen, name))
        return nullptr;
    if (!m_layers.getGameLayer())
    {
        Tovan2::logPrintf("Level: no game layer to add an object to; nothing is added\n");
        return nullptr;
    }
    if (describesLevel(chosen))
    {
        std::string className;
        chosen.readString("class", className);
        Tovan2::logPrintf("Level: the object \"%s\" of class %s is a level; a level holds no level, so it "
                          "is not added\n",
                          name.c_str(), className.c_str());
        return nullptr;
    }
    Tovan2::SmartPtr<SpriteExt> sprite;
    {
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = createNode(chosen);
        sprite = dynamic_cast<SpriteExt*>(made.get());
    }
    if (!sprite)
    {
        Tovan2::logPrintf("Level: an object description makes no world sprite; nothing is added\n");
        return nullptr;
    }
    if (chosen != description)
        sprite->setName(name);
    if (auto* object = dynamic_cast<Object*>(sprite.get()))
    {
        object->callLuaCallback("onCreate");
        addToGameLayer(object);
        object->callLuaCallback("onLink");
    }
    else
    {
        addToGameLayer(sprite.get());
    }
    // Nothing took the node (no game layer): it goes with this reference.
    if (sprite->refCount() <= 1)
        return nullptr;
    return sprite.get();
}

void Level::addObjects(const Tovan2::LuaVar& list)
{
    for (Tovan2::LuaTableIterator entry(list); !entry.atEnd(); ++entry)
        add(entry.value());
}

Tovan2::GameNode* Level::addToGameLayer(Tovan2::GameNode* node)
{
    if (m_layers.getGameLayer() && node)
        m_layers.getGameLayer()->addChild(node);
    else if (node)
        Tovan2::logPrintf("Level: there is no game layer for \"%s\"\n", node->getName().c_str());
    return node;
}

Tovan2::LuaVar Level::getCurrentObjectNamesByType(const std::string& type)
{
    Tovan2::LuaVar names = Tovan2::LuaVar::newTable(getLuaTable().getHost());
    if (!m_layers.getGameLayer())
        return names;
    Tovan2::LuaVar wanted(getLuaTable().getHost(), type);
    int next = 1;
    for (Tovan2::GameNode* child = m_layers.getGameLayer()->firstChild(); child; child = child->getSibling())
    {
        Tovan2::LuaVar classname = child->getLuaTable()["classname"];
        if (classname == wanted)
            names[next++] = child->getName();
    }
    return names;
}

SpriteExt* Level::findSpriteExt(const std::string& name) const
{
    return findByName<SpriteExt>(m_layers.getGameLayer(), name);
}

Object* Level::findObject(const std::string& name) const
{
    return findByName<Object>(m_layers.getGameLayer(), name);
}

Station* Level::findStation(const std::string& name) const
{
    return findByName<Station>(m_layers.getGameLayer(), name);
}

Character* Level::findCharacter(const std::string& name) const
{
    return findByName<Character>(m_layers.getGameLayer(), name);
}

Desk* Level::findDesk(const std::string& name) const
{
    return findByName<Desk>(m_layers.getGameLayer(), name);
}

Tovan2::LuaVar Level::getCharacters()
{
    Tovan2::LuaVar characters = Tovan2::LuaVar::newTable(getLuaTable().getHost());
    if (!m_layers.getGameLayer())
        return characters;
    int next = 1;
    for (Tovan2::GameNode* child = m_layers.getGameLayer()->firstChild(); child; child = child->getSibling())
    {
        if (!child->isObsolete() && dynamic_cast<Character*>(child))
            characters[next++] = child->getLuaTable();
    }
    return characters;
}

Station* Level::findStationForTreatment(const std::string& treatment) const
{
    if (!m_layers.getGameLayer())
        return nullptr;
    // A station on its way out takes no more patients, whatever it offered.
    Tovan2::GameNode* found = Tovan2::GameTree::findDescendant(
        [&treatment](Tovan2::GameNode* node)
        {
            auto* station = dynamic_cast<Station*>(node);
            return station && !station->isObsolete() && station->offersTreatment(treatment);
        },
        m_layers.getGameLayer());
    return dynamic_cast<Station*>(found);
}

int Level::collectStationsForTreatment(const std::string& treatment, std::vector<Station*>& stations) const
{
    if (m_layers.getGameLayer())
    {
        for (Tovan2::GameNode* child = m_layers.getGameLayer()->firstChild(); child;
             child = child->getSibling())
        {
            auto* station = dynamic_cast<Station*>(child);
            if (station && !station->isObsolete() && station->offersTreatment(treatment))
                stations.push_back(station);
        }
    }
    return static_cast<int>(stations.size());
}
