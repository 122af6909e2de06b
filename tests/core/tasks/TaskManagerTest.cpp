/*
 * Checks what the task manager does when tasks are added, removed, finished or disabled, both
 * between passes and in the middle of one. The recording tasks write their starts, updates and
 * stops into one shared log, so comparing one string proves which calls came and in what order.
 * Hooks set as onUpdate or onStop run inside those calls and change the manager from there. The
 * rule behind the expected logs is that a removed task is stopped at once, while a task added
 * during a pass is listed only when the outermost pass ends.
 */
#include "engine/core/tasks/TaskManager.h"

#include "tests/core/tasks/TaskTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace Tovan2
{
namespace
{

class TaskManagerPasses : public ::testing::Test
{
protected:
    // Empties the log as it hands it over, so the next comparison sees only what happened since.
    std::string takeLog() { return std::exchange(log, std::string()); }

    // The tasks outlive the manager, as their owners' do in the engine.
    SteppedClock clock{5000};
    // Declared before the tasks, which keep a reference to it, and before the manager, whose
    // destructor stops the listed tasks and so still writes here.
    std::string log;
    RecordingTask a{"a", log};
    RecordingTask b{"b", log};
    RecordingTask c{"c", log};
    RecordingTask d{"d", log};
    TaskManager manager{&clock};
};

TEST_F(TaskManagerPasses, RunsTasksInTheOrderTheyWereAddedStartingEachOnce)
{
    manager.addTask(&c);
    manager.addTask(&a);
    manager.addTask(&b);
    manager.addTask(&c); // already listed: keeps its place
    EXPECT_EQ(manager.getTaskCount(), 3);
    // Adding makes a task active at once; its start waits for the first pass that runs it.
    EXPECT_TRUE(c.isActive());

    manager.run(7);
    EXPECT_EQ(takeLog(), "c.start c.update7 a.start a.update7 b.start b.update7");
    manager.run(9);
    EXPECT_EQ(takeLog(), "c.update9 a.update9 b.update9");
    EXPECT_EQ(manager.getFrameCounter(), 2u);
}

TEST_F(TaskManagerPasses, TaskRemovedLaterInThePassStopsAtOnceAndIsNotRun)
{
    for (RecordingTask* task : {&a, &b, &c})
        manager.addTask(task);
    b.onUpdate = [&](int32_t)
    {
        // c has not had its turn yet, so the log shows its stop without a start or an update.
        manager.removeTask(&c);
        EXPECT_FALSE(c.isActive());
    };

    manager.run(5);
    EXPECT_EQ(takeLog(), "a.start a.update5 b.start b.update5 c.stop");
    EXPECT_FALSE(manager.hasTask(&c));
    EXPECT_EQ(manager.getTaskCount(), 2);
    // Left in place, the hook would remove c again and log a second stop.
    b.onUpdate = nullptr;
    manager.run(5);
    EXPECT_EQ(takeLog(), "a.update5 b.update5");
}

TEST_F(TaskManagerPasses, TaskRemovedEarlierInThePassAndSelfRemovalLeaveTheOthersRunning)
{
    for (RecordingTask* task : {&a, &b, &c})
        manager.addTask(task);
    b.onUpdate = [&](int32_t)
    {
        // a has already run and b is running now. Taking both out must not shift the walk so that
        // c is skipped or run twice.
        manager.removeTask(&a);
        manager.removeTask(&b);
    };

    manager.run(5);
    EXPECT_EQ(takeLog(), "a.start a.update5 b.start b.update5 a.stop b.stop c.start c.update5");
    manager.run(6);
    EXPECT_EQ(takeLog(), "c.update6");
    EXPECT_EQ(manager.getTaskCount(), 1);
}

TEST_F(TaskManagerPasses, TaskAddedDuringAPassFirstRunsInTheNextPass)
{
    manager.addTask(&a);
    manager.addTask(&b);
    a.onUpdate = [&](int32_t)
    {
        manager.addTask(&d);
        manager.addTask(&d); // queued twice, listed once
        EXPECT_TRUE(d.isActive());
        // Active already but not yet listed, so the rest of this pass cannot reach it.
        EXPECT_FALSE(manager.hasTask(&d));
    };

    manager.run(5);
    EXPECT_EQ(takeLog(), "a.start a.update5 b.start b.update5");
    EXPECT_TRUE(manager.hasTask(&d));
    EXPECT_EQ(manager.getTaskCount(), 3);

    a.onUpdate = nullptr;
    manager.run(6);
    EXPECT_EQ(takeLog(), "a.update6 b.update6 d.start d.update6");
}

TEST_F(TaskManagerPasses, TaskRemovedAndAddedAgainInOnePassMovesToTheEndWithoutRestarting)
{
    // c stands in the middle, so its move to the end shows as a, c, b turning into a, b, c.
    for (RecordingTask* task : {&a, &c, &b})
        manager.addTask(task);
    manager.run(1);
    takeLog();
    a.onUpdate = [&](int32_t)
    {
        // The removal stops c and costs it its turn in this pass; adding it back makes it active
        // again without a second start.
        manager.removeTask(&c);
        manager.addTask(&c);
    };

    manager.run(2);
    EXPECT_EQ(takeLog(), "a.update2 c.stop b.update2");
    EXPECT_TRUE(c.isActive());
    a.onUpdate = nullptr;
    manager.run(3);
    EXPECT_EQ(takeLog(), "a.update3 b.update3 c.update3");
}

TEST_F(TaskManagerPasses, TaskAddedAndRemovedInOnePassIsNeverListed)
{
    manager.addTask(&a);
    a.onUpdate = [&](int32_t)
    {
        manager.addTask(&d);
        // Cancels the waiting addition. The stop is still called, though d never started.
        manager.removeTask(&d);
    };
    manager.run(1);
    EXPECT_FALSE(manager.hasTask(&d));
    EXPECT_FALSE(d.isActive());
    EXPECT_EQ(takeLog(), "a.start a.update1 d.stop");
}

// An owner may delete a task right after removing it, even in the middle of a pass; the sanitizer
// build catches any later touch.
TEST_F(TaskManagerPasses, TaskDeletedByItsOwnerDuringThePassIsNotTouchedAgain)
{
    auto doomed = std::make_unique<RecordingTask>("x", log);
    manager.addTask(&a);
    manager.addTask(doomed.get());
    manager.addTask(&b);
    a.onUpdate = [&](int32_t)
    {
        // The removal comes first because it calls stop on the task, which must still exist then.
        manager.removeTask(doomed.get());
        doomed.reset();
    };

    manager.run(4);
    EXPECT_EQ(takeLog(), "a.start a.update4 x.stop b.start b.update4");
    EXPECT_EQ(manager.getTaskCount(), 2);
}

TEST_F(TaskManagerPasses, FinishedTaskIsDroppedInsteadOfRun)
{
    for (RecordingTask* task : {&a, &b, &c})
        manager.addTask(task);
    manager.run(1);
    takeLog();

    // b is finished before the pass and c during it, ahead of its turn. Both are dropped without
    // an update and without a stop.
    a.onUpdate = [&](int32_t) { c.setFinished(true); };
    b.setFinished(true);
    manager.run(2);
    EXPECT_EQ(takeLog(), "a.update2");
    EXPECT_FALSE(manager.hasTask(&b));
    EXPECT_FALSE(manager.hasTask(&c));
    EXPECT_EQ(manager.getTaskCount(), 1);
}

TEST_F(TaskManagerPasses, DisabledTaskStaysListedButIsNeitherStartedNorRun)
{
    manager.addTask(&a);
    manager.addTask(&b);
    a.setEnabled(false);
    manager.run(1);
    EXPECT_EQ(takeLog(), "b.start b.update1");
    EXPECT_TRUE(manager.hasTask(&a));
    // Being disabled only postpones the start: the pass after enabling logs a.start before the
    // first update.
    EXPECT_FALSE(a.isStarted());

    a.setEnabled(true);
    manager.run(2);
    EXPECT_EQ(takeLog(), "a.start a.update2 b.update2");
}

TEST_F(TaskManagerPasses, RemovedTaskAddedAgainIsNotStartedTwice)
{
    manager.addTask(&a);
    manager.run(1);
    manager.removeTask(&a);
    EXPECT_FALSE(manager.hasTask(&a));
    EXPECT_FALSE(a.isActive());
    manager.run(2);
    manager.addTask(&a);
    manager.run(3);
    // The started state outlives the removal, so the last pass logs a.update3 with no new start.
    EXPECT_EQ(takeLog(), "a.start a.update1 a.stop a.update3");
}

TEST_F(TaskManagerPasses, RemovingAnUnlistedTaskOnlyStopsIt)
{
    manager.addTask(&a);
    manager.removeTask(&b);
    manager.addTask(nullptr);
    manager.removeTask(nullptr);
    // The null pointers are ignored in both calls; b was never listed, yet its stop is called.
    EXPECT_EQ(takeLog(), "b.stop");
    EXPECT_EQ(manager.getTaskCount(), 1);
}

// A task's update may run a pass of its own; changes made in either wait for the outermost pass.
TEST_F(TaskManagerPasses, NestedPassDefersChangesToTheOutermostPass)
{
    for (RecordingTask* task : {&a, &b, &c})
        manager.addTask(task);
    bool nested = false;
    a.onUpdate = [&](int32_t)
    {
        // The inner pass updates a again, which would otherwise start passes without end.
        if (nested)
            return;
        nested = true;
        manager.addTask(&d);
        manager.run(7);
        // The inner pass is over here but the outer one is not, so d is still waiting.
        EXPECT_FALSE(manager.hasTask(&d));
    };
    b.onUpdate = [&](int32_t ms)
    {
        if (ms == 7)
            manager.removeTask(&c);
    };

    manager.run(5);
    // The whole inner pass runs inside a's first update: a.update7, b's start and update, then c's
    // stop. The outer pass goes on with b, already started, and finds c gone.
    EXPECT_EQ(takeLog(), "a.start a.update5 a.update7 b.start b.update7 c.stop b.update5");
    EXPECT_TRUE(manager.hasTask(&d));
    EXPECT_FALSE(manager.hasTask(&c));
    // The inner pass counts as a frame too.
    EXPECT_EQ(manager.getFrameCounter(), 2u);
}

TEST(TaskManager, DestructionStopsAndDeactivatesListedTasksWithoutDeletingThem)
{
    SteppedClock clock;
    std::string log;
    RecordingTask a("a", log);
    RecordingTask b("b", log);
    {
        // The inner scope destroys the manager while the tasks are still there to be checked.
        TaskManager manager(&clock);
        manager.addTask(&a);
        manager.addTask(&b);
        manager.run(1);
    }
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
    EXPECT_EQ(log, "a.start a.update1 b.start b.update1 a.stop b.stop");
}

TEST(TaskManager, TaskStoppedByTheDestructorMayChangeTheManager)
{
    SteppedClock clock;
    std::string log;
    RecordingTask a("a", log);
    RecordingTask b("b", log);
    {
        TaskManager manager(&clock);
        manager.addTask(&a);
        manager.addTask(&b);
        // Stopping a takes b out of the list while the destructor is still working through it.
        a.onStop = [&] { manager.removeTask(&b); };
    }
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
}

} // namespace
} // namespace Tovan2
