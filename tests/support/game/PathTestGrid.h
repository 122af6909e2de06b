#pragma once
// The path tests' fixture: the game fixture with a walk grid drawn from rows of text ('#' blocks a
// cell, 'r' reserves it), lent to the level stand-in, and helpers that read paths back as cells.
#include "game/world/grid/Grid.h"
#include "game/world/grid/GridNodeLock.h"
#include "game/world/path/Path.h"
#include "tests/support/game/GameTest.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gametest
{

class PathTestGrid : public GameTest
{
protected:
    static constexpr int CELL = 32;

    void TearDown() override
    {
        locks.clear();
        level.grid = nullptr;
        GameTest::TearDown();
    }

    // A grid of 32-unit cells as the rows draw it, the level's grid from now on.
    Grid* drawGrid(const std::vector<std::string>& rows)
    {
        Grid* grid = keep(new Grid());
        grid->create(static_cast<int32_t>(rows.front().size()), static_cast<int32_t>(rows.size()), CELL,
                     CELL);
        for (size_t row = 0; row < rows.size(); ++row)
            for (size_t column = 0; column < rows[row].size(); ++column)
            {
                const char cell = rows[row][column];
                if (cell == '#' || cell == 'r')
                    locks.emplace_back(grid, cell == '#' ? GridNodeLock::BLOCKING : GridNodeLock::RESERVING,
                                       static_cast<int32_t>(column), static_cast<int32_t>(row));
            }
        level.grid = grid;
        return grid;
    }

    // An open grid of the size.
    Grid* openGrid(int width, int height)
    {
        return drawGrid(std::vector<std::string>(static_cast<size_t>(height),
                                                 std::string(static_cast<size_t>(width), '.')));
    }

    // The cells of the path's points, as (column, row).
    static std::vector<std::pair<int, int>> cellsOf(const Grid& grid, const Path& path)
    {
        std::vector<std::pair<int, int>> cells;
        for (const Tovan2::Point_t<float>& point : path)
        {
            const GridNode* node = grid.nodeAt(point.x, point.y);
            cells.emplace_back(node ? node->getColumn() : -1, node ? node->getRow() : -1);
        }
        return cells;
    }

    // The cell indices of the path's points.
    static std::vector<int32_t> indicesOf(const Grid& grid, const Path& path)
    {
        std::vector<int32_t> indices;
        for (const auto& cell : cellsOf(grid, path))
            indices.push_back(cell.first + cell.second * grid.getGridWidth());
        return indices;
    }

    static std::vector<Tovan2::Point_t<float>> pointsOf(const Path& path)
    {
        return std::vector<Tovan2::Point_t<float>>(path.begin(), path.end());
    }

    std::vector<GridNodeLock> locks;
};

} // namespace gametest
