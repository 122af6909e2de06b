// Work at an object (its callbacks, the object held weakly, the reserving position lock) and the
// walk as far as it goes without characters.
#include "game/world/grid/Grid.h"
#include "game/world/grid/GridNode.h"
#include "game/world/grid/GridNodeLock.h"
#include "tests/game/world/tasks/TasksTest.h"

namespace gametest
{
namespace
{

// Adds a grid of 4 by 4 cells, 32 units wide and high, with columns and rows counted from 0. A
// position falls into the cell given by dividing by 32 and rounding down: (40, 70) lies in column
// 1, row 2.
class WorkTaskTest : public TasksTest
{
protected:
    void SetUp() override
    {
        TasksTest::SetUp();
        grid = keep(new Grid());
        grid->create(4, 4, 32, 32);
        // The tasks are not handed a grid by the tests; a position lock can reserve a cell because
        // the level knows this one.
        level.grid = grid;
    }

    void TearDown() override
    {
        // Cleared before the base fixture takes its world down, so the level does not keep a
        // pointer to the grid beyond that.
        level.grid = nullptr;
        TasksTest::TearDown();
    }

    // The number of claims on a cell, not just whether there is one, so a claim taken twice shows
    // up as 2.
    int reservedAt(int column, int row) { return grid->getNode(column, row)->getReserved(); }

