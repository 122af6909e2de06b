#pragma once
// Finds a chain of grid cells between two nodes of one grid.
#include "engine/core/object/Interface.h"

class Grid;
class GridNode;
class Path;

class PathFinder : public Tovan2::Interface
{
public:
    // Appends the corners of the cells from start to goal, both included, to the path; false, with
    // nothing appended, when there is no way (or start and goal are one cell, or the goal is blocked).
    virtual bool findPath(const Grid& grid, const GridNode& start, const GridNode& goal, Path& path) = 0;
};
