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

uint32_t manhattan(int32_t column, int32_t row, int32_t goalColumn, int32_t goalRow)
{
    return static_cast<uint32_t>(std::abs(goalColumn - column) + std::abs(goalRow - row));
}

} // namespace

PathFinderAStar::PathFinderAStar() = default;

PathFinderAStar::~PathFinderAStar()
{
    freeBuffers();
}

void PathFinderAStar::freeBuffers()
{
    m_cells.reset();
    m_axes.reset();
    m_heap.reset();
    m_capacity = 0;
    m_heapSize = 0;
}

void PathFinderAStar::reserveCells(int32_t cells)
{
    freeBuffers();
    const size_t count = static_cast<size_t>(cells);
    // Value-initialised: every mark 0, which no generation equals.
    m_cells.reset(new (std::nothrow) Record[count]());
    m_axes.reset(new (std::nothrow) Record[count * 2]());
    m_heap.reset(new (std::nothrow) HeapEntry[count * 2 + 1]);
    m_openGeneration = 1;
    m_closedGeneration = 2;
    if (!m_cells || !m_axes || !m_heap)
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
    const size_t cells = static_cast<size_t>(m_capacity);
    for (size_t i = 0; i < cells; ++i)
        m_cells[i].mark = 0;
    for (size_t i = 0; i < cells * 2; ++i)
        m_axes[i].mark = 0;
}

bool PathFinderAStar::findPath(const Grid& grid, const GridNode& start, const GridNode& goal, Path& path)
{
    if (goal.isBlocked() || &start == &goal)
        return false;
    // Nodes of another grid, or of an earlier build of this one, name no cell here.
    if (start.getGrid() != &grid || goal.getGrid() != &grid)
        return false;
    const int32_t cells = grid.getCount();
    if (cells > m_capacity)
        reserveCells(cells);
    if (cells > m_capacity)
        return false;

    Search search;
    search.grid = &grid;
    search.width = grid.getGridWidth();
    search.height = grid.getGridHeight();
    search.startCell = start.getColumn() + start.getRow() * search.width;
    search.goalColumn = goal.getColumn();
    search.goalRow = goal.getRow();
    search.goalCell = search.goalColumn + search.goalRow * search.width;
    const uint32_t distance = manhattan(start.getColumn(), start.getRow(), search.goalColumn, search.goalRow);

    bool found = searchCells(search);
    if (found)
    {
        // No way costs less than its steps, the first step's 1 and, off the start's row and column,
        // one turn: a way that costs that much cannot be beaten.
        const bool turns = start.getColumn() != search.goalColumn && start.getRow() != search.goalRow;
        const uint32_t least = distance + 1u + (turns ? 1u : 0u);
        const uint32_t cost = m_cells[search.goalCell].g;
        const int32_t cheaper = cost > least ? searchCheaper(search, cost) : -1;
        if (cheaper >= 0)
            appendCorners(grid, m_axes.get(), 2, cheaper, static_cast<int32_t>(distance), path);
        else
            appendCorners(grid, m_cells.get(), 1, search.goalCell, static_cast<int32_t>(distance), path);
    }
    endSearch();
    return found;
}

bool PathFinderAStar::searchCells(const Search& search)
{
    Record* const records = m_cells.get();
    const Grid& grid = *search.grid;
    Record& first = records[search.startCell];
    first.g = 0;
    first.f = manhattan(search.startCell % search.width, search.startCell / search.width, search.goalColumn,
                        search.goalRow);
    first.parent = -1;
    m_heapSize = 0;
    pushOpen(records, search.startCell);

    while (m_heapSize > 0)
    {
        const int32_t cell = popOpen(records);
        if (cell == search.goalCell)
            return true;
        const Record& here = records[cell];
        const int32_t column = cell % search.width;
        const int32_t row = cell / search.width;
        const uint32_t leaving = here.g + static_cast<uint32_t>(grid.walkCell(cell).cost);

        const auto visit = [&](int32_t nextColumn, int32_t nextRow)
        {
            const int32_t next = nextColumn + nextRow * search.width;
            Record& reached = records[next];
            if (reached.mark == m_closedGeneration || grid.walkCell(next).blocked > 0)
                return;
            const uint32_t turn = (here.parent < 0 || next - cell != cell - here.parent) ? 1u : 0u;
            const uint32_t candidate = leaving + turn;
            if (reached.mark != m_openGeneration)
            {
                reached.g = candidate;
                reached.f = candidate + manhattan(nextColumn, nextRow, search.goalColumn, search.goalRow);
                reached.parent = cell;
                pushOpen(records, next);
            }
            else if (candidate < reached.g)
            {
                // The estimate is f − g: it stays, so f falls as much as g.
                reached.f -= reached.g - candidate;
                reached.g = candidate;
                reached.parent = cell;
                m_heap[reached.heapIndex].f = reached.f;
                rise(records, reached.heapIndex);
            }
        };
        // Up, down, left, right: the order decides among equal ways.
        if (row > 0)
            visit(column, row - 1);
        if (row + 1 < search.height)
            visit(column, row + 1);
        if (column > 0)
            visit(column - 1, row);
        if (column + 1 < search.width)
            visit(column + 1, row);
    }
    return false;
}

