#include "game/world/path/PathFinderAStar.h"

#include "engine/core/system/Log.h"
#include "game/world/grid/Grid.h"
#include "game/world/path/Path.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{

constexpr int32_t kAcrossRows = 0;
constexpr int32_t kAlongRow = 1;

int32_t manhattan(int32_t column, int32_t row, int32_t goalColumn, int32_t goalRow)
{
    return std::abs(goalColumn - column) + std::abs(goalRow - row);
}

} // namespace

PathFinderAStar::PathFinderAStar() = default;

PathFinderAStar::~PathFinderAStar()
{
    freeBuffers();
}

void PathFinderAStar::freeBuffers()
{
    m_states.reset();
    m_heap.reset();
    m_capacity = 0;
    m_heapSize = 0;
}

void PathFinderAStar::reserveCells(int32_t cells)
{
    freeBuffers();
    const size_t states = static_cast<size_t>(cells) * 2;
    // Value-initialised: every mark 0, which no generation equals.
    m_states.reset(new (std::nothrow) State[states]());
    m_heap.reset(new (std::nothrow) HeapEntry[states + 1]);
    m_openGeneration = 1;
    m_closedGeneration = 2;
    if (!m_states || !m_heap)
    {
        Tovan2::logPrintf("PathFinderAStar: no memory for the records of %d cells\n", cells);
        freeBuffers();
        return;
    }
    m_capacity = cells;
}

void PathFinderAStar::advanceGenerations(uint32_t openGeneration)
{
    const uint32_t open = openGeneration | 1u;
    // Going back, marks of later searches could equal the new generations.
    if (open < m_openGeneration)
        clearMarks();
    m_openGeneration = open;
    m_closedGeneration = open + 1u;
}

void PathFinderAStar::clearMarks()
{
    const size_t states = static_cast<size_t>(m_capacity) * 2;
    for (size_t i = 0; i < states; ++i)
    {
        m_states[i].openMark = 0;
        m_states[i].closedMark = 0;
    }
}

bool PathFinderAStar::findPath(const Grid& grid, const GridNode& start, const GridNode& goal, Path& path)
{
    if (goal.isBlocked() || &start == &goal)
        return false;
    // Nodes of another grid, or of an earlier build of this one, name no cell here.
    if (start.getGrid() != &grid || goal.getGrid() != &grid)
        return false;
    const int32_t width = grid.getGridWidth();
    const int32_t height = grid.getGridHeight();
    const int32_t cells = grid.getCount();
    if (cells > m_capacity)
        reserveCells(cells);
    if (cells > m_capacity)
        return false;

    const int32_t goalColumn = goal.getColumn();
    const int32_t goalRow = goal.getRow();
    const int32_t startCell = start.getColumn() + start.getRow() * width;
    const int32_t goalCell = goalColumn + goalRow * width;

    // The start has no direction; its record takes the first of its cell's two slots.
    const int32_t startState = startCell * 2;
    State& first = m_states[startState];
    first.g = 0;
    first.h = manhattan(start.getColumn(), start.getRow(), goalColumn, goalRow);
    first.f = first.g + static_cast<uint32_t>(first.h);
    first.parent = -1;
    m_heapSize = 0;
    pushOpen(startState);

    int32_t goalState = -1;
    while (m_heapSize > 0)
    {
        const int32_t current = popOpen();
        const int32_t cell = current / 2;
        if (cell == goalCell)
        {
            goalState = current;
            break;
        }
        State& here = m_states[current];
        here.closedMark = m_closedGeneration;
        const int32_t column = cell % width;
        const int32_t row = cell / width;
        const int32_t cameFrom = here.parent < 0 ? -1 : here.parent / 2;
        const uint32_t leaving = static_cast<uint32_t>(grid.walkCell(cell).cost);

        const auto visit = [&](int32_t nextColumn, int32_t nextRow, int32_t axis)
        {
            const int32_t nextCell = nextColumn + nextRow * width;
            // A cheapest way never steps back into the cell it just left, nor into the start: like
            // every closed cell, they are not offered again.
            if (nextCell == cameFrom || nextCell == startCell || grid.walkCell(nextCell).blocked > 0)
                return;
            const int32_t next = nextCell * 2 + axis;
            State& reached = m_states[next];
            if (reached.closedMark == m_closedGeneration)
                return;
            const uint32_t turn = (cameFrom < 0 || nextCell - cell != cell - cameFrom) ? 1u : 0u;
            const uint32_t candidate = here.g + leaving + turn;
            if (reached.openMark != m_openGeneration)
            {
                reached.g = candidate;
                reached.h = manhattan(nextColumn, nextRow, goalColumn, goalRow);
                reached.f = reached.g + static_cast<uint32_t>(reached.h);
                reached.parent = current;
                pushOpen(next);
            }
            else if (candidate < reached.g)
            {
                reached.g = candidate;
                reached.f = static_cast<uint32_t>(reached.h) + reached.g;
                reached.parent = current;
                m_heap[reached.heapIndex].f = reached.f;
                rise(reached.heapIndex);
            }
        };
        // Up, down, left, right: the order decides among equal ways.
        if (row > 0)
            visit(column, row - 1, kAcrossRows);
        if (row + 1 < height)
            visit(column, row + 1, kAcrossRows);
        if (column > 0)
            visit(column - 1, row, kAlongRow);
        if (column + 1 < width)
            visit(column + 1, row, kAlongRow);
    }

    if (goalState >= 0)
        appendCorners(grid, goalState, manhattan(start.getColumn(), start.getRow(), goalColumn, goalRow),
                      path);
    endSearch();
    return goalState >= 0;
}

