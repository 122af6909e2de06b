/*
 * Divides a sprite's area into equal cells and finds the node under a point. create allocates two
 * parallel arrays, the nodes and a compact copy of their cost and blocked values, and sizes the
 * sprite to the cells. It begins with clear, so a failed build leaves an empty grid, not the old
 * one. nodeAt turns a position into a column and a row, shifted by the offset, and cellCorner goes
 * the other way.
 */
#include "game/world/grid/Grid.h"

#include "engine/core/lua/LuaVar.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"

#include <cmath>
#include <new>

namespace
{

// The cell index of a level coordinate: trunc(position ÷ cell size + offset), toward zero; -1 for
// anything that is no cell index (NaN, or beyond the range of any grid).
int64_t cellIndexOf(float position, int32_t cellSize, int32_t offset, int32_t count)
{
    // Position 95 with cells of 40 and an offset of 2 gives 2.375 + 2, so cell 4.
    const double index = std::trunc(static_cast<double>(position) / cellSize + offset);
    // Tested in double before the cast, as converting NaN or a value out of range to an integer is
    // undefined. The negated form is what makes NaN fail.
    if (!(index >= 0.0 && index < count))
        return -1;
    return static_cast<int64_t>(index);
}

} // namespace

Grid::Grid()
{
    setLuaClass("Grid");
}

Grid::~Grid() = default;

void Grid::set(const Tovan2::LuaVar& description)
{
    Sprite::set(description);
    // The locals start from the present sizes, which serve as defaults, and are needed because
    // create clears the fields before it stores the new ones.
    int32_t width = m_gridWidth;
    int32_t height = m_gridHeight;
    int32_t cellWidth = m_cellWidth;
    int32_t cellHeight = m_cellHeight;
    description.readInt("gridWidth", width);
    description.readInt("gridHeight", height);
    description.readInt("cellWidth", cellWidth);
    description.readInt("cellHeight", cellHeight);
    const Tovan2::LuaVar offset = description["offset"];
    if (offset.toBool())
    {
        Tovan2::Point_t<int> read(m_offsetX, m_offsetY);
        offset.readPointInt(read);
        m_offsetX = read.x;
        m_offsetY = read.y;
    }
    // Runs after Sprite::set, so the size worked out from the cells replaces any size set there.
    // The offset is not touched by create or clear and must be in place on its own.
    create(width, height, cellWidth, cellHeight);
}

bool Grid::create(int32_t width, int32_t height, int32_t cellWidth, int32_t cellHeight)
{
    clear();
    if (width <= 0 || height <= 0 || cellWidth <= 0 || cellHeight <= 0)
        return false;
    // In 64 bits: 100000 x 100000 cells would overflow an int before the limit is tested.
    const int64_t cells = static_cast<int64_t>(width) * height;
    if (cells > MAX_CELLS)
    {
        Tovan2::logFault(
            "Grid '%s': %d x %d cells is more than the %lld a grid may have; the grid stays empty\n",
            Tovan2::logName(getName()).c_str(), width, height, static_cast<long long>(MAX_CELLS));
        return false;
    }
    m_nodes.reset(new (std::nothrow) GridNode[static_cast<size_t>(cells)]);
    m_walkCells.reset(new (std::nothrow) WalkCell[static_cast<size_t>(cells)]);
    // Both arrays or neither: nodeAt tests only m_nodes, so a half-built grid must not remain.
    if (!m_nodes || !m_walkCells)
    {
        m_nodes.reset();
        m_walkCells.reset();
        Tovan2::logPrintf("Grid '%s': no memory for %d x %d cells; the grid stays empty\n",
                          Tovan2::logName(getName()).c_str(), width, height);
        return false;
    }
    m_gridWidth = width;
    m_gridHeight = height;
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
        {
            // Row by row: in a grid 10 wide, column 3 of row 2 is index 23. Both arrays use the
            // same index, and each node is placed before its values are copied.
            const size_t index = static_cast<size_t>(column) + static_cast<size_t>(row) * width;
            m_nodes[index].place(this, column, row);
            m_walkCells[index] = WalkCell{m_nodes[index].getCost(), m_nodes[index].getBlocked()};
        }
    setSize(static_cast<float>(static_cast<double>(cellWidth) * width),
            static_cast<float>(static_cast<double>(cellHeight) * height));
    return true;
}

void Grid::clear()
{
    m_gridWidth = 0;
    m_gridHeight = 0;
    m_cellWidth = 0;
    m_cellHeight = 0;
    m_nodes.reset();
    m_walkCells.reset();
    // Counts every clearing, and so every create, even one that fails.
    ++m_generation;
    setSize(0.0f, 0.0f);
}

// The grid owns the node; the pointer dies with the next clear or create. Null for an empty grid
// or a point outside it.
GridNode* Grid::nodeAt(float x, float y) const
{
    if (!m_nodes)
        return nullptr;
    const int64_t column = cellIndexOf(x, m_cellWidth, m_offsetX, m_gridWidth);
    const int64_t row = cellIndexOf(y, m_cellHeight, m_offsetY, m_gridHeight);
    if (column < 0 || row < 0)
        return nullptr;
    return getNode(static_cast<int32_t>(column), static_cast<int32_t>(row));
}

// No range check, so cells outside the grid get a corner too. With cells of 40 and an offset of 2,
// column 4 starts at x = 80.
Tovan2::Point_t<float> Grid::cellCorner(int32_t column, int32_t row) const
{
    // In 64 bits: a script's offset or cell number far from the grid must not overflow.
    const int64_t x = (static_cast<int64_t>(column) - m_offsetX) * m_cellWidth;
    const int64_t y = (static_cast<int64_t>(row) - m_offsetY) * m_cellHeight;
    return Tovan2::Point_t<float>(static_cast<float>(x), static_cast<float>(y));
}

float Grid::getFloorAt(float x, float y) const
{
    const GridNode* node = nodeAt(x, y);
    // Outside the grid the floor reads as 0, the same as a node whose floor is 0.
    return node ? static_cast<float>(node->getFloor()) : 0.0f;
}
