// Locks on grid cells: one count per live lock however it is copied or moved, nothing outside the
// grid or without one, and nothing touched on a grid rebuilt or gone since the lock was taken.
#include "game/world/grid/GridNodeLock.h"
#include "engine/core/containers/ROVodiru.h"
#include "game/world/grid/Grid.h"
#include "tests/support/game/GameTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace gametest
{
namespace
{

// Checks the counting of locks on the cells of a 4 by 4 grid, which the fixture makes the level's
// grid. A lock made from a kind and a cell looks up the level's current grid, raises one of the
// cell's two counts and lowers it again when it is destroyed. The tests follow these counts
// through copies, assignments, container growth, rebuilds and the end of the grid. Most of them
// work with scopes or owning pointers, because the moment a lock ends is what they measure.
class GridNodeLockTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        grid = keep(new Grid());
        grid->create(4, 4, 32, 32);
        // Locks constructed without an explicit grid find it through the level, so this has to be
        // set before a test makes one.
        level.grid = grid;
    }

    void TearDown() override
    {
        // The level must not point to the grid any longer when the base fixture is torn down.
        level.grid = nullptr;
        GameTest::TearDown();
    }

    // Dereferences without a check, so it may only be called for cells inside the grid.
    GridNode& node(int column, int row) { return *grid->getNode(column, row); }

    Grid* grid = nullptr;
};

TEST_F(GridNodeLockTest, ABlockingLockCountsOnBlockedAndAnyOtherKindOnReserved)
{
    {
        GridNodeLock blocking(GridNodeLock::BLOCKING, 1, 2);
        GridNodeLock reserving(GridNodeLock::RESERVING, 1, 2);
        // A kind that is neither of the named ones counts as reserved, which makes two
        // reservations here, but the lock still reports its own kind.
        GridNodeLock otherKind(7, 1, 2);
        EXPECT_EQ(node(1, 2).getBlocked(), 1);
        EXPECT_EQ(node(1, 2).getReserved(), 2);
        EXPECT_TRUE(node(1, 2).isBlocked());
        EXPECT_EQ(blocking.getNode(), &node(1, 2));
        EXPECT_EQ(otherKind.getKind(), 7);
    }
    // All three locks ended with the block, so both counts must be back at zero.
    EXPECT_EQ(node(1, 2).getBlocked(), 0);
    EXPECT_EQ(node(1, 2).getReserved(), 0);
}

TEST_F(GridNodeLockTest, ALockCopiedIntoItsHolderLeavesOneCount)
{
    std::vector<GridNodeLock> held;
    {
        // The original and the copy in the vector each hold a count, hence 2. When the block ends
        // only the held copy is left.
        GridNodeLock made(GridNodeLock::BLOCKING, 3, 0);
        held.push_back(made);
        EXPECT_EQ(node(3, 0).getBlocked(), 2);
    }
    EXPECT_EQ(node(3, 0).getBlocked(), 1);
    held.clear();
    EXPECT_EQ(node(3, 0).getBlocked(), 0);
}

TEST_F(GridNodeLockTest, GrowingStorageMovesLocksWithoutCountingThemTwice)
{
    // The same steps run on the standard vector and on the engine's container, each with its own
    // kind of lock so that the two counts stay separate.
    std::vector<GridNodeLock> standard;
    Tovan2::ROVodiru<GridNodeLock> engine;
    for (int i = 0; i < 100; ++i)
    {
        standard.emplace_back(GridNodeLock::RESERVING, 0, 0);
        engine.pushBack(GridNodeLock(GridNodeLock::BLOCKING, 0, 0));
    }
    // Storage was reallocated on the way to 100 elements; a lock that kept its claim after being
    // moved from, or lost it, would shift these totals.
    EXPECT_EQ(node(0, 0).getReserved(), 100);
    EXPECT_EQ(node(0, 0).getBlocked(), 100);
    // Erasing at the front shifts the other 60 locks down by assignment, so this also covers
    // assigning over a lock that still holds a claim.
    standard.erase(standard.begin(), standard.begin() + 40);
    engine.erase(engine.begin(), engine.begin() + 40);
    EXPECT_EQ(node(0, 0).getReserved(), 60);
    EXPECT_EQ(node(0, 0).getBlocked(), 60);
    standard.clear();
    engine.erase(engine.begin(), engine.end());
    EXPECT_EQ(node(0, 0).getReserved(), 0);
    EXPECT_EQ(node(0, 0).getBlocked(), 0);
}

