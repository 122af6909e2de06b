// The walk grid's cells an object holds: the cells it obstructs follow it as it moves, and the one
// cell it may reserve ("positionLock") moves its count when it is replaced.
#include "game/world/grid/Grid.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <string>
#include <utility>
#include <vector>

namespace gametest
{
namespace
{

class ObjectGridTest : public WorldObjectsTest
{
protected:
    static constexpr int CELL = 20;

    void SetUp() override
    {
        WorldObjectsTest::SetUp();
        grid = keep(new Grid());
        ASSERT_TRUE(grid->create(10, 10, CELL, CELL));
        level.grid = grid;
    }

    void TearDown() override
    {
        level.grid = nullptr;
        WorldObjectsTest::TearDown();
    }

    // The middle of the cell in level coordinates.
    static float centre(int cell) { return static_cast<float>(cell * CELL + CELL / 2); }

    // Every blocked cell as "column,row" in row order, with its count when above 1.
    std::string blocked() const
    {
        std::string out;
        for (int row = 0; row < grid->getGridHeight(); ++row)
            for (int column = 0; column < grid->getGridWidth(); ++column)
            {
                const int count = grid->getNode(column, row)->getBlocked();
                if (count == 0)
                    continue;
                out += (out.empty() ? "" : " ") + std::to_string(column) + "," + std::to_string(row);
                if (count > 1)
                    out += "x" + std::to_string(count);
            }
        return out;
    }

    int reserved(int column, int row) const { return grid->getNode(column, row)->getReserved(); }