int32_t PathFinderAStar::searchCheaper(const Search& search, uint32_t bound)
{
    Record* const records = m_axes.get();
    const Record* const rules = m_cells.get();
    const Grid& grid = *search.grid;
    // The start has no direction; its record takes the first of its cell's two slots.
    const int32_t startRecord = search.startCell * 2;
    Record& first = records[startRecord];
    first.g = 0;
    first.f = manhattan(search.startCell % search.width, search.startCell / search.width, search.goalColumn,
                        search.goalRow);
    first.parent = -1;
    m_heapSize = 0;
    pushOpen(records, startRecord);

    while (m_heapSize > 0)
    {
        const int32_t current = popOpen(records);
        const int32_t cell = current / 2;
        if (cell == search.goalCell)
            return current;
        const Record& here = records[current];
        const int32_t column = cell % search.width;
        const int32_t row = cell / search.width;
        const int32_t cameFrom = here.parent < 0 ? -1 : here.parent / 2;
        const uint32_t leaving = here.g + static_cast<uint32_t>(grid.walkCell(cell).cost);

        const auto visit = [&](int32_t nextColumn, int32_t nextRow, int32_t axis)
        {
            const int32_t nextCell = nextColumn + nextRow * search.width;
            // A cheapest way never steps back into the cell it just left, nor into the start.
            if (nextCell == cameFrom || nextCell == search.startCell || grid.walkCell(nextCell).blocked > 0)
                return;
            const int32_t next = nextCell * 2 + axis;
            Record& reached = records[next];
            if (reached.mark == m_closedGeneration)
                return;
            const uint32_t turn = (cameFrom < 0 || nextCell - cell != cell - cameFrom) ? 1u : 0u;
            const uint32_t candidate = leaving + turn;
            // An arrival dearer than the first search's at a cell it closed gains nothing: that one
            // is a real way, and its next step costs at most 1 more.
            const Record& known = rules[nextCell];
            if (known.mark == m_closedGeneration && candidate > known.g)
                return;
            if (reached.mark != m_openGeneration)
            {
                const uint32_t f =
                    candidate + manhattan(nextColumn, nextRow, search.goalColumn, search.goalRow);
                if (f >= bound)
                    return;
                reached.g = candidate;
                reached.f = f;
                reached.parent = current;
                pushOpen(records, next);
            }
            else if (candidate < reached.g)
            {
                reached.f -= reached.g - candidate;
                reached.g = candidate;
                reached.parent = current;
                m_heap[reached.heapIndex].f = reached.f;
                rise(records, reached.heapIndex);
            }
        };
        if (row > 0)
            visit(column, row - 1, kAcrossRows);
        if (row + 1 < search.height)
            visit(column, row + 1, kAcrossRows);
        if (column > 0)
            visit(column - 1, row, kAlongRow);
        if (column + 1 < search.width)
            visit(column + 1, row, kAlongRow);
    }
    return -1;
}

void PathFinderAStar::pushOpen(Record* records, int32_t record)
{
    ++m_heapSize;
    placeInHeap(records, m_heapSize, HeapEntry{records[record].f, record});
    rise(records, m_heapSize);
    records[record].mark = m_openGeneration;
}

void PathFinderAStar::rise(Record* records, int32_t position)
{
    const HeapEntry entry = m_heap[position];
    while (position != 1)
    {
        const int32_t parentPosition = position / 2;
        // An equal key rises above its parent.
        if (entry.f > m_heap[parentPosition].f)
            break;
        placeInHeap(records, position, m_heap[parentPosition]);
        position = parentPosition;
    }
    placeInHeap(records, position, entry);
}

int32_t PathFinderAStar::popOpen(Record* records)
{
    const int32_t result = m_heap[1].record;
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
        placeInHeap(records, position, m_heap[best]);
        position = best;
    }
    if (m_heapSize > 0)
        placeInHeap(records, position, last);
    // Taken from the heap means expanded: the goal ends the search before anyone asks.
    records[result].mark = m_closedGeneration;
    return result;
}

void PathFinderAStar::appendCorners(const Grid& grid, const Record* records, int32_t perCell, int32_t last,
                                    int32_t length, Path& path)
{
    const int32_t first = path.size();
    if (path.capacity() < first + length + 1)
        path.reserve(first + length + 1);
    const int32_t width = grid.getGridWidth();
    // Every parent was expanded before its child was reached, so the chain ends at the start; the
    // bound only guards the loop.
    int32_t record = last;
    for (int32_t steps = 0; record >= 0 && steps <= m_capacity * perCell; ++steps)
    {
        const int32_t cell = record / perCell;
        path.pushBack(grid.cellCorner(cell % width, cell / width));
        record = records[record].parent;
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
