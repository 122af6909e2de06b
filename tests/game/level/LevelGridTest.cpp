// The level's walk grid: made from the description's "grid" entry with its "cells" rows, kept in
// the grid layer, and reached by the world through the level services.
#include "game/world/grid/Grid.h"
#include "game/world/grid/GridNodeLock.h"
#include "game/world/path/Path.h"
#include "game/world/path/PathFinderAStar.h"
#include "game/world/target/Target.h"
#include "tests/support/game/LevelTest.h"

#include <string>

namespace gametest
{
namespace
{

// Builds walk grids from Lua descriptions and checks their size, cells, place in the layers and
// use by the rest of the world. The fixture puts the description in a Lua global and hands it to
// the level's grid part, and its two helpers read the blocked count and area id of single cells.
// The tests then follow the grid outwards: into the grid layer, to the level services that world
// objects ask, under the areas that mark it, and through the path finder the level keeps. Asking
// for a new grid ends the old one first, even when the new description makes none.
class LevelGridTest : public LevelTest
{
protected:
    // The level's grid made from the description, which stays reachable as the global "gridDesc".
    Grid* levelGrid(Level* made, const std::string& description)
    {
        // The table is kept in a global because createGrid() writes the widened sizes back into
        // it, and a test can read them there.
        run("gridDesc = " + description);
        return made->grid().createGrid(host->getGlobal("gridDesc"));
    }

    // -99 for a cell the grid does not have.
    static int blocked(const Grid* grid, int column, int row)
    {
        const GridNode* node = grid->getNode(column, row);
        return node ? node->getBlocked() : -99;
    }
    static int area(const Grid* grid, int column, int row)
    {
        const GridNode* node = grid->getNode(column, row);
        return node ? node->getAreaId() : -99;
    }
};

TEST_F(LevelGridTest, CellsRowsSizeTheGridBlockCellsAndMarkTheFloor)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    // Both '#' and 'X' block a cell, '.' leaves it free, and 'O' leaves it free and gives it area
    // id 0. The first text is the top row, its first character column 0.
    Grid* grid = levelGrid(made, "{class = 'Grid', cellWidth = 32, cellHeight = 32, cells = {'..#', 'X.O'}}");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getGridWidth(), 3);
    EXPECT_EQ(grid->getGridHeight(), 2);
    // The widened sizes stay in the description.
    EXPECT_EQ(number("gridDesc.gridWidth"), 3.0);
    EXPECT_EQ(number("gridDesc.gridHeight"), 2.0);
    // Indexed by row first, so the layout matches the texts, while the helpers take the column
    // first.
    const int expectedBlocked[2][3] = {{0, 0, 1}, {1, 0, 0}};
    const int expectedArea[2][3] = {{-1, -1, -1}, {-1, -1, 0}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_EQ(blocked(grid, column, row), expectedBlocked[row][column]) << column << "," << row;
            EXPECT_EQ(area(grid, column, row), expectedArea[row][column]) << column << "," << row;
        }
    // The blocked cells stay blocked while the level lives.
    step(100);
    EXPECT_EQ(blocked(grid, 2, 0), 1);
    EXPECT_EQ(made->grid().getGrid(), grid);
}

TEST_F(LevelGridTest, RowsWidenOnlyAMissingOrSmallerSize)
{
    struct Case
    {
        const char* sizes;
        int width;
        int height;
    };
    // The rows are 3 wide and 2 high. A larger size is kept, as with 5 or height 4, while the
    // smaller 2 and 2.5 are raised to 3. Each size is settled separately from the other.
    const Case cases[] = {
        {"", 3, 2},
        {"gridWidth = 5,", 5, 2},
        {"gridWidth = 2,", 3, 2},
        {"gridHeight = 1,", 3, 2},
        {"gridHeight = 4, gridWidth = 2.5,", 3, 4},
    };
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    // One level serves all the rows, so each grid also replaces the one before it.
    for (const Case& c : cases)
    {
        Grid* grid = levelGrid(made, std::string("{class = 'Grid', ") + c.sizes +
                                         " cellWidth = 10, cellHeight = 10, cells = {'..#', 'X.O'}}");
        ASSERT_NE(grid, nullptr) << c.sizes;
        EXPECT_EQ(grid->getGridWidth(), c.width) << c.sizes;
        EXPECT_EQ(grid->getGridHeight(), c.height) << c.sizes;
        // The cells keep their places counted from the top left, whatever the grid's final size:
        // '#' at 2,0, 'X' at 0,1 and 'O' at 2,1.
        EXPECT_EQ(blocked(grid, 2, 0), 1) << c.sizes;
        EXPECT_EQ(blocked(grid, 0, 1), 1) << c.sizes;
        EXPECT_EQ(area(grid, 2, 1), 0) << c.sizes;
    }
}

