// The walk grid: its description, the cell under a level position and back, its rebuilds, what
// lies outside it, and its Lua face.
#include "game/world/grid/Grid.h"
#include "tests/support/CaseName.h"
#include "tests/support/game/GameTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace gametest
{
namespace
{

// Checks the walk grid as built from a description, from C++ and from Lua. Sizes and offset are
// read from the description, the sizes decide how many nodes exist, and the offset shifts which
// cell lies under a level position. A table of positions covers the lookup; the other tests cover
// descriptions with missing or unusable values, rebuilds, and what a script sees. Rebuilding or
// clearing replaces the nodes, so node pointers taken earlier are invalid afterwards, while
// references held by Lua turn into null.
class GridTest : public GameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        GameTest::registerClasses(objectFactory);
        objectFactory.addFactory("Grid", Grid::createFactory());
    }

    // A grid made by the factory from the description, published as the global "grid".
    Grid* grid(const std::string& description)
    {
        // Null if the factory makes no grid; nothing is published then, so callers assert before
        // going on.
        Grid* made = create<Grid>(description);
        if (made)
            publish("grid", made);
        return made;
    }
};

// One position and the cell expected under it.
struct CellCase
{
    // Becomes the name of the test case through NameField.
    std::string name;
    float x;
    float y;
    // -1: no node.
    int column;
    int row;
};

using testsupport::operator<<;

// Joins the grid fixture with the table of positions, which the plain GridTest cases do not need.
class GridCellUnder : public GridTest, public testing::WithParamInterface<CellCase>
{
};

TEST_P(GridCellUnder, APositionFindsTheCellByTruncationTowardZero)
{
    const CellCase& c = GetParam();
    Grid* made = grid("{class = 'Grid', gridWidth = 4, gridHeight = 4, cellWidth = 32, cellHeight = 32}");
    ASSERT_NE(made, nullptr);
    GridNode* node = made->nodeAt(c.x, c.y);
    // A negative column marks a position outside. There the lookup gives null, and the floor is 0
    // instead of an error.
    if (c.column < 0)
    {
        EXPECT_EQ(node, nullptr);
        EXPECT_EQ(made->getFloorAt(c.x, c.y), 0.0f);
        return;
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getColumn(), c.column);
    EXPECT_EQ(node->getRow(), c.row);
    // Both ways to a cell must lead to the same node object, not merely to equal coordinates.
    EXPECT_EQ(node, made->getNode(c.column, c.row));
}

// In C++ converting NaN, infinity or a value too large for the type to an integer is undefined, so
// the lookup has to rule them out before it truncates.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// With cells of 32, 31.9 still falls in column 0 and 32 begins column 1; 127.9 / 32 is 3.99 and
// gives the last column, while 128 gives 4, which is outside. On the negative side -32 is the
// first value that truncates to -1.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridCellUnder,
    testing::Values(
        CellCase{"origin", 0.0f, 0.0f, 0, 0}, CellCase{"just left of the second column", 31.9f, 0.0f, 0, 0},
        CellCase{"on the second column", 32.0f, 0.0f, 1, 0},
        // trunc(-1 / 32) is 0, not -1.
        CellCase{"a little above and left of the origin", -1.0f, -1.0f, 0, 0},
        CellCase{"one cell left of the origin", -32.0f, 0.0f, -1, -1},
        CellCase{"last cell", 127.9f, 127.9f, 3, 3}, CellCase{"right of the grid", 128.0f, 5.0f, -1, -1},
        CellCase{"below the grid", 5.0f, 128.0f, -1, -1}, CellCase{"far away", 1e30f, -1e30f, -1, -1},
        CellCase{"not a number", kNaN, 0.0f, -1, -1}, CellCase{"infinite", 0.0f, kInfinity, -1, -1}),
    testsupport::NameField());

TEST_F(GridTest, TheOffsetNamesTheCellWhoseCornerIsTheOrigin)
{
    Grid* made = grid("{class = 'Grid', gridWidth = 5, gridHeight = 4, cellWidth = 32, cellHeight = 32,"
                      " offset = {x = 2, y = 1}}");
    ASSERT_NE(made, nullptr);
    // The corner is (cell - offset) times the cell size: (0 - 2) * 32 = -64 and (0 - 1) * 32 =
    // -32.
    EXPECT_EQ(made->cellCorner(0, 0), Tovan2::Point_t<float>(-64.0f, -32.0f));
    EXPECT_EQ(made->nodeAt(0.0f, 0.0f), made->getNode(2, 1));
    // The corner of every cell lies in that cell.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 5; ++column)
        {
            // Checks that cellCorner and nodeAt are inverse to each other, including the cells
            // left of and above the origin.
            const Tovan2::Point_t<float> corner = made->cellCorner(column, row);
            EXPECT_EQ(made->nodeAt(corner.x, corner.y), made->getNode(column, row)) << column << "," << row;
        }
}

