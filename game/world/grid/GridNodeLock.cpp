/*
 * Takes and returns counted claims on grid cells. A new claim goes through claim, which raises the
 * node's count and records the grid and its generation; giveBack lowers the count again through
 * getNode, which answers only while both still match. A copy raises the count a second time, while
 * a move hands over the existing claim and leaves the count alone.
 */
#include "game/world/grid/GridNodeLock.h"

#include "engine/core/context/Services.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"

#include <utility>

namespace
{

Grid* currentLevelGrid()
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    return level && level->hasCurrentLevel() ? level->getLevelGrid() : nullptr;
}

} // namespace

GridNodeLock::GridNodeLock(int32_t kind, int32_t column, int32_t row)
    : GridNodeLock(currentLevelGrid(), kind, column, row)
{
}

GridNodeLock::GridNodeLock(Grid* grid, int32_t kind, int32_t column, int32_t row)
    : m_kind(kind), m_column(column), m_row(row)
{
    claim(grid);
}

GridNodeLock::GridNodeLock(const GridNodeLock& other)
    : m_kind(other.m_kind), m_column(other.m_column), m_row(other.m_row)
{
    if (other.m_claimed)
        claim(currentLevelGrid());
}

// Clearing the other's flag keeps its destructor from lowering a count that now belongs to this
// lock.
GridNodeLock::GridNodeLock(GridNodeLock&& other) noexcept
    : m_kind(other.m_kind), m_column(other.m_column), m_row(other.m_row), m_grid(std::move(other.m_grid)),
      m_generation(other.m_generation), m_claimed(std::exchange(other.m_claimed, false))
{
}

GridNodeLock& GridNodeLock::operator=(const GridNodeLock& other)
{
    if (this == &other)
        return *this;
    // Must come before the fields change: giveBack finds the node and the count to lower through
    // the old kind, column and row.
    giveBack();
    m_kind = other.m_kind;
    m_column = other.m_column;
    m_row = other.m_row;
    if (other.m_claimed)
        claim(currentLevelGrid());
    return *this;
}

GridNodeLock& GridNodeLock::operator=(GridNodeLock&& other) noexcept
{
    if (this == &other)
        return *this;
    giveBack();
    m_kind = other.m_kind;
    m_column = other.m_column;
    m_row = other.m_row;
    m_grid = std::move(other.m_grid);
    m_generation = other.m_generation;
    m_claimed = std::exchange(other.m_claimed, false);
    return *this;
}

GridNodeLock::~GridNodeLock()
{
    giveBack();
}

GridNode* GridNodeLock::getNode() const
{
    if (!m_claimed)
        return nullptr;
    const Grid* grid = m_grid.peek();
    // A rebuilt grid has a new node at the same column and row whose counts start at 0; lowering
    // one of those would leave it at -1.
    if (!grid || grid->getGeneration() != m_generation)
        return nullptr;
    return grid->getNode(m_column, m_row);
}

void GridNodeLock::claim(Grid* grid)
{
    GridNode* node = grid ? grid->getNode(m_column, m_row) : nullptr;
    if (!node)
        return;
    node->countLock(m_kind, +1);
    m_grid = grid;
    m_generation = grid->getGeneration();
    m_claimed = true;
}

void GridNodeLock::giveBack()
{
    if (GridNode* node = getNode())
        node->countLock(m_kind, -1);
    m_grid = nullptr;
    m_claimed = false;
}