TEST_F(LevelGridTest, OnlyTextsAreRows)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    Grid* grid =
        levelGrid(made, "{class = 'Grid', cellWidth = 10, cellHeight = 10, cells = {'#.', 7, {}, '.#'}}");
    ASSERT_NE(grid, nullptr);
    // The number and the empty table are skipped without taking up a row, so '.#' becomes row 1
    // and not row 3.
    EXPECT_EQ(grid->getGridHeight(), 2);
    EXPECT_EQ(blocked(grid, 0, 0), 1);
    EXPECT_EQ(blocked(grid, 1, 1), 1);
    EXPECT_EQ(blocked(grid, 1, 0) + blocked(grid, 0, 1), 0);
}

TEST_F(LevelGridTest, TheWorldReachesTheCurrentLevelsGrid)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    iLevelServices* services = Tovan2::findService<iLevelServices>();
    ASSERT_NE(services, nullptr);
    // A current level alone is not enough: until it has a grid, the services answer null.
    EXPECT_EQ(services->getLevelGrid(), nullptr);
    Grid* grid =
        levelGrid(made, "{class = 'Grid', gridWidth = 4, gridHeight = 4, cellWidth = 10, cellHeight = 10}");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(services->getLevelGrid(), grid);
    {
        // A world object's lock lands on the level's grid.
        const GridNodeLock lock(GridNodeLock::RESERVING, 3, 3);
        EXPECT_EQ(grid->getNode(3, 3)->getReserved(), 1);
    }
    EXPECT_EQ(grid->getNode(3, 3)->getReserved(), 0);
    // The fixture still keeps the level and its grid alive here, but the services reach only the
    // grid of the current level.
    levels->context.releaseCurrent();
    EXPECT_EQ(services->getLevelGrid(), nullptr);
}

TEST_F(LevelGridTest, TheGridJoinsTheGridLayerWhicheverComesFirst)
{
    Level* early = makeLevel();
    ASSERT_NE(early, nullptr);
    Grid* grid =
        levelGrid(early, "{class = 'Grid', gridWidth = 2, gridHeight = 2, cellWidth = 10, cellHeight = 10}");
    ASSERT_NE(grid, nullptr);
    // Without layers there is no place for the grid yet, so the level keeps it apart from the tree
    // until createStandardLayers() attaches it.
    EXPECT_EQ(grid->getParent(), nullptr);
    early->createStandardLayers();
    EXPECT_EQ(grid->getParent(), early->layers().getGridLayer());

    // The other order, with the layers first, attaches the grid as soon as it is made.
    Level* late = makeStandardLevel();
    ASSERT_NE(late, nullptr);
    grid =
        levelGrid(late, "{class = 'Grid', gridWidth = 2, gridHeight = 2, cellWidth = 10, cellHeight = 10}");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getParent(), late->layers().getGridLayer());
}

TEST_F(LevelGridTest, ANewGridReplacesTheOldOneWithItsOwnCells)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    // Keeps the old grid alive so that its obsolete mark can be read after the replacement.
    Tovan2::SmartPtr<Grid> first(
        levelGrid(made, "{class = 'Grid', cellWidth = 10, cellHeight = 10, cells = {'##'}}"));
    ASSERT_NE(first, nullptr);
    Grid* second = levelGrid(made, "{class = 'Grid', cellWidth = 10, cellHeight = 10, cells = {'.#'}}");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isObsolete());
    // This cell was blocked in the first grid, so a 0 here shows that no block was carried over.
    EXPECT_EQ(blocked(second, 0, 0), 0);
    EXPECT_EQ(blocked(second, 1, 0), 1);
    EXPECT_EQ(Tovan2::findService<iLevelServices>()->getLevelGrid(), second);
}

TEST_F(LevelGridTest, ADescriptionThatMakesNoGridLeavesTheLevelWithoutOne)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    // Three ways to fail: a class that is not a grid, a table that names no class, and a text in
    // place of a table. Each one is reported and leaves null both in the level and in the
    // services.
    for (const char* description : {"{class = 'Sprite', cells = {'#'}}", "{cells = {'#'}}", "'grid'"})
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(levelGrid(made, description), nullptr) << description;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("makes no Grid"), std::string::npos) << description << ": " << log;
        EXPECT_EQ(made->grid().getGrid(), nullptr);
        EXPECT_EQ(Tovan2::findService<iLevelServices>()->getLevelGrid(), nullptr);
    }
}

