// The walk grid's cells an object holds: blocking locks on the cells it obstructs, which follow it
// as it moves, and the one cell it may reserve.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaVar.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"
#include "game/world/objects/Object.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

Grid* currentGrid()
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    return level && level->hasCurrentLevel() ? level->getLevelGrid() : nullptr;
}

// The grid cell of a level position: trunc(position ÷ cell size + offset) on each axis, in 64 bits.
// False for a grid without cells and for positions that give no cell index at all (not a number,
// or far beyond any grid), so that offsets from it are never added to a meaningless cell.
bool gridCellOf(const Grid& grid, float x, float y, int64_t& column, int64_t& row)
{
    if (grid.getCellWidth() <= 0 || grid.getCellHeight() <= 0)
        return false;
    constexpr double kFar = 1e12;
    const double c = std::trunc(static_cast<double>(x) / grid.getCellWidth() + grid.getOffsetX());
    const double r = std::trunc(static_cast<double>(y) / grid.getCellHeight() + grid.getOffsetY());
    if (!(std::fabs(c) < kFar && std::fabs(r) < kFar))
        return false;
    column = static_cast<int64_t>(c);
    row = static_cast<int64_t>(r);
    return true;
}

} // namespace

// The description's copy into the table ran the "obstructs" setter already; reading the list again
// replaces it rather than adding every offset twice.
void Object::readObstructs(const Tovan2::LuaVar& description)
{
    const Tovan2::LuaVar obstructs = description["obstructs"];
    if (!obstructs.isTable())
        return;
    std::vector<Tovan2::Point_t<int>> offsets;
    const int count = obstructs.length();
    for (int i = 1; i <= count; ++i)
    {
        const Tovan2::LuaVar element = obstructs.getAt(i);
        Tovan2::Point_t<int> offset(0, 0);
        if (element.isTable())
            offsets.push_back(element.readPointInt(offset));
    }
    setObstructs(offsets);
}

void Object::setObstructs(const std::vector<Tovan2::Point_t<int>>& offsets)
{
    m_obstructs = offsets;
    updateGridLocks();
}

void Object::updateGridLocks()
{
    m_locks.clear();
    if (m_obstructs.empty())
        return;
    Grid* grid = currentGrid();
    int64_t column0 = 0;
    int64_t row0 = 0;
    if (!grid || !gridCellOf(*grid, getWorldX(), getWorldY(), column0, row0))
        return;
    m_locks.reserve(m_obstructs.size());
    for (const Tovan2::Point_t<int>& offset : m_obstructs)
    {
        const int64_t column = column0 + offset.x;
        const int64_t row = row0 + offset.y;
        if (column < 0 || row < 0 || column >= grid->getGridWidth() || row >= grid->getGridHeight())
            continue;
        m_locks.emplace_back(grid, GridNodeLock::BLOCKING, static_cast<int32_t>(column),
                             static_cast<int32_t>(row));
    }
}

GridNode* Object::getGridNode()
{
    Grid* grid = currentGrid();
    return grid ? grid->nodeAt(getWorldX(), getWorldY()) : nullptr;
}

void Object::setPositionLock(const Target& target)
{
    GridNode* node = target.getGridNode();
    // Made before the old one goes: a lock on the same cell never lets the count touch 0.
    std::shared_ptr<GridNodeLock> lock =
        node ? std::make_shared<GridNodeLock>(GridNodeLock::RESERVING, node->getColumn(), node->getRow())
             : nullptr;
    m_positionLock = std::move(lock);
}