    Grid* grid = nullptr;
};

TEST_F(WorkTaskTest, TheDescriptionTakesObjectTargetsOnly)
{
    RecordingObject* desk = actor("desk");
    // A work position away from (0, 0), where the actor stands. The 7 read below can therefore
    // come from nowhere but here, and the 0 of the other rows means no target.
    desk->setWorkPos(Tovan2::Point_t<float>(7.0f, 9.0f));
    struct Case
    {
        const char* target;
        bool takesDesk;
    } cases[] = {
        {"desk", true},
        {"{3, 4}", false},
        {"'desk'", false}, // names only world sprites the level lists
        {"false", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        auto made = task<WorkTask>(std::string("{class = 'WorkTask', target = ") + c.target + "}");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getTargetObject(), c.takesDesk ? desk : nullptr);
        EXPECT_TRUE(made->getPlayDefaultAnimationOnFinish());
        const Target target = made->getWorkTarget();
        EXPECT_EQ(target.getKind(), c.takesDesk ? Target::POINT : Target::NONE);
        EXPECT_FLOAT_EQ(target.getPosition().x, c.takesDesk ? 7.0f : 0.0f);
        // Without an object the work cannot start.
        EXPECT_EQ(made->start(), c.takesDesk);
    }
    // The same string that gave no object in the table above now finds desk, because the level
    // lists it.
    level.sprites["desk"] = desk;
    auto named = task<WorkTask>("{class = 'WorkTask', target = 'desk'}");
    EXPECT_EQ(named->getTargetObject(), desk);
    level.sprites.clear();
}

// An explicit false is what refuses the start. Returning nothing, returning 0 (true in Lua) and
// raising an error all let the work begin. The two rows that compare self and work would give the
// opposite result if the arguments were wrong.
TEST_F(WorkTaskTest, OnWorkStartDecidesTheStartNilStartsIt)
{
    actor("desk");
    struct Case
    {
        const char* onWorkStart;
        bool started;
    } cases[] = {
        {"nil", true},
        {"function() end", true},
        {"function() return false end", false},
        {"function() return true end", true},
        {"function() return 0 end", true},
        {"function(self, work) return self == desk and work == task end", true},
        {"function(self, work) return self ~= desk end", false},
        {"function() error('broken') end", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.onWorkStart);
        // Set before the start, which is when the object is asked; the global "task" used by one
        // of the rows is filled by the line after this.
        run(std::string("desk.onWorkStart = ") + c.onWorkStart);
        auto made = task<WorkTask>("{class = 'WorkTask', target = desk}");
        EXPECT_EQ(made->start(), c.started);
    }
}

TEST_F(WorkTaskTest, ARefusedStartCancelsTheWorkInTheSystem)
{
    actor("bed");
    actor("desk");
    run("desk.onWorkStart = function() return false end\n"
        "desk.onWorkCancel = function(self, work) count('desk.onWorkCancel') end");
    // Endless, so the refusal is the one thing that can end it in this frame. The actor hears that
    // the task was assigned and then cancelled, with no start between, and desk hears the cancel
    // too.
    auto made = task<WorkTask>("{class = 'WorkTask', actor = bed, target = desk, duration = -1}");
    run("taskSystem:addTask(task)");
    frame(16);
    EXPECT_TRUE(made->hasEnded());
    EXPECT_EQ(countOf("bed.onTaskAssigned"), 1);
    EXPECT_EQ(countOf("bed.onTaskCancel"), 1);
    EXPECT_EQ(countOf("bed.onTaskStart"), 0);
    EXPECT_EQ(countOf("desk.onWorkCancel"), 1);
    EXPECT_EQ(system->getRunningCount(), 0u);
}

TEST_F(WorkTaskTest, TheObjectHearsTheWorkUpdateClickAndFinish)
{
    RecordingObject* bed = actor("bed");
    actor("desk");
    // As long as ready is unset the function returns nil and the work goes on. Setting it to true
    // later ends the work, although the duration of -1 sets no limit.
    run("desk.onWorkUpdate = function(self, work, step) count('desk.onWorkUpdate'); return self.ready end\n"
        "desk.onWorkClick = function(self, work) count('desk.onWorkClick'); return work == task end\n"
        "desk.onWorkFinish = function(self, work) count('desk.onWorkFinish') end");
    auto made = task<WorkTask>("{class = 'WorkTask', actor = bed, target = desk, duration = -1}");
    run("taskSystem:addTask(task)");
    frame(16);
    ASSERT_EQ(bed->getCurrentTask(), made);
    frame(16);
    // Two frames have passed but there is one update: the frame that starts the work does not
    // update it yet.
    EXPECT_EQ(countOf("desk.onWorkUpdate"), 1);
    // The click travels from the system through the running work to desk, and the true that desk
    // returns comes back as the result.
    EXPECT_TRUE(system->offerClick());
    EXPECT_EQ(countOf("desk.onWorkClick"), 1);
    run("desk.ready = true");
    frame(16);
    EXPECT_TRUE(made->hasEnded());
    EXPECT_EQ(countOf("desk.onWorkFinish"), 1);
    EXPECT_EQ(countOf("bed.onTaskFinished"), 1);
}

TEST_F(WorkTaskTest, TheTimerAndTheObjectAreBothAsked)
{
    actor("desk");
    run("desk.onWorkUpdate = function(self, work, step) count('update ' .. step); return false end");
    auto made = task<WorkTask>("{class = 'WorkTask', target = desk, duration = 20}");
    // 16 of 20 ms leave the work running; the second step brings 32 and ends it, although desk
    // answers false. The count of 2 shows that desk is asked even in the step in which the time
    // runs out.
    EXPECT_FALSE(made->update(16));
    EXPECT_TRUE(made->update(16));
    EXPECT_EQ(countOf("update 16"), 2);
    // Any true value in the Lua sense ends the work, here a string, and it does so without a time
    // limit.
    run("desk.onWorkUpdate = function() return 'done' end");
    auto endless = task<WorkTask>("{class = 'WorkTask', target = desk, duration = -1}");
    EXPECT_TRUE(endless->update(16));
    // A value that is no function counts as having no callback, so the endless work just goes on.
    run("desk.onWorkUpdate = false");
    EXPECT_FALSE(endless->update(16));
}

TEST_F(WorkTaskTest, AGoneObjectEndsTheWorkAndKeepsItFromStarting)
{
    RecordingObject* bed = actor("bed");
    actor("desk");
    actor("shelf");
    auto running = task<WorkTask>("{class = 'WorkTask', actor = bed, target = desk, duration = -1}");
    run("taskSystem:addTask(task)");
    frame(16);
    ASSERT_EQ(bed->getCurrentTask(), running);
    frame(16);
    EXPECT_FALSE(running->hasEnded());
    // The work must not keep desk alive. From here on it has no object and takes no click, but it
    // does not end until its next update, and then as finished and not as cancelled.
    destroy("desk");
    EXPECT_EQ(running->getTargetObject(), nullptr);
    EXPECT_EQ(running->getWorkTarget().getKind(), Target::NONE);
    EXPECT_FALSE(running->click());
    frame(16);
    EXPECT_TRUE(running->hasEnded());
    EXPECT_EQ(countOf("bed.onTaskFinished"), 1);

    auto late = task<WorkTask>("{class = 'WorkTask', target = shelf}");
    destroy("shelf");
    EXPECT_FALSE(late->start());
    // Even a step of no time reports the end, so work without its object cannot linger.
    EXPECT_TRUE(late->update(0));
}

TEST_F(WorkTaskTest, ThePositionLockReservesItsCellWhileTheTaskHoldsIt)
{
    actor("desk");
    {
        // The local pointer lives in this block. With the fixture's list and the Lua global
        // cleared as well, the task is gone at the closing brace, and its claim on the cell with
        // it.
        auto made = task<WorkTask>("{class = 'WorkTask', target = desk, positionLock = {40, 70}}");
        ASSERT_NE(made->getPositionLock(), nullptr);
        EXPECT_EQ(reservedAt(1, 2), 1);
        // Another cell: the old claim goes.
        made->setPositionLock(Target::atPoint(100.0f, 10.0f));
        EXPECT_EQ(reservedAt(1, 2), 0);
        EXPECT_EQ(reservedAt(3, 0), 1);
        // The same cell again: still one claim.
        made->setPositionLock(Target::atPoint(101.0f, 11.0f));
        EXPECT_EQ(reservedAt(3, 0), 1);
        // Outside the grid there is no cell: the claim held stays.
        made->setPositionLock(Target::atPoint(-500.0f, 10.0f));
        EXPECT_EQ(reservedAt(3, 0), 1);
        tasks.clear();
        run("task = nil");
    }
    EXPECT_EQ(reservedAt(3, 0), 0);

    // The constructor takes the claim directly from its third argument, without a description. An
    // empty target, as in the second task, makes no lock at all.
    WorkTask native(nullptr, actors["desk"].get(), Target::atPoint(40.0f, 70.0f));
    EXPECT_EQ(reservedAt(1, 2), 1);
    WorkTask unlocked(nullptr, actors["desk"].get(), Target());
    EXPECT_EQ(unlocked.getPositionLock(), nullptr);
    EXPECT_TRUE(unlocked.getPlayDefaultAnimationOnFinish());
}

// ---- walks ----

using WalkToTaskTest = TasksTest;

// With no character to move, the start succeeds and the first update already reports the end. A
// walk therefore does not block the tasks behind it or cancel them.
TEST_F(WalkToTaskTest, AWalkOfAnythingButACharacterEndsAtOnce)
{
    RecordingObject* bed = actor("bed");
    auto walk = task<WalkToTask>("{class = 'WalkToTask', target = {12, 34}}");
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->getPlayDefaultAnimationOnFinish());
    EXPECT_EQ(walk->getTarget().getKind(), Target::POINT);
    EXPECT_FLOAT_EQ(walk->getTarget().getPosition().y, 34.0f);
    // A walk starts wherever the actor stands.
    EXPECT_EQ(walk->getWorkTarget().getKind(), Target::NONE);
    EXPECT_TRUE(walk->start());
    EXPECT_TRUE(walk->update(16));

    WalkToTask native(bed, Target::atPoint(1.0f, 2.0f));
    EXPECT_TRUE(native.getPlayDefaultAnimationOnFinish());
    EXPECT_EQ(native.getActor(), bed);
    EXPECT_FALSE(WalkToTask().getTarget().isValid());
}

// Unlike work, which turns its object into a point, a walk reports the object itself as its
// target. It does not keep that object alive, so a caller has to check the target again each time
// it is read.
TEST_F(WalkToTaskTest, ATargetThatWentReadsAsNone)
{
    actor("desk");
    auto walk = task<WalkToTask>("{class = 'WalkToTask', target = desk}");
    ASSERT_EQ(walk->getTarget().getKind(), Target::OBJECT);
    destroy("desk");
    EXPECT_EQ(walk->getTarget().getKind(), Target::NONE);
    EXPECT_FALSE(walk->getTarget().isValid());
}

} // namespace
} // namespace gametest
