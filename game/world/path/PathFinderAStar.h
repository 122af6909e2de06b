#pragma once
// The grid's A* search over four neighbours. A step costs the cost of the cell it leaves plus 1
// for every change of direction (the first step counts as one), so of two ways with as many steps
// the one with fewer turns wins; the estimate is the Manhattan distance.
//
// The ward's walks follow one search: one record per cell, the open list a binary heap with fixed
// rules for equal keys, neighbours up, down, left, right. That search decides among ways of equal
// cost, so it runs first and its way is the one walked. Keeping one arrival per cell can lose a
// cheaper way, though (a cell reached at the same cost from above and from the side keeps the first
// arrival, which may need a turn the other would not): a second search, over one record per cell
// and axis of arrival, then looks only for a way that costs less, and is walked when it finds one.
// It leaves every record whose estimate reaches the first way's cost, and every arrival costing
// more than the first search's own at a cell that search closed.
//
// The records and the open heap are allocated on the first search and kept for the next ones,
// grown only for a grid with more cells. Nothing is cleared between searches: a record's mark
// counts only when it equals the current search's open or closed generation, which advance by two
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
    // A cell's record in the first search, or a cell and axis's record in the second.
    struct Record
    {
        uint32_t g;
        // g + the estimate, the heap's key.
        uint32_t f;
        // The record it was reached from; -1 for the start.
        int32_t parent;
        int32_t heapIndex;
        // The open generation while in the heap, the closed one once expanded.
        uint32_t mark;
    };

    // A heap entry carries its key, so that sifting reads the heap alone.
    struct HeapEntry
    {
        uint32_t f;
        int32_t record;
    };

    // The cells and the goal of the running search.
    struct Search
    {
        const Grid* grid;
        int32_t width;
        int32_t height;
        int32_t startCell;
        int32_t goalColumn;
        int32_t goalRow;
        int32_t goalCell;
    };

    void freeBuffers();
    void clearMarks();
    // The arrays for a grid of that many cells, with fresh generations and marks.
    void reserveCells(int32_t cells);
    // The rules' search; true when it reached the goal (its record is the goal cell's).
    bool searchCells(const Search& search);
    // The goal's record of a way costing less than bound over cells and axes; -1 when there is none.
    int32_t searchCheaper(const Search& search, uint32_t bound);
    void pushOpen(Record* records, int32_t record);
    // Moves the record up from its heap position while its f is not above its parent's.
    void rise(Record* records, int32_t position);
    int32_t popOpen(Record* records);
    void placeInHeap(Record* records, int32_t position, const HeapEntry& entry)
    {
        m_heap[position] = entry;
        records[entry.record].heapIndex = position;
    }
    // The cell corners of the chain of records ending at last; perCell records share a cell.
    void appendCorners(const Grid& grid, const Record* records, int32_t perCell, int32_t last, int32_t length,
                       Path& path);
    void endSearch();

    // One per cell: record = cell.
    std::unique_ptr<Record[]> m_cells;
    // Two per cell: record = cell × 2 + axis (0 entered across rows, 1 along a row).
    std::unique_ptr<Record[]> m_axes;
    // 1-based binary min-heap on f, shared by the two searches.
    std::unique_ptr<HeapEntry[]> m_heap;
    int32_t m_heapSize = 0;
    int32_t m_capacity = 0;
    uint32_t m_openGeneration = 1;
    uint32_t m_closedGeneration = 2;
};