TEST_F(GridNodeLockTest, AssignmentGivesBackTheOldClaimAndTakesTheNewCell)
{
    GridNodeLock moving(GridNodeLock::BLOCKING, 0, 0);
    GridNodeLock other(GridNodeLock::BLOCKING, 2, 2);
    // Assignment gives up cell (0, 0) and adds a second claim on (2, 2), since the source keeps
    // its own.
    moving = other;
    EXPECT_EQ(node(0, 0).getBlocked(), 0);
    EXPECT_EQ(node(2, 2).getBlocked(), 2);
    // The temporary is gone after this line, so exactly one reservation on (1, 1) must remain, and
    // (2, 2) drops to the claim of "other".
    moving = GridNodeLock(GridNodeLock::RESERVING, 1, 1);
    EXPECT_EQ(node(2, 2).getBlocked(), 1);
    EXPECT_EQ(node(1, 1).getReserved(), 1);
    EXPECT_EQ(moving.getColumn(), 1);
    EXPECT_EQ(moving.getRow(), 1);
}

TEST_F(GridNodeLockTest, TwoObstaclesOnOneCellKeepItClosedUntilBothGo)
{
    // Owning pointers let the test end each lock at a chosen point.
    auto first = std::make_unique<GridNodeLock>(GridNodeLock::BLOCKING, 2, 1);
    auto second = std::make_unique<GridNodeLock>(GridNodeLock::BLOCKING, 2, 1);
    EXPECT_EQ(node(2, 1).getBlocked(), 2);
    first.reset();
    EXPECT_EQ(node(2, 1).getBlocked(), 1);
    EXPECT_TRUE(node(2, 1).isBlocked());
    second.reset();
    EXPECT_FALSE(node(2, 1).isBlocked());
}

TEST_F(GridNodeLockTest, OutsideTheGridOrWithoutOneALockCountsNothing)
{
    const GridNodeLock outside(GridNodeLock::BLOCKING, 5, 5);
    const GridNodeLock copy(outside);
    const GridNodeLock negative(GridNodeLock::BLOCKING, -1, 0);
    EXPECT_EQ(outside.getNode(), nullptr);
    EXPECT_EQ(copy.getNode(), nullptr);
    EXPECT_EQ(negative.getNode(), nullptr);
    // Looks at every cell, so that a position outside cannot have been moved onto an edge cell
    // unnoticed.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(node(column, row).getBlocked(), 0);

    level.current = false;
    const GridNodeLock noLevel(GridNodeLock::BLOCKING, 1, 1);
    EXPECT_EQ(noLevel.getNode(), nullptr);
    level.current = true;
    level.grid = nullptr;
    const GridNodeLock noGrid(GridNodeLock::BLOCKING, 1, 1);
    EXPECT_EQ(noGrid.getNode(), nullptr);
    // With the grid back in place the cell must still be free: a lock that found no grid when it
    // was made does not claim its cell later.
    level.grid = grid;
    EXPECT_EQ(node(1, 1).getBlocked(), 0);
}

TEST_F(GridNodeLockTest, ALockFromBeforeARebuildLeavesTheNewCountsAlone)
{
    // The rebuild below uses the same sizes, so cell (1, 1) exists before and after it and the
    // coordinates alone cannot tell the old lock from a current one.
    auto old = std::make_unique<GridNodeLock>(GridNodeLock::BLOCKING, 1, 1);
    grid->create(4, 4, 32, 32);
    EXPECT_EQ(old->getNode(), nullptr);
    EXPECT_EQ(node(1, 1).getBlocked(), 0);
    GridNodeLock fresh(GridNodeLock::BLOCKING, 1, 1);
    EXPECT_EQ(node(1, 1).getBlocked(), 1);
    // Ending the old lock must not lower the count that belongs to the fresh one.
    old.reset();
    EXPECT_EQ(node(1, 1).getBlocked(), 1);
}

TEST_F(GridNodeLockTest, ALockOutlivingItsGridChangesNothingWhenItGoes)
{
    Tovan2::SmartPtr<Grid> other(new Grid());
    other->create(2, 2, 10, 10);
    // Names the grid explicitly, as this one is not the level's grid.
    auto lock = std::make_unique<GridNodeLock>(other.get(), GridNodeLock::RESERVING, 1, 0);
    EXPECT_EQ(other->getNode(1, 0)->getReserved(), 1);
    // Gives up the test's reference, and the grid ends with it. The lock must notice this by
    // itself, both when asked for its node and when it is destroyed.
    other = nullptr;
    EXPECT_EQ(lock->getNode(), nullptr);
    lock.reset();
}

TEST_F(GridNodeLockTest, ACopyClaimsItsCellInTheCurrentLevelsGrid)
{
    const GridNodeLock original(GridNodeLock::BLOCKING, 0, 3);
    Grid* replacement = keep(new Grid());
    replacement->create(4, 4, 32, 32);
    level.grid = replacement;
    // The copy takes over kind and cell but looks up the grid anew, so it lands in the
    // replacement. The original's claim stays where it was made, which is why both grids show a
    // count of 1.
    const GridNodeLock copy(original);
    EXPECT_EQ(copy.getNode(), replacement->getNode(0, 3));
    EXPECT_EQ(replacement->getNode(0, 3)->getBlocked(), 1);
    EXPECT_EQ(node(0, 3).getBlocked(), 1);
}

} // namespace
} // namespace gametest
