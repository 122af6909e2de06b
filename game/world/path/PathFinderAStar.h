#pragma once
// The grid's A* search over four neighbours. A step costs the cost of the cell it leaves plus 1
// for every change of direction (the first step counts as one), so of two ways with as many steps
// the one with fewer turns wins; the estimate is the Manhattan distance.
//
// What a later step costs depends on the direction a cell was entered in, so the search keeps the
// cheapest arrival at each cell along each axis (from above or below, from the side): one record
// per cell and axis. The way found is then always the cheapest.
//
// The records and the open heap are allocated on the first search and kept for the next ones,
// grown only for a grid with more cells. Nothing is cleared between searches: a record's open and
// closed marks count only when they equal the current search's generations, which advance by two
// after each search.
#include "game/world/path/PathFinder.h"

#include <cstdint>
#include <memory>

class PathFinderAStar : public PathFinder
{
public:
    PathFinderAStar();
    PathFinderAStar(const PathFinderAStar&) = delete;
    PathFinderAStar& operator=(const PathFinderAStar&) = delete;
    ~PathFinderAStar() override;

    bool findPath(const Grid& grid, const GridNode& start, const GridNode& goal, Path& path) override;

    // The number of cells the kept records cover; 0 before the first search.
    int32_t getCapacity() const { return m_capacity; }
    uint32_t getOpenGeneration() const { return m_openGeneration; }
    uint32_t getClosedGeneration() const { return m_closedGeneration; }
    // Moves the generations on to the odd number given and the one after it, keeping the marks, as
    // that many searches that reached no cell would: the wrap of a finder that has searched about two
    // billion times is met in a moment.
    void advanceGenerations(uint32_t openGeneration);

private:
    // The record of a cell entered along one axis.
    struct State
    {
        uint32_t g;
        int32_t h;
        uint32_t f;
        // The state it was reached from; -1 for the start.
        int32_t parent;
        int32_t heapIndex;
        uint32_t openMark;
        uint32_t closedMark;
    };

    // A heap entry carries its key, so that sifting reads the heap alone.
    struct HeapEntry
    {
        uint32_t f;
        int32_t state;
    };

    void freeBuffers();
    void clearMarks();
    // The arrays for a grid of that many cells, with fresh generations and marks.
    void reserveCells(int32_t cells);
    void pushOpen(int32_t state);
    // Moves the state up from its heap position while its f is not above its parent's.
    void rise(int32_t position);
    int32_t popOpen();
    void placeInHeap(int32_t position, const HeapEntry& entry)
    {
        m_heap[position] = entry;
        m_states[entry.state].heapIndex = position;
    }
    void appendCorners(const Grid& grid, int32_t goalState, int32_t length, Path& path);
    void endSearch();

    // Two per cell: state = cell × 2 + axis (0 entered across rows, 1 along a row).
    std::unique_ptr<State[]> m_states;
    // 1-based binary min-heap of states on f.
    std::unique_ptr<HeapEntry[]> m_heap;
    int32_t m_heapSize = 0;
    int32_t m_capacity = 0;
    uint32_t m_openGeneration = 1;
    uint32_t m_closedGeneration = 2;
};