TEST_F(GridTest, TheOffsetReadsEitherFormAndKeepsWhatIsMissing)
{
    Grid* made = grid("{class = 'Grid', gridWidth = 2, gridHeight = 2, cellWidth = 8, cellHeight = 8,"
                      " offset = {3, 4}}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getOffsetX(), 3);
    EXPECT_EQ(made->getOffsetY(), 4);
    struct Step
    {
        const char* offset;
        int x;
        int y;
    };
    // The steps build on each other: all are applied to the same grid, so a value that a step does
    // not set is the one left by the step before. The first starts from 3 and 4.
    const Step steps[] = {
        {"{x = 7}", 7, 4},            // y stays
        {"{y = 1.9}", 7, 1},          // truncated
        {"{x = '5', [2] = 6}", 7, 6}, // a text is no number
        {"false", 7, 6},              // not Lua-true: not read
        {"{x = -2, 9}", -2, 6},       // "x" wins over [1]
    };
    for (const Step& step : steps)
    {
        made->set(run(
            std::string("return {gridWidth = 2, gridHeight = 2, cellWidth = 8, cellHeight = 8, offset = ") +
            step.offset + "}"));
        EXPECT_EQ(made->getOffsetX(), step.x) << step.offset;
        EXPECT_EQ(made->getOffsetY(), step.y) << step.offset;
    }
}

TEST_F(GridTest, NodesStartFloorZeroCostOneWithoutAreaOrLocks)
{
    // The width 3.9 is cut to 3, which gives 3 * 2 = 6 nodes and a size of 3 * 10 by 2 * 20.
    Grid* made = grid("{class = 'Grid', gridWidth = 3.9, gridHeight = 2, cellWidth = 10, cellHeight = 20}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getGridWidth(), 3);
    EXPECT_EQ(made->getCount(), 6);
    EXPECT_EQ(made->getWidth(), 30.0f);
    EXPECT_EQ(made->getHeight(), 40.0f);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const GridNode* node = made->getNode(column, row);
            ASSERT_NE(node, nullptr);
            // Every node knows its grid and its own place in it.
            EXPECT_EQ(node->getGrid(), made);
            EXPECT_EQ(node->getColumn(), column);
            EXPECT_EQ(node->getRow(), row);
            EXPECT_EQ(node->getFloor(), 0);
            EXPECT_EQ(node->getCost(), 1);
            // -1 stands for a node without an area.
            EXPECT_EQ(node->getAreaId(), -1);
            EXPECT_EQ(node->getBlocked(), 0);
            EXPECT_EQ(node->getReserved(), 0);
        }
}

TEST_F(GridTest, AMissingOrNonPositiveSizeLeavesTheGridEmpty)
{
    // In turn a missing size, a zero, a negative one and a text, which is not converted to a
    // number.
    for (const char* sizes : {"gridHeight = 2, cellWidth = 10, cellHeight = 10",
                              "gridWidth = 2, gridHeight = 2, cellWidth = 0, cellHeight = 10",
                              "gridWidth = -3, gridHeight = 2, cellWidth = 10, cellHeight = 10",
                              "gridWidth = '2', gridHeight = 2, cellWidth = 10, cellHeight = 10"})
    {
        Grid* made = grid(std::string("{class = 'Grid', ") + sizes + "}");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getCount(), 0) << sizes;
        // One bad size voids all of them: the grid width reads 0 even where the description gave a
        // usable 2, and the cell width even where it gave 10.
        EXPECT_EQ(made->getGridWidth(), 0) << sizes;
        EXPECT_EQ(made->getCellWidth(), 0) << sizes;
        EXPECT_FALSE(made->isValid(0, 0)) << sizes;
        EXPECT_EQ(made->getNode(0, 0), nullptr) << sizes;
        // The cell size is 0 here, so the lookup must answer before it divides by it.
        EXPECT_EQ(made->nodeAt(0.0f, 0.0f), nullptr) << sizes;
        EXPECT_EQ(made->getWidth(), 0.0f) << sizes;
    }
}

TEST_F(GridTest, AGridOfTooManyCellsIsRefusedWithALogLine)
{
    // Has to start before the grid is made, since the line is written during creation.
    testing::internal::CaptureStderr();
    Grid* made =
        grid("{class = 'Grid', gridWidth = 100000, gridHeight = 100000, cellWidth = 1, cellHeight = 1}");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(made, nullptr);
    // The product is 10,000,000,000, more than a 32-bit integer holds, so the limit must be tested
    // without letting the multiplication overflow.
    EXPECT_EQ(made->getCount(), 0);
    EXPECT_FALSE(made->isValid(0, 0));
    EXPECT_NE(log.find("100000 x 100000"), std::string::npos) << log;
}

