#pragma once
// A textbook A* over the walk grid, the path finder's yardstick in its benchmark and its tests: a
// std::priority_queue binary heap with stale entries skipped when popped, and std::unordered_map
// for the costs and parents. Same four neighbours in the same order, the same step cost (the cost
// of the cell left, plus 1 for a change of direction, the first step counting as one), the same
// Manhattan estimate. Since a step's cost depends on the direction its cell was entered in, the
// search runs over (cell, axis of arrival), as the textbooks do for turn costs.
#include "engine/core/geometry/Point.h"
#include "game/world/grid/Grid.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gametest
{

// The cell indices from start to goal, both included; empty when there is no way (or the goal is
// blocked, or start and goal are one cell).
inline std::vector<int32_t> textbookAStar(const Grid& grid, int32_t startColumn, int32_t startRow,
                                          int32_t goalColumn, int32_t goalRow)
{
    const int32_t width = grid.getGridWidth();
    const int32_t height = grid.getGridHeight();
    const int32_t start = startColumn + startRow * width;
    const int32_t goal = goalColumn + goalRow * width;
    if (grid.nodeByIndex(goal).isBlocked() || start == goal)
        return {};

    struct Entry
    {
        uint32_t f;
        uint64_t order;
        int32_t state;
    };
    // Of entries with equal keys the newest comes first.
    const auto later = [](const Entry& a, const Entry& b)
    { return a.f != b.f ? a.f > b.f : a.order < b.order; };
    std::priority_queue<Entry, std::vector<Entry>, decltype(later)> open(later);
    // state = cell × 2 + axis (0 across rows, 1 along a row); the start has its own state -1.
    std::unordered_map<int32_t, uint32_t> cost;
    std::unordered_map<int32_t, int32_t> parent;
    std::unordered_set<int32_t> closed;
    const auto cellOf = [](int32_t state) { return state < 0 ? -1 - state : state / 2; };
    const auto estimate = [&](int32_t cell)
    { return static_cast<uint32_t>(std::abs(goalColumn - cell % width) + std::abs(goalRow - cell / width)); };

    uint64_t order = 0;
    const int32_t startState = -1 - start;
    cost[startState] = 0;
    parent[startState] = INT32_MIN;
    open.push({estimate(start), order++, startState});
    while (!open.empty())
    {
        const Entry top = open.top();
        open.pop();
        const int32_t cell = cellOf(top.state);
        if (closed.count(top.state) != 0 || top.f != cost[top.state] + estimate(cell))
            continue;
        if (cell == goal)
        {
            std::vector<int32_t> cells;
            for (int32_t state = top.state; state != INT32_MIN; state = parent[state])
                cells.push_back(cellOf(state));
            return std::vector<int32_t>(cells.rbegin(), cells.rend());
        }
        closed.insert(top.state);
        const int32_t column = cell % width;
        const int32_t row = cell / width;
        const int32_t from = parent[top.state] == INT32_MIN ? -1 : cellOf(parent[top.state]);
        const uint32_t here = cost[top.state];
        const uint32_t leaving = static_cast<uint32_t>(grid.nodeByIndex(cell).getCost());
        const int32_t neighbours[4][3] = {
            {column, row - 1, 0}, {column, row + 1, 0}, {column - 1, row, 1}, {column + 1, row, 1}};
        for (const auto& next : neighbours)
        {
            if (next[0] < 0 || next[1] < 0 || next[0] >= width || next[1] >= height)
                continue;
            const int32_t nextCell = next[0] + next[1] * width;
            const int32_t nextState = nextCell * 2 + next[2];
            if (grid.nodeByIndex(nextCell).isBlocked() || closed.count(nextState) != 0)
                continue;
            const uint32_t turn = (from < 0 || nextCell - cell != cell - from) ? 1u : 0u;
            const uint32_t candidate = here + leaving + turn;
            const auto known = cost.find(nextState);
            if (known != cost.end() && candidate >= known->second)
                continue;
            cost[nextState] = candidate;
            parent[nextState] = top.state;
            open.push({candidate + estimate(nextCell), order++, nextState});
        }
    }
    return {};
}
// What a way over the cells costs: one per step plus one per change of direction, the first step
// counting as one.
inline int32_t wayCost(const std::vector<int32_t>& cells)
{
    int32_t total = 0;
    for (size_t i = 1; i < cells.size(); ++i)
    {
        const int32_t step = cells[i] - cells[i - 1];
        total += 1 + ((i == 1 || step != cells[i - 1] - cells[i - 2]) ? 1 : 0);
    }
    return total;
}

} // namespace gametest