TEST_F(LevelGridTest, ALevelWithoutAGridDescriptionHasNoGridAndSaysNothing)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    // A grid is made first so that the nil below has something to remove. A missing description
    // drops the old grid, but silently, unlike a wrong one.
    ASSERT_NE(levelGrid(made, "{class = 'Grid', cellWidth = 10, cellHeight = 10, cells = {'#'}}"), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(levelGrid(made, "nil"), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("grid"), std::string::npos) << log;
    EXPECT_EQ(made->grid().getGrid(), nullptr);
    EXPECT_EQ(Tovan2::findService<iLevelServices>()->getLevelGrid(), nullptr);
}

TEST_F(LevelGridTest, AreasMarkTheCellsTheyCoverAndClearingGivesThemBack)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    // A rectangle is x, y, width and height. The grid below covers 128 by 128: {0, 0, 64, 64}
    // takes columns 0 and 1 of rows 0 and 1, and {-100, 96, 132, 200} ends at x = 32, so only
    // column 0 of row 3 is left of it. The third area has no rectangles and marks nothing.
    run("areaList = {{class = 'Area', id = 1, areas = {{0, 0, 64, 64}}},"
        "           {class = 'Area', id = 2, areas = {{-100, 96, 132, 200}, {500, 0, 10, 10}}},"
        "           {class = 'Area', id = 3}}");
    made->areas().createAreas(host->getGlobal("areaList"));
    // Areas made before the grid mark it when it comes.
    Grid* grid = levelGrid(
        made, "{class = 'Grid', cellWidth = 32, cellHeight = 32, cells = {'....', '....', '....', '...O'}}");
    ASSERT_NE(grid, nullptr);
    // A rectangle ending on a cell border leaves the cell beyond; parts outside the grid are cut
    // away, and a rectangle wholly beyond it marks nothing.
    const int expected[4][4] = {{1, 1, -1, -1}, {1, 1, -1, -1}, {-1, -1, -1, -1}, {2, -1, -1, 0}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(area(grid, column, row), expected[row][column]) << column << "," << row;

    // Clearing sets every cell back to -1, including 3,3, whose 0 came from the 'O' in the rows
    // and not from an area.
    made->areas().clearAreas();
    EXPECT_EQ(made->areas().getAreaCount(), 0);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(area(grid, column, row), -1) << column << "," << row;
    // Areas made after the grid mark it at once.
    made->areas().createAreas(host->getGlobal("areaList"));
    // The grid is the same one as before the clearing, so areas can be taken away and made again
    // without rebuilding it.
    EXPECT_EQ(area(grid, 1, 1), 1);
}

TEST_F(LevelGridTest, AreaMarksFollowTheGridOffsetAndTheLastAreaWins)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    Grid* grid =
        levelGrid(made, "{class = 'Grid', gridWidth = 4, gridHeight = 4, cellWidth = 32, cellHeight = 32,"
                        " offset = {1, 0}}");
    ASSERT_NE(grid, nullptr);
    // The offset counts in cells: the pixels from 0 to 32 fall on column 1 instead of column 0.
    // Area 5 covers column 1 and area 6, being 64 wide, columns 1 and 2, so the later area 6 takes
    // over the shared column.
    run("areaList = {{class = 'Area', id = 5, areas = {{0, 0, 32, 32}}},"
        "            {class = 'Area', id = 6, areas = {{0, 0, 64, 32}}}}");
    made->areas().createAreas(host->getGlobal("areaList"));
    EXPECT_EQ(area(grid, 0, 0), -1);
    EXPECT_EQ(area(grid, 1, 0), 6);
    EXPECT_EQ(area(grid, 2, 0), 6);
    EXPECT_EQ(area(grid, 3, 0), -1);
}

