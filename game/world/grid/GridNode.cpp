/*
 * Counts locks per cell, mirrors the blocking ones into the grid's walk cells, and hands the node
 * to Lua.
 */
#include "game/world/grid/GridNode.h"

#include "engine/core/lua/LuaState.h"
#include "game/world/grid/Grid.h"

GridNode::GridNode() = default;

GridNode::~GridNode()
{
    // Scripts that kept the node's name find nothing from now on.
    detachFromLua();
}

void GridNode::place(Grid* grid, int32_t column, int32_t row)
{
    m_grid = grid;
    m_column = column;
    m_row = row;
}

void GridNode::countLock(int32_t kind, int32_t change)
{
    if (kind != 0)
    {
        m_reserved += change;
        return;
    }
    // Both copies of the count must change together, since a search reads the walk cell instead of
    // the node. The index is row-major: in a grid 10 wide, column 3 of row 2 is 23.
    m_blocked += change;
    if (m_grid)
        m_grid->m_walkCells[static_cast<size_t>(m_column) + static_cast<size_t>(m_row) * m_grid->m_gridWidth]
            .blocked = m_blocked;
}

void GridNode::pushToLua(Tovan2::LuaState& host)
{
    if (!host.getInterpreter())
        return;
    Tovan2::LuaVar table = makeLuaTable(&host);
    const Tovan2::LuaVar nodeClass = host.getClass("GridNode");
    if (nodeClass.isTable())
        table.setMetatable(nodeClass);
    table.push();
}
