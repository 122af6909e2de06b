/*
 * Joins two targets by a searched chain of cell corners and pins its ends to their exact
 * positions.
 */
#include "game/world/path/Path.h"

#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"
#include "game/world/path/PathFinder.h"
#include "game/world/target/Target.h"

bool Path::calculate(Path& path, PathFinder& finder, iLevelServices* level, const Target& from,
                     const Target& to)
{
    // The finder appends, so points of an earlier walk would otherwise stay in front.
    path.clear();
    if (!level || !level->hasCurrentLevel() || !from.isValid() || !to.isValid())
        return false;
    const Grid* grid = level->getLevelGrid();
    const GridNode* start = from.getGridNode();
    const GridNode* goal = to.getGridNode();
    if (!grid || !start || !goal)
        return false;
    if (!finder.findPath(*grid, *start, *goal, path))
        return false;
    // Both ends exist: the finder refuses a start and goal in one cell.
    path[0] = from.getPosition();
    path[path.size() - 1] = to.getPosition();
    return true;
}
