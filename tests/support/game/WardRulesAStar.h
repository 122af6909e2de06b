#pragma once
// The ward's path-finding rules written out plainly, as the yardstick of the finder's tie-breaking:
// one record per cell, the open list a 1-based binary min-heap on f with its own rules for equal
// keys, neighbours up, down, left, right, and a step costing the cost of the cell left plus 1 for a
// change of direction (the first step counting as one). Slow and simple on purpose: fresh arrays
// on every call, nothing shared with the finder.
#include "game/world/grid/Grid.h"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace gametest
{

// The cell indices from start to goal, both included, of the way the rules pick; empty when they
// find none (or the goal is blocked, or start and goal are one cell).
inline std::vector<int32_t> wardRulesAStar(const Grid& grid, int32_t startColumn, int32_t startRow,
                                           int32_t goalColumn, int32_t goalRow)
{
    const int32_t width = grid.getGridWidth();
    const int32_t height = grid.getGridHeight();
    const int32_t start = startColumn + startRow * width;
    const int32_t goal = goalColumn + goalRow * width;
    if (grid.nodeByIndex(goal).isBlocked() || start == goal)
        return {};

    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> g(cells, 0);
    std::vector<int32_t> h(cells, 0);
    std::vector<uint32_t> f(cells, 0);
    std::vector<int32_t> parent(cells, -1);
    std::vector<bool> open(cells, false);
    std::vector<bool> closed(cells, false);
    // heap[0] is unused; heapIndex follows every move.
    std::vector<int32_t> heap(1, -1);
    std::vector<size_t> heapIndex(cells, 0);

    const auto place = [&](size_t position, int32_t cell)
    {
        heap[position] = cell;
        heapIndex[static_cast<size_t>(cell)] = position;
    };
    // A cell whose f equals its parent's rises above it.
    const auto rise = [&](size_t position)
    {
        while (position != 1)
        {
            const size_t up = position / 2;
            if (f[static_cast<size_t>(heap[position])] > f[static_cast<size_t>(heap[up])])
                break;
            const int32_t cell = heap[position];
            place(position, heap[up]);
            place(up, cell);
            position = up;
        }
    };
    const auto push = [&](int32_t cell)
    {
        heap.push_back(cell);
        place(heap.size() - 1, cell);
        rise(heap.size() - 1);
        open[static_cast<size_t>(cell)] = true;
    };
    // The last cell moves to the top and sinks: it passes children with an equal f, and of two
    // children with equal f the right one is taken.
    const auto pop = [&]()
    {
        const int32_t result = heap[1];
        place(1, heap.back());
        heap.pop_back();
        const size_t size = heap.size() - 1;
        size_t b = 1;
        for (;;)
        {
            const size_t left = 2 * b;
            const size_t right = left + 1;
            size_t best = b;
            if (right <= size)
            {
                if (f[static_cast<size_t>(heap[left])] <= f[static_cast<size_t>(heap[best])])
                    best = left;
                if (f[static_cast<size_t>(heap[right])] <= f[static_cast<size_t>(heap[best])])
                    best = right;
            }
            else if (left <= size)
            {
                if (f[static_cast<size_t>(heap[left])] <= f[static_cast<size_t>(heap[b])])
                    best = left;
            }
            if (best == b)
                break;
            const int32_t cell = heap[b];
            place(b, heap[best]);
            place(best, cell);
            b = best;
        }
        open[static_cast<size_t>(result)] = false;
        return result;
    };
    const auto estimate = [&](int32_t cell)
    { return std::abs(goalColumn - cell % width) + std::abs(goalRow - cell / width); };

    g[static_cast<size_t>(start)] = 0;
    h[static_cast<size_t>(start)] = estimate(start);
    f[static_cast<size_t>(start)] = static_cast<uint32_t>(h[static_cast<size_t>(start)]);
    parent[static_cast<size_t>(start)] = -1;
    push(start);
    while (heap.size() > 1)
    {
        const int32_t c = pop();
        if (c == goal)
        {
            std::vector<int32_t> way;
            for (int32_t cell = goal; cell != start; cell = parent[static_cast<size_t>(cell)])
                way.insert(way.begin(), cell);
            way.insert(way.begin(), start);
            return way;
        }
        closed[static_cast<size_t>(c)] = true;
        const int32_t column = c % width;
        const int32_t row = c / width;
        const std::pair<int32_t, int32_t> neighbours[4] = {
            {column, row - 1}, {column, row + 1}, {column - 1, row}, {column + 1, row}};
        for (const auto& next : neighbours)
        {
            if (!grid.isValid(next.first, next.second))
                continue;
            const int32_t n = next.first + next.second * width;
            const size_t ni = static_cast<size_t>(n);
            if (grid.nodeByIndex(n).getBlocked() > 0 || closed[ni])
                continue;
            const int32_t from = parent[static_cast<size_t>(c)];
            const uint32_t turn = (from < 0 || n - c != c - from) ? 1u : 0u;
            const uint32_t cand =
                g[static_cast<size_t>(c)] + static_cast<uint32_t>(grid.nodeByIndex(c).getCost()) + turn;
            if (!open[ni])
            {
                g[ni] = cand;
                h[ni] = estimate(n);
                f[ni] = g[ni] + static_cast<uint32_t>(h[ni]);
                parent[ni] = c;
                push(n);
            }
            else if (cand < g[ni])
            {
                g[ni] = cand;
                f[ni] = static_cast<uint32_t>(h[ni]) + g[ni];
                parent[ni] = c;
                rise(heapIndex[ni]);
            }
        }
    }
    return {};
}

} // namespace gametest