void PathFinderAStar::pushOpen(int32_t state)
{
    ++m_heapSize;
    placeInHeap(m_heapSize, HeapEntry{m_states[state].f, state});
    rise(m_heapSize);
    m_states[state].openMark = m_openGeneration;
}

void PathFinderAStar::rise(int32_t position)
{
    const HeapEntry entry = m_heap[position];
    while (position != 1)
    {
        const int32_t parentPosition = position / 2;
        // An equal key rises above its parent.
        if (entry.f > m_heap[parentPosition].f)
            break;
        placeInHeap(position, m_heap[parentPosition]);
        position = parentPosition;
    }
    placeInHeap(position, entry);
}

int32_t PathFinderAStar::popOpen()
{
    const int32_t result = m_heap[1].state;
    const HeapEntry last = m_heap[m_heapSize];
    --m_heapSize;
    int32_t position = 1;
    for (;;)
    {
        const int32_t left = position * 2;
        if (left > m_heapSize)
            break;
        // A sinking entry passes children with an equal key; of two equal children the right one.
        int32_t best = position;
        uint32_t bestF = last.f;
        if (m_heap[left].f <= bestF)
        {
            best = left;
            bestF = m_heap[left].f;
        }
        if (left + 1 <= m_heapSize && m_heap[left + 1].f <= bestF)
            best = left + 1;
        if (best == position)
            break;
        placeInHeap(position, m_heap[best]);
        position = best;
    }
    if (m_heapSize > 0)
        placeInHeap(position, last);
    m_states[result].openMark = 0;
    return result;
}

void PathFinderAStar::appendCorners(const Grid& grid, int32_t goalState, int32_t length, Path& path)
{
    const int32_t first = path.size();
    if (path.capacity() < first + length + 1)
        path.reserve(first + length + 1);
    const int32_t width = grid.getGridWidth();
    // Every parent was expanded before its child was reached, so the chain ends at the start; the
    // bound only guards the loop.
    int32_t state = goalState;
    for (int32_t steps = 0; state >= 0 && steps <= m_capacity * 2; ++steps)
    {
        const int32_t cell = state / 2;
        path.pushBack(grid.cellCorner(cell % width, cell / width));
        state = m_states[state].parent;
    }
    std::reverse(path.begin() + first, path.end());
}

void PathFinderAStar::endSearch()
{
    m_openGeneration += 2;
    m_closedGeneration += 2;
    // After the wrap, marks of the first searches would count again.
    if (m_openGeneration == 0 || m_closedGeneration == 0)
    {
        m_openGeneration = 1;
        m_closedGeneration = 2;
        clearMarks();
    }
}
