/*
 * Turns a list of Lua descriptions into areas kept in a map by id, and has them stamp the grid's
 * cells. An entry goes through the factory, gets its id, is checked and then enters the map; the
 * cells are stamped once the whole list is through. LevelGrid repeats that last step after making
 * a grid, so areas and grid may be made in either order. The grid is asked for anew by each
 * operation that needs it, because LevelGrid may have replaced or dropped it meanwhile.
 */
#include "game/level/LevelAreas.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "game/level/DescribedNode.h"
#include "game/level/LevelDescriptionFaults.h"
#include "game/level/LevelValueText.h"
#include "game/world/areas/Area.h"
#include "game/world/grid/Grid.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace
{

// Without a grid to hold them against, rectangles beyond this many pixels from the origin are
// taken for typing errors: no ward is that large.
constexpr float kLargestCoordinate = 1.0e6f;

// Needed besides the range tests: NaN compares false with every limit, so a NaN coordinate would
// pass the size limit unreported.
bool isFinite(const Tovan2::Rectangle_t<float>& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

} // namespace

LevelAreas::LevelAreas(GridQuery grid, LevelDescriptionFaults& faults)
    : m_grid(std::move(grid)), m_faults(faults)
{
}

LevelAreas::~LevelAreas() = default;

void LevelAreas::clearAreas()
{
    if (Grid* grid = m_grid())
    {
        // All cells are reset, not just those under an area: LevelGrid also gives area 0 to 'O'
        // cells that have none, and those marks go too.
        for (int32_t i = 0; i < grid->getCount(); ++i)
            grid->nodeByIndex(i).setAreaId(-1);
    }
    for (auto& entry : m_areas)
    {
        if (entry.second)
            entry.second->setObsolete(true);
    }
    m_areas.clear();
}

void LevelAreas::createAreas(const Tovan2::LuaVar& list)
{
    for (Tovan2::LuaTableIterator entry(list); !entry.atEnd(); ++entry)
        createArea(entry.value());
    linkAreasToGrid();
}

void LevelAreas::linkAreasToGrid()
{
    Grid* grid = m_grid();
    if (!grid)
        return;
    for (auto& entry : m_areas)
    {
        if (entry.second)
            entry.second->markGrid(*grid);
    }
}

Area* LevelAreas::createArea(const Tovan2::LuaVar& description)
{
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = createFromDescription(description);
    // The cast gives null both when the factory made nothing and when it made another class.
    Tovan2::SmartPtr<Area> area(dynamic_cast<Area*>(made.get()));
    if (!area)
    {
        Tovan2::logFault("Level: an area description makes no Area; the entry is skipped\n");
        return nullptr;
    }
    // Areas are kept by id; the description gives it.
    int id = 0;
    if (description.readInt("id", id))
        area->setId(id);
    // Checked after the id is set, so that the faults name the id the area is kept under. The
    // check only reports; the area is kept either way.
    checkArea(description, *area);
    m_areas[area->getId()] = area;
    return area.get();
}

Area* LevelAreas::getAreaById(int id) const
{
    auto found = m_areas.find(id);
    return found == m_areas.end() ? nullptr : found->second.get();
}

Area* LevelAreas::getAreaByIndex(int n) const
{
    if (n < 0 || n >= getAreaCount())
        return nullptr;
    auto entry = m_areas.begin();
    // Walks the map from its lowest id: with the ids 2, 5 and 9, index 1 gives area 5.
    std::advance(entry, n);
    return entry->second.get();
}

Area* LevelAreas::findAreaByName(const std::string& name) const
{
    for (const auto& entry : m_areas)
    {
        // When areas share a name, the one with the lowest id is found.
        if (entry.second && entry.second->getName() == name)
            return entry.second.get();
    }
    return nullptr;
}

void LevelAreas::checkArea(const Tovan2::LuaVar& description, const Area& area)
{
    const Tovan2::LuaVar id = description["id"];
    if (!id.isNumber())
        m_faults.report("the area \"%s\": its \"id\" is %s, no number: it counts as the area %d",
                        area.getName().c_str(), luaValueText(id).c_str(), area.getId());
    const Grid* grid = m_grid();
    // A grid without cells counts as none, so the rectangles are then held to the plain size
    // limit.
    const bool onGrid = grid && grid->getCount() > 0;
    const auto& rectangles = area.getRectangles();
    for (int32_t i = 0; i < rectangles.size(); ++i)
    {
        const Tovan2::Rectangle_t<float>& rect = rectangles[i];
        // A negative size is allowed and turned round: x 10 with width -4 spans 6 to 10.
        const float minX = std::min(rect.x, rect.x + rect.width);
        const float maxX = std::max(rect.x, rect.x + rect.width);
        const float minY = std::min(rect.y, rect.y + rect.height);
        const float maxY = std::max(rect.y, rect.y + rect.height);
        const char* problem = nullptr;
        // The first problem found is the one reported. The far corner is probed one pixel inside,
        // since the end is exclusive: x 0 with width 64 probes 0 and 63. The outer max keeps a
        // rectangle thinner than a pixel from being probed before its own start.
        if (!isFinite(rect))
            problem = "is not finite";
        else if (onGrid && (!grid->nodeAt(minX, minY) ||
                            !grid->nodeAt(std::max(minX, maxX - 1.0f), std::max(minY, maxY - 1.0f))))
            problem = "reaches beyond the walk grid";
        else if (!onGrid && (std::fabs(minX) > kLargestCoordinate || std::fabs(maxX) > kLargestCoordinate ||
                             std::fabs(minY) > kLargestCoordinate || std::fabs(maxY) > kLargestCoordinate))
            problem = "is larger than any ward";
        if (problem)
            m_faults.report("the area %d (\"%s\"): its \"areas\" rectangle %d {%g, %g, %g, %g} %s",
                            area.getId(), area.getName().c_str(), i + 1, static_cast<double>(rect.x),
                            static_cast<double>(rect.y), static_cast<double>(rect.width),
                            static_cast<double>(rect.height), problem);
    }
}