TEST_F(GridTest, ARebuildStartsEveryNodeAfreshAndKeepsTheOffset)
{
    Grid* made = grid("{class = 'Grid', gridWidth = 2, gridHeight = 2, cellWidth = 16, cellHeight = 16,"
                      " offset = {1, 1}}");
    ASSERT_NE(made, nullptr);
    // Marks one node, so that a rebuild which kept the old nodes would show.
    made->getNode(1, 1)->setAreaId(4);
    const uint32_t generation = made->getGeneration();
    ASSERT_TRUE(made->create(3, 3, 16, 16));
    // The generation differs after a rebuild, which lets a holder of older data recognise that the
    // nodes were replaced even though the grid object is the same.
    EXPECT_NE(made->getGeneration(), generation);
    EXPECT_EQ(made->getNode(1, 1)->getAreaId(), -1);
    EXPECT_EQ(made->getOffsetX(), 1);
    EXPECT_EQ(made->getOffsetY(), 1);
    // Clearing drops the nodes but, like a rebuild, leaves the offset alone.
    made->clear();
    EXPECT_EQ(made->getCount(), 0);
    EXPECT_EQ(made->getOffsetX(), 1);
}

TEST_F(GridTest, TheLuaClassReadsTheSizesAndTheCells)
{
    Grid* made = grid("{class = 'Grid', gridWidth = 4, gridHeight = 3, cellWidth = 32, cellHeight = 24}");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(
        truth("getmetatable(grid) == getClass('Grid') and getClass('Grid').__base == getClass('Sprite')"));
    EXPECT_EQ(number("grid.count"), 12.0);
    EXPECT_EQ(number("grid.gridWidth"), 4.0);
    EXPECT_EQ(number("grid.gridHeight"), 3.0);
    EXPECT_EQ(number("grid.cellWidth"), 32.0);
    EXPECT_EQ(number("grid.cellHeight"), 24.0);
    // The grid has columns 0 to 3 and rows 0 to 2, so (3, 2) is the last valid cell and column 4
    // the first one outside.
    EXPECT_TRUE(truth("grid:isValid(3, 2) and not grid:isValid(4, 0) and not grid:isValid(0, -1)"));
    EXPECT_TRUE(truth("type(grid:getNode(3, 2)) == 'userdata'"));
    // Outside the grid there is no node.
    EXPECT_TRUE(
        truth("grid:getNode(4, 0) == nil and grid:getNode(-1, 0) == nil and grid:getNode(0, 3) == nil"));
    // The sizes come from the description alone.
    run("grid.gridWidth = 10; grid.count = 1");
    // The script's writes just before must change neither the grid itself nor what the script
    // reads back.
    EXPECT_EQ(made->getGridWidth(), 4);
    EXPECT_EQ(number("grid.gridWidth"), 4.0);
    EXPECT_EQ(number("grid.count"), 12.0);
}

TEST_F(GridTest, AScriptKeepsANodeOnlyWhileItLives)
{
    Grid* made = grid("{class = 'Grid', gridWidth = 2, gridHeight = 2, cellWidth = 8, cellHeight = 8}");
    ASSERT_NE(made, nullptr);
    run("kept = grid:getNode(1, 0)");
    // Holds the script's own reference, so that the same value can be resolved before and after
    // the rebuild.
    Tovan2::LuaVar kept = host->getGlobal("kept");
    EXPECT_EQ(dynamic_cast<GridNode*>(kept.toInterface()), made->getNode(1, 0));
    // Even with equal sizes the nodes are new ones, so cell (1, 0) is no longer the node the
    // script was given.
    made->create(2, 2, 8, 8);
    // The name the script kept names nothing once the grid is rebuilt.
    EXPECT_EQ(kept.toInterface(), nullptr);
    run("kept = nil");
}

TEST_F(GridTest, ANodeGoesToLuaAsANewTableOfItsScriptClass)
{
    Grid* made = grid("{class = 'Grid', gridWidth = 2, gridHeight = 2, cellWidth = 8, cellHeight = 8}");
    ASSERT_NE(made, nullptr);
    // Once a script defines this class, a node is passed to Lua as a table of that class, where it
    // is otherwise plain userdata.
    run("local nodeClass = class('GridNode'); function nodeClass:where() return 'scripted' end");
    const Tovan2::LuaVar nodeClass = host->getClass("GridNode");
    ASSERT_TRUE(nodeClass.isTable());
    GridNode* node = made->getNode(0, 1);
    node->pushToLua(*host);
    // Takes the pushed table off the stack, so that the second push starts from a balanced one.
    Tovan2::LuaVar first = Tovan2::LuaVar::popFromStack(host.get());
    node->pushToLua(*host);
    Tovan2::LuaVar second = Tovan2::LuaVar::popFromStack(host.get());
    ASSERT_TRUE(first.isTable());
    // Each push makes a table of its own, so fields a script sets on one are not found on the
    // next, although both lead to the same node.
    EXPECT_NE(first, second);
    EXPECT_EQ(dynamic_cast<GridNode*>(first.toInterface()), node);
    EXPECT_EQ(dynamic_cast<GridNode*>(second.toInterface()), node);
    EXPECT_EQ(first.getMetatable(), nodeClass);
    // Reaches the method through the metatable, as a script would.
    EXPECT_EQ(first.runAsMethod("return self:where()").asStdString(), "scripted");
    // The table itself survives the clearing, but it must no longer resolve to the destroyed node.
    made->clear();
    EXPECT_EQ(first.toInterface(), nullptr);
}

} // namespace
} // namespace gametest
