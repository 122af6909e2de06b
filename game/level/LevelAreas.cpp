// The level's areas: kept by id, made from descriptions, and stamped into the walk grid's cells.
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "game/level/Level.h"
#include "game/world/areas/Area.h"

#include <iterator>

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
