#pragma once
// A counted claim on one grid cell for as long as the lock lives: a blocking lock closes the cell
// to walkers, a reserving one marks it as somebody's place. A lock names its grid weakly and its
// cell by column, row and the grid's generation, so a lock that outlives a rebuild of its grid, or
// the grid itself, counts on nothing and changes nothing when it goes.
#include "engine/core/containers/WeakRef.h"

#include <cstdint>

class Grid;
class GridNode;

class GridNodeLock
{
public:
    enum Kind : int32_t
    {
        BLOCKING = 0,
        // Any kind other than BLOCKING reserves.
        RESERVING = 1,
    };

    // A claim on the cell of the current level's grid; none without one, or outside it.
    GridNodeLock(int32_t kind, int32_t column, int32_t row);
    // A claim on the cell of the given grid; none for a null grid, or outside it.
    GridNodeLock(Grid* grid, int32_t kind, int32_t column, int32_t row);
    // The same cell claimed again, in the current level's grid, when the other lock counts.
    GridNodeLock(const GridNodeLock& other);
    // Takes the other's claim over; the other then counts on nothing.
    GridNodeLock(GridNodeLock&& other) noexcept;
    GridNodeLock& operator=(const GridNodeLock& other);
    GridNodeLock& operator=(GridNodeLock&& other) noexcept;
    // Gives the claim back when its grid still lives and has not been rebuilt.
    ~GridNodeLock();

    int32_t getKind() const { return m_kind; }
    int32_t getColumn() const { return m_column; }
    int32_t getRow() const { return m_row; }
    bool isBlocking() const { return m_kind == BLOCKING; }
    // The node the claim counts on; null when it counts on nothing, or its grid has been rebuilt
    // or is gone.
    GridNode* getNode() const;

private:
    // Claims the cell on the grid, when it has that cell.
    void claim(Grid* grid);
    void giveBack();

    int32_t m_kind;
    int32_t m_column;
    int32_t m_row;
    // Set while a claim was taken; the grid's generation at that moment.
    Tovan2::WeakRef<Grid> m_grid;
    uint32_t m_generation = 0;
    bool m_claimed = false;
};