TEST_F(LevelGridTest, ScriptsAskWhetherAWalkLeadsBetweenTwoPlaces)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    publish("level", made);
    ASSERT_NE(
        levelGrid(made,
                  "{class = 'Grid', cellWidth = 32, cellHeight = 32, cells = {'..#..', '..#..', '..#..'}}"),
        nullptr);
    // From cell 0,0 to cell 1,2, both left of the wall that fills column 2 in all three rows.
    EXPECT_TRUE(truth("level:canWalkFromTo({10, 10}, {40, 80})"));
    // x = 150 lies in column 4, beyond the wall, and no row has a gap.
    EXPECT_FALSE(truth("level:canWalkFromTo({10, 10}, {150, 10})"));
    // Into a blocked cell, outside the grid, or from nothing known.
    EXPECT_FALSE(truth("level:canWalkFromTo({10, 10}, {70, 10})"));
    EXPECT_FALSE(truth("level:canWalkFromTo({10, 10}, {10, 500})"));
    // A plain number names no place, so the question is answered with false instead of an error.
    EXPECT_FALSE(truth("level:canWalkFromTo(7, {40, 80})"));
    // From the level's valid position; without one nothing leads anywhere.
    EXPECT_FALSE(truth("level:canWalkTo({40, 80})"));
    // canWalkTo() starts from this position, so the same question that was refused above is now
    // answered with yes.
    run("level.validPosition = {10, 10}");
    EXPECT_TRUE(truth("level:canWalkTo({40, 80})"));
    EXPECT_FALSE(truth("level:canWalkTo({150, 80})"));
    // A call without a target is also answered with false.
    EXPECT_FALSE(truth("level:canWalkTo()"));
}

// The level keeps one finder for its walks and its questions: it grows to each new grid, and every
// answer is the one a fresh finder gives.
TEST_F(LevelGridTest, TheLevelsFinderAnswersAsAFreshOneWould)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    iLevelServices* services = Tovan2::findService<iLevelServices>();
    ASSERT_NE(services, nullptr);
    // Compares addresses: the services hand out the level's own finder, not a copy, so the world's
    // walks and the level's questions share its records.
    EXPECT_EQ(services->getPathFinder(), &made->grid().getPathFinder());
    struct Case
    {
        const char* grid;
        Tovan2::Point_t<float> from;
        Tovan2::Point_t<float> to;
    } cases[] = {
        {"{'..#..', '..#..', '.....'}", {10, 10}, {150, 10}},
        {"{'..#..', '..#..', '.....'}", {150, 70}, {10, 10}},
        {"{'..#..', '..#..', '..#..'}", {10, 10}, {150, 10}},
        {"{'........', '.######.', '......#.', '#####.#.', '........'}", {10, 10}, {10, 100}},
        {"{'........', '.######.', '......#.', '#####.#.', '........'}", {10, 100}, {250, 140}},
        {"{'........', '.######.', '......#.', '#####.#.', '........'}", {10, 10}, {170, 100}},
        // A smaller grid after a larger one.
        {"{'.#.', '...'}", {10, 10}, {70, 10}},
        {"{'.#.', '...'}", {10, 10}, {40, 10}},
    };
    int reachable = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.grid) + " from " + std::to_string(c.from.x) + "," +
                     std::to_string(c.from.y));
        const Grid* grid = levelGrid(
            made, std::string("{class = 'Grid', cellWidth = 32, cellHeight = 32, cells = ") + c.grid + "}");
        ASSERT_NE(grid, nullptr);
        // A new finder in each round has no records from earlier grids, so its answer is the
        // measure for the level's long-lived one.
        PathFinderAStar fresh;
        Path path;
        const bool expected =
            Path::calculate(path, fresh, services, Target::atPoint(c.from), Target::atPoint(c.to));
        // Leftovers from an earlier grid would show up here as a different answer, above all after
        // the change from 8 by 5 cells to 3 by 2.
        EXPECT_EQ(made->grid().canWalkFromTo(Target::atPoint(c.from), Target::atPoint(c.to)), expected);
        // A search that ran left its records, sized to the grid, with the level.
        if (expected)
        {
            EXPECT_GE(made->grid().getPathFinder().getCapacity(), grid->getCount());
        }
        reachable += expected ? 1 : 0;
    }
    // The last grid has only 6 cells, but the finder keeps the room for 40 it took for the
    // largest: it grows and does not shrink.
    EXPECT_EQ(made->grid().getPathFinder().getCapacity(), 8 * 5);
    // The count guards against both finders agreeing on the same wrong answer throughout.
    // Reachable are the first two cases, the fifth, the sixth and the seventh. The fifth starts in
    // the blocked cell 0,3 and still gets out, while the fourth and the eighth end in a blocked
    // cell and are refused.
    EXPECT_EQ(reachable, 5) << "the cases hold ways and walls";
    // Without a current level the services have no finder to offer, though the level itself still
    // exists.
    levels->context.releaseCurrent();
    EXPECT_EQ(services->getPathFinder(), nullptr);
}

} // namespace
} // namespace gametest
