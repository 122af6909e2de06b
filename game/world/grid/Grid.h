#pragma once
// The walkable floor plan of a ward level: a rectangle of equal cells laid over the level's
// coordinates, one GridNode per cell, stored row by row. The offset names the cell whose top-left
// corner is the level origin. As a sprite its size is the area the cells cover; it draws nothing
// of its own.
//
// Every rebuild (create, clear) gives the grid a new generation: locks taken before it know their
// cells are gone, even when a new node lands at a freed address.
#include "engine/core/geometry/Point.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/world/grid/GridNode.h"

#include <cstdint>
#include <memory>

namespace Tovan2
{
class Factory;
class LuaState;
} // namespace Tovan2

class Grid : public Tovan2::Sprite
{
public:
    // More cells than this are refused (logged): far above any ward, far below what a hostile
    // description could make the grid allocate.
    static constexpr int64_t MAX_CELLS = int64_t(1) << 22;

    // Empty: no cells, sizes and offset 0.
    Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;
    ~Grid() override;

    // The sprite's keys, then "gridWidth", "gridHeight", "cellWidth", "cellHeight" (numbers,
    // truncated; others keep their value) and "offset" ({x, y} or {[1], [2]}, each kept when
    // absent); then the grid is rebuilt with the four sizes.
    void set(const Tovan2::LuaVar& description) override;

    // Rebuilds from scratch: every node new with floor 0, cost 1, no area and no locks. Any size of
    // 0 or less (or too many cells) leaves the grid empty. False when it stays empty.
    bool create(int32_t width, int32_t height, int32_t cellWidth, int32_t cellHeight);
    // No cells and all four sizes 0; the offset stays.
    void clear();

    bool isValid(int32_t column, int32_t row) const
    {
        return column >= 0 && row >= 0 && column < m_gridWidth && row < m_gridHeight;
    }
    // The node of the cell; null outside the grid.
    GridNode* getNode(int32_t column, int32_t row) const
    {
        return isValid(column, row)
                   ? &m_nodes[static_cast<size_t>(column) + static_cast<size_t>(row) * m_gridWidth]
                   : nullptr;
    }
    // The node at column + row × gridWidth; the caller keeps the index inside 0 … count − 1.
    GridNode& nodeByIndex(int32_t index) const { return m_nodes[static_cast<size_t>(index)]; }
    // The node of the cell under a level position, the cell found by truncation toward zero;
    // null outside the grid (and for positions that are no numbers).
    GridNode* nodeAt(float x, float y) const;
    // The level position of the cell's top-left corner.
    Tovan2::Point_t<float> cellCorner(int32_t column, int32_t row) const;
    // The floor under the position; 0 outside the grid.
    float getFloorAt(float x, float y) const;

    int32_t getGridWidth() const { return m_gridWidth; }
    int32_t getGridHeight() const { return m_gridHeight; }
    int32_t getCellWidth() const { return m_cellWidth; }
    int32_t getCellHeight() const { return m_cellHeight; }
    int32_t getOffsetX() const { return m_offsetX; }
    int32_t getOffsetY() const { return m_offsetY; }
    int32_t getCount() const { return m_gridWidth * m_gridHeight; }
    // Changes with every rebuild.
    uint32_t getGeneration() const { return m_generation; }

    // What a search reads of every cell it passes, packed apart from the nodes: their cost and
    // blocked count, kept equal to theirs.
    struct WalkCell
    {
        int32_t cost;
        int32_t blocked;
    };
    // The cell at column + row × gridWidth; the caller keeps the index inside 0 … count − 1.
    const WalkCell& walkCell(int32_t index) const { return m_walkCells[static_cast<size_t>(index)]; }

    // The class "Grid" on "Sprite" (declared first when missing): read-only sizes, "isValid" and
    // "getNode".
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    friend class GridNode;

    int32_t m_gridWidth = 0;
    int32_t m_gridHeight = 0;
    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    uint32_t m_generation = 0;
    std::unique_ptr<GridNode[]> m_nodes;
    std::unique_ptr<WalkCell[]> m_walkCells;
};