    Grid* grid = nullptr;
};

TEST_F(ObjectGridTest, ObstructedCellsFollowTheObject)
{
    Object* bed = object("bed", "{class = 'Object', x = " + std::to_string(centre(5)) + ", y = " +
                                    std::to_string(centre(7)) + ", obstructs = {{0, 0}, {x = 1, y = 0}}}");
    ASSERT_NE(bed, nullptr);
    // Read once, though the description's copy into the table went through the property too.
    EXPECT_EQ(bed->getObstructs().size(), 2u);
    EXPECT_EQ(blocked(), "5,7 6,7");
    bed->setX(centre(6));
    EXPECT_EQ(blocked(), "6,7 7,7");
    // On the last column the cell beyond the edge is skipped.
    bed->setX(centre(9));
    EXPECT_EQ(blocked(), "9,7");
    EXPECT_EQ(bed->getLocks().size(), 1u);
    bed->setLocation(centre(0), centre(0));
    EXPECT_EQ(blocked(), "0,0 1,0");
}

TEST_F(ObjectGridTest, TheScriptsPropertyReplacesTheOffsets)
{
    Object* desk = object("desk", "{class = 'Object'}");
    ASSERT_NE(desk, nullptr);
    desk->setLocation(centre(3), centre(3));
    struct Case
    {
        const char* value;
        const char* expected;
    } cases[] = {
        {"{{0, 0}, {0, 1}}", "3,3 3,4"},
        {"{{x = -1, y = -1}, {1, 1}}", "2,2 4,4"},
        // Elements that are no points add nothing; the same cell twice counts twice.
        {"{{0, 0}, 'left', 5, {0, 0}}", "3,3x2"},
        {"{}", ""},
        // Outside the grid: nothing to lock.
        {"{{-4, 0}, {0, 7}}", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        run(std::string("desk.obstructs = ") + c.value);
        EXPECT_EQ(blocked(), c.expected);
    }
    // Something that is no list changes nothing.
    run("desk.obstructs = {{0, 0}}");
    run("desk.obstructs = 'everything'");
    EXPECT_EQ(blocked(), "3,3");
}

TEST_F(ObjectGridTest, LocksNeedALevelWithAGridAndGoWithTheObject)
{
    {
        Tovan2::SmartPtr<Object> cart(new Object());
        cart->setLocation(centre(2), centre(2));
        cart->setObstructs({Tovan2::Point_t<int>(0, 0)});
        EXPECT_EQ(blocked(), "2,2");
        // Between levels nothing is held, and the next move finds the grid again.
        level.current = false;
        cart->setX(centre(3));
        level.current = true;
        EXPECT_EQ(blocked(), "");
        cart->setX(centre(4));
        EXPECT_EQ(blocked(), "4,2");
        cart->setPositionLock(Target::atPoint(centre(8), centre(8)));
        EXPECT_EQ(reserved(8, 8), 1);
    }
    EXPECT_EQ(blocked(), "");
    EXPECT_EQ(reserved(8, 8), 0);
}

TEST_F(ObjectGridTest, ReplacingThePositionLockMovesTheReservedCount)
{
    Object* chair = object("chair", "{class = 'Object'}");
    ASSERT_NE(chair, nullptr);
    run("chair.positionLock = {x = " + std::to_string(centre(2)) + ", y = " + std::to_string(centre(3)) +
        "}");
    EXPECT_EQ(reserved(2, 3), 1);
    ASSERT_NE(chair->getPositionLock(), nullptr);
    EXPECT_TRUE(chair->getPositionLock()->getKind() == GridNodeLock::RESERVING);
    run("chair.positionLock = {x = " + std::to_string(centre(5)) + ", y = " + std::to_string(centre(5)) +
        "}");
    EXPECT_EQ(reserved(2, 3), 0);
    EXPECT_EQ(reserved(5, 5), 1);
    // The same cell again keeps one count.
    run("chair.positionLock = {x = " + std::to_string(centre(5)) + ", y = " + std::to_string(centre(5)) +
        "}");
    EXPECT_EQ(reserved(5, 5), 1);
    // A target without a cell leaves the object reserving nothing.
    run("chair.positionLock = {x = -100, y = 5}");
    EXPECT_EQ(reserved(5, 5), 0);
    EXPECT_EQ(chair->getPositionLock(), nullptr);
    // Blocking and reserving are counted apart.
    EXPECT_EQ(blocked(), "");
}

TEST_F(ObjectGridTest, TheGridNodeIsTheCellUnderTheWorldPosition)
{
    Object* lamp = object("lamp", "{class = 'Object'}");
    ASSERT_NE(lamp, nullptr);
    struct Case
    {
        float x, y;
        int column, row; // -1: no node
    } cases[] = {
        {centre(4), centre(6), 4, 6}, {0.0f, 0.0f, 0, 0},   {199.9f, 199.9f, 9, 9},
        {200.0f, 10.0f, -1, -1},      {-0.5f, 10.0f, 0, 0}, // truncated toward zero
        {-20.5f, 10.0f, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        lamp->setLocation(c.x, c.y);
        GridNode* node = lamp->getGridNode();
        if (c.column < 0)
        {
            EXPECT_EQ(node, nullptr);
            continue;
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getColumn(), c.column);
        EXPECT_EQ(node->getRow(), c.row);
    }
}

TEST_F(ObjectGridTest, ACopyObstructsTheSameOffsetsButHoldsNothingUntilItMoves)
{
    Object* bed = object("bed", "{class = 'Object', obstructs = {{0, 0}}}");
    ASSERT_NE(bed, nullptr);
    bed->setLocation(centre(1), centre(1));
    bed->setPositionLock(Target::atPoint(centre(2), centre(2)));
    Object* copy = keep(new Object(*bed));
    EXPECT_EQ(copy->getObstructs().size(), 1u);
    EXPECT_TRUE(copy->getLocks().empty());
    EXPECT_EQ(copy->getPositionLock(), nullptr);
    EXPECT_EQ(blocked(), "1,1");
    EXPECT_EQ(reserved(2, 2), 1);
    copy->setX(centre(3));
    EXPECT_EQ(blocked(), "1,1 3,1");
}

} // namespace
} // namespace gametest
