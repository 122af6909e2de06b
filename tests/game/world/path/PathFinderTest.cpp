// The grid's A* search: the ways it picks among equal ones, where it finds none, a finder reused
// across searches and across the wrap of its generations, and the textbook search as a yardstick.
#include "bench/support/TextbookAStar.h"
#include "engine/core/containers/Random.h"
#include "game/world/path/PathFinderAStar.h"
#include "game/world/target/Target.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/CaseName.h"
#include "tests/support/game/PathTestGrid.h"
#include "tests/support/game/WardRulesAStar.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace gametest
{
namespace
{

using Cells = std::vector<std::pair<int, int>>;

// Cells are pairs of column and row, counted from 0, and each string in rows is one row from the
// top. In {"..#", "...", "..."} the wall is therefore cell (2, 0).
struct SearchCase
{
    std::string name;
    std::vector<std::string> rows;
    std::pair<int, int> start;
    std::pair<int, int> goal;
    // Empty: no way.
    Cells way;
};

using testsupport::operator<<;

class AStarWay : public PathTestGrid, public testing::WithParamInterface<SearchCase>
{
};

// Checks the exact cells and not just the cost, because many rows have several ways of equal cost.
// Changing how the finder orders equal entries can break these cases while the ways stay just as
// cheap.
TEST_P(AStarWay, FindsTheWayTheTieRulesPick)
{
    const SearchCase& c = GetParam();
    const Grid* grid = drawGrid(c.rows);
    PathFinderAStar finder;
    Path path;
    const bool found = finder.findPath(*grid, *grid->getNode(c.start.first, c.start.second),
                                       *grid->getNode(c.goal.first, c.goal.second), path);
    // An empty way stands for a failed search, so the row with start and goal in one cell expects
    // false as well, not a way of one cell.
    EXPECT_EQ(found, !c.way.empty());
    EXPECT_EQ(cellsOf(*grid, path), c.way);
    if (found)
    {
        // The corners of the cells, in walking order.
        for (int i = 0; i < path.size(); ++i)
            EXPECT_EQ(path[i], grid->cellCorner(c.way[static_cast<size_t>(i)].first,
                                                c.way[static_cast<size_t>(i)].second));
    }
}

// In the drawings '.' is a free cell, '#' a blocked one and 'r' a reserved one. Each way lists the
// start and the goal too, so a straight walk over four steps has five cells. Only a blocked start
// may be left; a blocked goal fails even when it lies next to the start.
INSTANTIATE_TEST_SUITE_P(
    PathFinderAStar, AStarWay,
    testing::Values(
        SearchCase{"open 3x3 goes down first",
                   {"...", "...", "..."},
                   {0, 0},
                   {2, 2},
                   {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        SearchCase{"open 3x3 the other way",
                   {"...", "...", "..."},
                   {2, 2},
                   {0, 0},
                   {{2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}},
        SearchCase{"open 5x5 down column 0 then along row 4",
                   {".....", ".....", ".....", ".....", "....."},
                   {0, 0},
                   {4, 4},
                   {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
        SearchCase{"around a blocked column",
                   {".....", ".#...", ".#...", ".#...", "....."},
                   {0, 2},
                   {4, 2},
                   {{0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}}},
        // Through (1, 1) both ways take three steps, but only the one that enters it from the side
        // goes on without a turn: it costs 5, the other 6.
        SearchCase{"a cell keeps its cheapest arrival from each side",
                   {"..#", "...", "..."},
                   {0, 0},
                   {2, 1},
                   {{0, 0}, {0, 1}, {1, 1}, {2, 1}}},
        // Ways of equal cost that only the heap's rules for equal keys tell apart: a pushed cell
        // rises above a parent with an equal key, a sinking one passes an equal child.
        SearchCase{"the heap's rules for equal keys pick the way",
                   {"...#", "....", "#..."},
                   {3, 2},
                   {0, 0},
                   {{3, 2}, {2, 2}, {1, 2}, {1, 1}, {1, 0}, {0, 0}}},
        SearchCase{"the heap passes an equal child",
                   {"....", "..#.", "...."},
                   {1, 1},
                   {3, 1},
                   {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 1}}},
        // Both first steps reach (1, 1) at the same cost; the cell keeps the arrival found first.
        SearchCase{"open 3x3 the first arrival at an equal cost stays",
                   {"...", "...", "..."},
                   {0, 2},
                   {1, 1},
                   {{0, 2}, {1, 2}, {1, 1}}},
        SearchCase{"a straight way has no turn",
                   {"....."},
                   {0, 0},
                   {4, 0},
                   {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        SearchCase{"reserved cells are walked through",
                   {".r.", "rrr", ".r."},
                   {0, 0},
                   {2, 2},
                   {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        SearchCase{
            "a blocked start is left", {"#..", "...", "..."}, {0, 0}, {2, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        SearchCase{"a blocked goal is never reached", {"..#", "...", "..."}, {1, 0}, {2, 0}, {}},
        SearchCase{"start and goal in one cell", {"...", "...", "..."}, {1, 1}, {1, 1}, {}},
        SearchCase{"a walled-in goal", {"..#.", "..##", "...."}, {0, 0}, {3, 0}, {}}),
    testsupport::NameField());

TEST_F(PathTestGrid, WaysCostStepsPlusTurns)
{
    PathFinderAStar finder;
    Path path;
    // An open grid has many ways of four steps from corner to corner, but a single turn is the
    // least that any of them can have. The cost is thus fixed, whichever way the finder picks.
    const Grid* open = openGrid(3, 3);
    ASSERT_TRUE(finder.findPath(*open, *open->getNode(0, 0), *open->getNode(2, 2), path));
    // Four steps, the first step and the one turn.
    EXPECT_EQ(wayCost(indicesOf(*open, path)), 6);
    const Grid* walled = drawGrid({"..#", "...", "..."});
    path.clear();
    ASSERT_TRUE(finder.findPath(*walled, *walled->getNode(0, 0), *walled->getNode(2, 1), path));
    // Three steps, the first step and one turn make 5: down to (0, 1), then right through (1, 1)
    // to (2, 1). Going right first would turn twice, at (1, 0) and at (1, 1), and cost 6.
    EXPECT_EQ(wayCost(indicesOf(*walled, path)), 5);
}

TEST_F(PathTestGrid, NodesOfAnotherGridNameNoCell)
{
    const Grid* grid = openGrid(3, 3);
    // Same size and cell size as the first grid, so the nodes have the same columns and rows. Only
    // the grid they belong to can tell them apart, and it has to be checked for the start and the
    // goal alike.
    Grid* other = keep(new Grid());
    other->create(3, 3, CELL, CELL);
    PathFinderAStar finder;
    Path path;
    EXPECT_FALSE(finder.findPath(*grid, *grid->getNode(0, 0), *other->getNode(2, 2), path));
    EXPECT_FALSE(finder.findPath(*grid, *other->getNode(0, 0), *grid->getNode(2, 2), path));
    EXPECT_EQ(path.size(), 0);
}

// Random walls on a grid of the size; the same seed draws the same grid.
std::vector<std::string> randomRows(Tovan2::Random& random, int width, int height, int wallPercent)
{
    // Every cell takes exactly one draw, row by row, so a grid uses up width times height numbers
    // of the sequence. With a wallPercent of 0 no drawn number is below it and the grid stays
    // open.
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    for (std::string& row : rows)
        for (char& cell : row)
            if (random.nextInt(0, 100) < wallPercent)
                cell = '#';
    return rows;
}

// A free cell drawn at random.
std::pair<int, int> freeCell(Tovan2::Random& random, const Grid& grid)
{
    // Draws again until the cell is free, so the grid must have at least one free cell or the loop
    // never ends. The number of draws depends on the walls, and with it every later draw from the
    // same generator.
    for (;;)
    {
        const int column = random.nextInt(0, grid.getGridWidth());
        const int row = random.nextInt(0, grid.getGridHeight());
        if (!grid.getNode(column, row)->isBlocked())
            return {column, row};
    }
}

TEST_F(PathTestGrid, AReusedFinderFindsWhatAFreshOneFinds)
{
    Tovan2::Random random(7);
    // This finder lives through all five grids, while a fresh one is made for each search as the
    // yardstick. Any record left over from an earlier search or grid would show up as a difference
    // between the two.
    PathFinderAStar reused;
    int found = 0;
    // Grids of growing and shrinking size: the kept records grow, and shrink never.
    for (const auto& size : {std::pair<int, int>{8, 6}, {30, 20}, {12, 40}, {5, 5}, {40, 30}})
    {
        const Grid* grid = drawGrid(randomRows(random, size.first, size.second, 25));
        for (int search = 0; search < 40; ++search)
        {
            const auto start = freeCell(random, *grid);
            const auto goal = freeCell(random, *grid);
            PathFinderAStar fresh;
            Path expected;
            Path actual;
            const bool freshFound = fresh.findPath(*grid, *grid->getNode(start.first, start.second),
                                                   *grid->getNode(goal.first, goal.second), expected);
            const bool reusedFound = reused.findPath(*grid, *grid->getNode(start.first, start.second),
                                                     *grid->getNode(goal.first, goal.second), actual);
            EXPECT_EQ(reusedFound, freshFound);
            // Compares the points as well as the result: a stale record could still lead to a way,
            // only to a different one.
            EXPECT_EQ(pointsOf(actual), pointsOf(expected));
            found += freshFound ? 1 : 0;
        }
        // Searching the 12 by 40 grid needs 480 records, but the 30 by 20 grid before it already
        // asked for 600, so the capacity may be larger than the current grid.
        EXPECT_GE(reused.getCapacity(), size.first * size.second);
    }
    // The last grid is the largest, with 1200 cells. The exact match shows that the capacity
    // follows the largest grid and does not add up over the five sizes.
    EXPECT_EQ(reused.getCapacity(), 40 * 30);
    // There are 200 searches in all. Without this check the comparison could pass on failed
    // searches alone, where both paths are empty.
    EXPECT_GT(found, 100) << "the walls leave most searches a way";
}

TEST_F(PathTestGrid, TheGenerationsWrapWithoutStaleMarks)
{
    Tovan2::Random random(11);
    std::vector<std::string> rows = randomRows(random, 20, 15, 25);
    // A sealed cell: a search for it reaches, and marks, every cell it can.
    rows[1][1] = '.';
    // Rows come first in the index, so these are the cells (1, 0), (1, 2), (0, 1) and (2, 1), the
    // four neighbours of (1, 1). They are set after the random walls, whatever was drawn there.
    rows[0][1] = rows[2][1] = rows[1][0] = rows[1][2] = '#';
    const Grid* grid = drawGrid(rows);
    PathFinderAStar reused;
    Path unused;
    // The first search leaves the marks of generations 1 and 2 everywhere; after the wrap the
    // generations start from 1 and 2 again.
    auto first = freeCell(random, *grid);
    // The sealed cell is itself free and may be drawn. As a start it would coincide with the goal,
    // and the search would not spread its marks over the grid.
    while (first == std::pair<int, int>{1, 1})
        first = freeCell(random, *grid);
    EXPECT_FALSE(
        reused.findPath(*grid, *grid->getNode(first.first, first.second), *grid->getNode(1, 1), unused));
    // The number is 15 short of 2^32, so the thirty searches below carry the counter over its end.
    // Getting there by searching alone would take billions of generations.
    reused.advanceGenerations(0xFFFFFFF1u);
    bool wrapped = false;
    for (int search = 0; search < 30; ++search)
    {
        const auto start = freeCell(random, *grid);
        const auto goal = freeCell(random, *grid);
        PathFinderAStar fresh;
        Path expected;
        Path actual;
        const bool freshFound = fresh.findPath(*grid, *grid->getNode(start.first, start.second),
                                               *grid->getNode(goal.first, goal.second), expected);
        EXPECT_EQ(reused.findPath(*grid, *grid->getNode(start.first, start.second),
                                  *grid->getNode(goal.first, goal.second), actual),
                  freshFound);
        EXPECT_EQ(pointsOf(actual), pointsOf(expected)) << "search " << search;
        // Open generations are odd and each closed one is the even number after it. Keeping this
        // across the wrap means that a number used for open cells never serves for closed ones.
        EXPECT_EQ(reused.getOpenGeneration() % 2, 1u);
        EXPECT_EQ(reused.getClosedGeneration(), reused.getOpenGeneration() + 1);
        // The counter was moved close to its upper end, so a value below 100 shows that it has
        // started again. Once seen, this is remembered for the check after the loop.
        wrapped = wrapped || reused.getOpenGeneration() < 100;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(PathTestGrid, AWarmFinderSearchesWithoutAllocating)
{
    // The first round below demands a count above zero, so the test makes sense only where
    // allocations can be counted.
    if (!testsupport::AllocationCounter::available())
        GTEST_SKIP() << "allocations are counted through the address sanitizer's allocator";
    Tovan2::Random random(3);
    const Grid* grid = drawGrid(randomRows(random, 64, 48, 20));
    PathFinderAStar finder;
    Path path;
    // All starts and goals are drawn beforehand. Both rounds then run the same fifty searches, and
    // neither the drawing nor the growth of this list falls into the counted part.
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> searches;
    for (int i = 0; i < 50; ++i)
        searches.push_back({freeCell(random, *grid), freeCell(random, *grid)});
    // The first round sizes the finder's records and the path's storage.
    for (int round = 0; round < 2; ++round)
    {
        // Made anew in each round, so the second round's count does not include what the first one
        // allocated.
        testsupport::AllocationCounter counter;
        for (const auto& search : searches)
        {
            // Emptied before each search, since the path is shared by all of them. Clearing must
            // keep the storage, or the second round would have to allocate it again.
            path.clear();
            finder.findPath(*grid, *grid->getNode(search.first.first, search.first.second),
                            *grid->getNode(search.second.first, search.second.second), path);
        }
        // The first round proves that the counter notices the finder's allocations. Without that,
        // a count of zero in the second round would say nothing.
        if (round == 0)
            EXPECT_GT(counter.count(), 0);
        else
            EXPECT_EQ(counter.count(), 0);
    }
}

// A goal nobody can stand on is refused before the records are made: a fresh finder stays empty.
TEST_F(PathTestGrid, AFreshFinderAskedForABlockedGoalAllocatesNothing)
{
    const Grid* grid = drawGrid({"..#", "...", "..."});
    PathFinderAStar finder;
    Path path;
    // The test is not skipped where counting is unavailable: the refusal, the empty path and the
    // capacity of 0 can be checked anyway, and only the count is left out.
    const bool counted = testsupport::AllocationCounter::available();
    long allocations = 0;
    {
        testsupport::AllocationCounter counter;
        EXPECT_FALSE(finder.findPath(*grid, *grid->getNode(0, 0), *grid->getNode(2, 0), path));
        // Read while the counter still covers nothing but the search, before the checks that
        // follow can add allocations of their own.
        allocations = counter.count();
    }
    EXPECT_EQ(path.size(), 0);
    EXPECT_EQ(finder.getCapacity(), 0);
    if (counted)
    {
        EXPECT_EQ(allocations, 0);
    }
}

TEST_F(PathTestGrid, WaysCostWhatTheTextbookSearchFinds)
{
    Tovan2::Random random(5);
    struct Size
    {
        int width;
        int height;
        // The chance in percent that a cell becomes a wall, as randomRows takes it.
        int walls;
    };
    int searches = 0;
    for (const Size& size : {Size{64, 48, 20}, Size{128, 128, 30}})
    {
        const Grid* grid = drawGrid(randomRows(random, size.width, size.height, size.walls));
        // One finder serves all sixty searches on a grid, so the costs are also checked for a
        // finder that carries records from earlier searches.
        PathFinderAStar finder;
        for (int search = 0; search < 60; ++search)
        {
            const auto start = freeCell(random, *grid);
            const auto goal = freeCell(random, *grid);
            Path path;
            const bool found = finder.findPath(*grid, *grid->getNode(start.first, start.second),
                                               *grid->getNode(goal.first, goal.second), path);
            // Gives the way as cell indices, empty when there is none. The finder's path is turned
            // into the same form by indicesOf, so that wayCost measures both alike.
            const std::vector<int32_t> textbook =
                textbookAStar(*grid, start.first, start.second, goal.first, goal.second);
            EXPECT_EQ(found, !textbook.empty()) << "search " << search;
            // The cheapest cost is one number; ways of equal cost may trade a step for a turn, so the
            // number of cells may differ between the two.
            EXPECT_EQ(wayCost(indicesOf(*grid, path)), wayCost(textbook)) << "search " << search;
            searches += found ? 1 : 0;
        }
    }
    // More than half of the 120 searches must find a way; for the failed ones the cost comparison
    // has only two empty ways to compare.
    EXPECT_GT(searches, 60);
}

// Random grids of one size and wall density, each searched between random free cells.
struct RandomGridsCase
{
    std::string name;
    // Each case seeds its own generator, so its grids and searches do not depend on which other
    // cases run or in what order.
    uint32_t seed;
    int width;
    int height;
    int wallPercent;
    int grids;
    int searchesPerGrid;
};

class AStarAgainstTheRules : public PathTestGrid, public testing::WithParamInterface<RandomGridsCase>
{
};

// Where the rules' way is a cheapest one, the finder walks it cell by cell. Where the rules' single
// record per cell loses a cheaper arrival, the finder's way is cheaper, and then a cheapest one.
TEST_P(AStarAgainstTheRules, WalksTheRulesWayWheneverItIsACheapestOne)
{
    const RandomGridsCase& c = GetParam();
    Tovan2::Random random(c.seed);
    // Kept across all grids of the case, so each search also runs over the records of the earlier
    // ones.
    PathFinderAStar reused;
    int cheapest = 0;
    for (int gridNumber = 0; gridNumber < c.grids; ++gridNumber)
    {
        const Grid* grid = drawGrid(randomRows(random, c.width, c.height, c.wallPercent));
        for (int search = 0; search < c.searchesPerGrid; ++search)
        {
            const auto start = freeCell(random, *grid);
            const auto goal = freeCell(random, *grid);
            // Two yardsticks for the same search: the rules' way says which cells to walk, the
            // textbook way says what the cheapest cost is. All three must agree on whether there
            // is a way at all.
            const std::vector<int32_t> rules =
                wardRulesAStar(*grid, start.first, start.second, goal.first, goal.second);
            const std::vector<int32_t> textbook =
                textbookAStar(*grid, start.first, start.second, goal.first, goal.second);
            Path path;
            const bool found = reused.findPath(*grid, *grid->getNode(start.first, start.second),
                                               *grid->getNode(goal.first, goal.second), path);
            const std::vector<int32_t> way = indicesOf(*grid, path);
            // Names the grid and both cells for a failure message, since one case runs hundreds of
            // searches.
            const std::string where = "grid " + std::to_string(gridNumber) + " from (" +
                                      std::to_string(start.first) + ", " + std::to_string(start.second) +
                                      ") to (" + std::to_string(goal.first) + ", " +
                                      std::to_string(goal.second) + ")";
            EXPECT_EQ(found, !rules.empty()) << where;
            EXPECT_EQ(found, !textbook.empty()) << where;
            // With no way there is nothing to compare, and the search does not count towards
            // cheapest.
            if (!found)
                continue;
            EXPECT_EQ(wayCost(way), wayCost(textbook)) << where;
            // Equal costs mean that the rules' way is a cheapest one, and then every cell must
            // match. Otherwise the rules' way must cost more; were it cheaper, the textbook search
            // would not have found the cheapest cost.
            if (wayCost(rules) == wayCost(textbook))
            {
                EXPECT_EQ(way, rules) << where;
                ++cheapest;
            }
            else
            {
                EXPECT_GT(wayCost(rules), wayCost(textbook)) << where;
            }
        }
    }
    // For the open 3x3 case this asks for more than 100 of 200 searches. Failed searches count
    // against it, including those whose start and goal are the same cell.
    EXPECT_GT(cheapest, c.grids * c.searchesPerGrid / 2) << "most searches compare cell by cell";
}

// The numbers are seed, width, height, wall percentage, grids and searches per grid. The case with
// many walls thus draws 150 grids of 12 by 9 at 35 percent and searches each five times.
INSTANTIATE_TEST_SUITE_P(PathFinderAStar, AStarAgainstTheRules,
                         testing::Values(RandomGridsCase{"open 3x3", 1, 3, 3, 0, 20, 10},
                                         RandomGridsCase{"open 6x4", 2, 6, 4, 0, 20, 10},
                                         RandomGridsCase{"3x3 with walls", 3, 3, 3, 20, 100, 4},
                                         RandomGridsCase{"5x5 with few walls", 4, 5, 5, 10, 100, 5},
                                         RandomGridsCase{"8x6 with walls", 5, 8, 6, 25, 150, 5},
                                         RandomGridsCase{"12x9 with many walls", 6, 12, 9, 35, 150, 5},
                                         RandomGridsCase{"16x16 with walls", 7, 16, 16, 20, 60, 10},
                                         RandomGridsCase{"a long strip", 8, 30, 3, 15, 60, 5},
                                         RandomGridsCase{"a tall strip", 9, 3, 30, 15, 60, 5}),
                         testsupport::NameField());

class PathCalculate : public PathTestGrid
{
};

TEST_F(PathCalculate, TheWayRunsFromExactPositionToExactPosition)
{
    openGrid(3, 3);
    PathFinderAStar finder;
    Path path;
    ASSERT_TRUE(
        Path::calculate(path, finder, &level, Target::atPoint(5.0f, 6.0f), Target::atPoint(70.0f, 71.0f)));
    // The points lie in the cells (0, 0) and (2, 2), which gives the corners (0, 0), (0, 32), (0,
    // 64), (32, 64) and (64, 64). The first and last corner are replaced by the exact positions;
    // those between stay.
    const std::vector<Tovan2::Point_t<float>> expected = {{5, 6}, {0, 32}, {0, 64}, {32, 64}, {70, 71}};
    EXPECT_EQ(pointsOf(path), expected);
}

TEST_F(PathCalculate, AGridNodeTargetStandsOnItsCellsCorner)
{
    const Grid* grid = openGrid(3, 3);
    // Column 2 at 32 units a cell puts the corner at x = 64, and row 0 at y = 0. Since a node
    // target's exact position is this corner, the way ends there.
    const Target to = Target::ofGridNode(grid->getNode(2, 0));
    EXPECT_EQ(to.getGridNode(), grid->getNode(2, 0));
    EXPECT_EQ(to.getPosition(), Tovan2::Point_t<float>(64.0f, 0.0f));
    PathFinderAStar finder;
    Path path;
    ASSERT_TRUE(Path::calculate(path, finder, &level, Target::atPoint(1.0f, 1.0f), to));
    EXPECT_EQ(pointsOf(path).back(), Tovan2::Point_t<float>(64.0f, 0.0f));
}

TEST_F(PathCalculate, NoWayLeavesThePathEmpty)
{
    const Grid* grid = drawGrid({"..#", "...", "..."});
    PathFinderAStar finder;
    const Target inside = Target::atPoint(1.0f, 1.0f);
    struct Case
    {
        const char* name;
        Target from;
        Target to;
        iLevelServices* level;
    };
    const Target sprite = Target::ofSprite(nullptr);
    // In the first row both points fall into cell (0, 0), as 1 and 30 are below 32. The point (70,
    // 5) lies in the wall at (2, 0), and y = 200 is beyond the grid's three rows, which end at 96.
    const Case cases[] = {
        {"the same cell", inside, Target::atPoint(30.0f, 30.0f), &level},
        {"a blocked goal", inside, Target::atPoint(70.0f, 5.0f), &level},
        {"a goal outside the grid", inside, Target::atPoint(-40.0f, 5.0f), &level},
        {"a start outside the grid", Target::atPoint(5.0f, 200.0f), inside, &level},
        {"the empty target", Target(), inside, &level},
        {"a sprite target without a sprite", inside, sprite, &level},
        {"no level services", inside, Target::atPoint(70.0f, 70.0f), nullptr},
    };
    for (const Case& c : cases)
    {
        Path path;
        // The path starts out with a point in it, so the check for size 0 proves that a failed
        // call empties the path instead of leaving it as it was.
        path.pushBack({1.0f, 2.0f});
        EXPECT_FALSE(Path::calculate(path, finder, c.level, c.from, c.to)) << c.name;
        EXPECT_EQ(path.size(), 0) << c.name;
    }
    // The two targets have a way on this grid, from cell (0, 0) to (2, 2), so the failure can only
    // come from the level no longer being current.
    level.current = false;
    Path path;
    EXPECT_FALSE(Path::calculate(path, finder, &level, inside, Target::atPoint(70.0f, 70.0f)));
    // Set back first, so that the next failure rests on the grid alone: one on which create was
    // never called.
    level.current = true;
    level.grid = keep(new Grid());
    EXPECT_FALSE(Path::calculate(path, finder, &level, inside, Target::atPoint(70.0f, 70.0f)));
    (void)grid;
}

} // namespace
} // namespace gametest
