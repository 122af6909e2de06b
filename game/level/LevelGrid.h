#pragma once
// The level's walk grid: made from the description's "grid" entry, whose "cells" rows block cells
// for the level's life and mark the floor, shown in the grid layer and marked by the areas; and the
// one path finder every walk on the level searches with. A grid that has no cells is kept and
// reported as a fault of the description.
#include "engine/core/containers/SmartPtr.h"
#include "game/world/grid/GridNodeLock.h"
#include "game/world/path/PathFinderAStar.h"

#include <vector>

namespace Tovan2
{
class LuaVar;
} // namespace Tovan2

class Grid;
class LevelAreas;
class LevelDescriptionFaults;
class LevelLayers;
class Target;

class LevelGrid
{
public:
    // The layers, the areas and the faults outlive this part. Both out of line: the grid's type is
    // complete only there.
    LevelGrid(const LevelLayers& layers, LevelAreas& areas, LevelDescriptionFaults& faults);
    ~LevelGrid();
    LevelGrid(const LevelGrid&) = delete;
    LevelGrid& operator=(const LevelGrid&) = delete;

    // The grid made by the object factory from the description (the old one let go first), joined
    // to the grid layer, and the areas mark its cells. "cells" rows widen a smaller or missing
    // "gridWidth" and "gridHeight" in the description; then '#' and 'X' block their cells for the
    // level's life and 'O' gives a cell without an area the area id 0. None, logged, when a given
    // description makes no Grid; none, silently, without a description (a level with no grid by
    // design).
    Grid* createGrid(const Tovan2::LuaVar& description);
    // Marks the grid obsolete and lets it go; the cells' locks go with it.
    void destroyGrid();
    // The grid becomes a child of the grid layer; nothing without either.
    void attachGrid();
    Grid* getGrid() const { return m_grid.get(); }
    // The finder every walk on this level searches with: one set of records for all the walks,
    // kept for the level's life and grown to its grid by the first search.
    PathFinderAStar& getPathFinder() { return m_pathFinder; }
    // Whether a walk leads over the grid from the position of one target to that of the other;
    // false when either names nothing.
    bool canWalkFromTo(const Target& from, const Target& to);

private:
    void checkGrid(const Tovan2::LuaVar& description);

    const LevelLayers& m_layers;
    LevelAreas& m_areas;
    LevelDescriptionFaults& m_faults;
    Tovan2::SmartPtr<Grid> m_grid;
    // The blocked cells of the description's "cells" rows; declared after the grid, so they go first.
    std::vector<GridNodeLock> m_gridLocks;
    PathFinderAStar m_pathFinder;
};
