#include "game/level/LevelGrid.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "game/level/DescribedNode.h"
#include "game/level/Layer.h"
#include "game/level/LevelAreas.h"
#include "game/level/LevelDescriptionFaults.h"
#include "game/level/LevelLayers.h"
#include "game/level/LevelValueText.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"
#include "game/world/path/Path.h"
#include "game/world/target/Target.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The texts of the "cells" list, in order; other entries are no rows.
std::vector<std::string> readRows(const Tovan2::LuaVar& cells)
{
    std::vector<std::string> rows;
    const int count = cells.length();
    for (int i = 1; i <= count; ++i)
    {
        const Tovan2::LuaVar row = cells.getAt(i);
        if (row.isString())
            rows.push_back(row.toString());
    }
    return rows;
}

// A missing size, or a number below what the rows need, becomes what they need; anything else stays.
void widenTo(Tovan2::LuaVar& description, const char* key, int needed)
{
    const Tovan2::LuaVar value = description[key];
    if (value.isNil() || (value.isNumber() && value.toNumber() < needed))
        description[key] = needed;
}

constexpr const char* kGridSizeKeys[] = {"gridWidth", "gridHeight", "cellWidth", "cellHeight"};

// Every entry of "cells" must be a text of the grid's width: a shorter row leaves its last cells
// open, a longer one widens the grid past the others, and an entry of another kind is skipped,
// which moves every row below it up by one.
void checkRows(const Grid& grid, const Tovan2::LuaVar& cells, LevelDescriptionFaults& faults)
{
    if (grid.getCount() <= 0)
        return;
    const int32_t width = grid.getGridWidth();
    const int count = cells.length();
    int bad = 0;
    int first = 0;
    std::string what;
    for (int i = 1; i <= count; ++i)
    {
        const Tovan2::LuaVar row = cells.getAt(i);
        if (row.isString() && row.toString().size() == static_cast<size_t>(width))
            continue;
        if (bad++ == 0)
        {
            first = i;
            what = row.isString() ? "a text of " + std::to_string(row.toString().size()) + " cells"
                                  : luaValueText(row);
        }
    }
    if (bad > 0)
        faults.report("the grid's \"cells\" row %d is %s, no text of the grid's width %d (%d of %d rows "
                      "differ): the ward's walls are not where the rows draw them",
                      first, what.c_str(), width, bad, count);
}

} // namespace

LevelGrid::LevelGrid(const LevelLayers& layers, LevelAreas& areas, LevelDescriptionFaults& faults)
    : m_layers(layers), m_areas(areas), m_faults(faults)
{
}

LevelGrid::~LevelGrid() = default;

Grid* LevelGrid::createGrid(const Tovan2::LuaVar& description)
{
    destroyGrid();
    // Menu scenes are levels with no grid by design: nothing to make, nothing to say.
    if (description.isNil())
        return nullptr;
    // The same table: the widened sizes are what the grid reads, and what scripts see afterwards.
    Tovan2::LuaVar table = description;
    const Tovan2::LuaVar cells = description.isTable() ? description["cells"] : Tovan2::LuaVar();
    std::vector<std::string> rows;
    if (cells.isTable())
    {
        rows = readRows(cells);
        size_t longest = 0;
        for (const std::string& row : rows)
            longest = std::max(longest, row.size());
        widenTo(table, "gridWidth", static_cast<int>(std::min<size_t>(longest, INT32_MAX)));
        widenTo(table, "gridHeight", static_cast<int>(rows.size()));
    }

    Tovan2::SmartPtr<Tovan2::FactoryNode> made = createFromDescription(description);
    m_grid = dynamic_cast<Grid*>(made.get());
    if (!m_grid)
    {
        Tovan2::logFault("Level: the grid description makes no Grid; the level has no grid\n");
        return nullptr;
    }
    checkGrid(description);
    if (cells.isTable())
        checkRows(*m_grid, cells, m_faults);
    attachGrid();
    m_areas.linkAreasToGrid();

    const int32_t height = std::min<int32_t>(m_grid->getGridHeight(), static_cast<int32_t>(rows.size()));
    for (int32_t row = 0; row < height; ++row)
    {
        const std::string& text = rows[static_cast<size_t>(row)];
        const int32_t width =
            static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(m_grid->getGridWidth()), text.size()));
        for (int32_t column = 0; column < width; ++column)
        {
            const char cell = text[static_cast<size_t>(column)];
            if (cell == '#' || cell == 'X')
            {
                m_gridLocks.emplace_back(m_grid.get(), GridNodeLock::BLOCKING, column, row);
            }
            else if (cell == 'O')
            {
                GridNode* node = m_grid->getNode(column, row);
                if (node->getAreaId() < 0)
                    node->setAreaId(0);
            }
        }
    }
    return m_grid.get();
}

void LevelGrid::destroyGrid()
{
    // The locks count on this grid only; they would count on nothing once it is gone.
    m_gridLocks.clear();
    if (!m_grid)
        return;
    m_grid->setObsolete(true);
    m_grid = nullptr;
}

void LevelGrid::attachGrid()
{
    if (m_grid && m_layers.getGridLayer())
        m_layers.getGridLayer()->addChild(m_grid.get());
}

bool LevelGrid::canWalkFromTo(const Target& from, const Target& to)
{
    // A target that names nothing has the origin as its position; no walk starts or ends there.
    if (!from.isValid() || !to.isValid())
        return false;
    // The walks' finder: its kept records give the answer a fresh one would.
    Path path;
    return Path::calculate(path, m_pathFinder, Tovan2::findService<iLevelServices>(),
                           Target::atPoint(from.getPosition()), Target::atPoint(to.getPosition()));
}

void LevelGrid::checkGrid(const Tovan2::LuaVar& description)
{
    if (!m_grid || m_grid->getCount() > 0)
        return;
    bool named = false;
    for (const char* key : kGridSizeKeys)
    {
        const Tovan2::LuaVar value = description[key];
        if (!value.isNil() && !(value.isNumber() && value.toNumber() >= 1.0))
        {
            m_faults.report("the grid's \"%s\" is %s, no size of at least 1: the grid has no cells", key,
                            luaValueText(value).c_str());
            named = true;
        }
    }
    if (!named)
        m_faults.report(
            "the grid has no cells (\"gridWidth\" %s, \"gridHeight\" %s, \"cellWidth\" %s, "
            "\"cellHeight\" %s)",
            luaValueText(description["gridWidth"]).c_str(), luaValueText(description["gridHeight"]).c_str(),
            luaValueText(description["cellWidth"]).c_str(), luaValueText(description["cellHeight"]).c_str());
}
