// Task animations: when they start (their actors idle, or nothing running anywhere), the locks
// they hold while they play, the scripts' start and end calls, how the tasks inside run, and
// which of them count as timed out.
#include "tests/game/world/tasks/TasksTest.h"

#include <climits>
#include <vector>

namespace gametest
{
namespace
{

// Both helpers build on the fixture's task(), which keeps a reference to what it makes and points
// the Lua global "task" at it. A later call moves that global, so a script that means a certain
// task has to run before the next one is made.
class TasksAnimationTest : public TasksTest
{
protected:
    // A task of the description added to the animation's contents.
    std::shared_ptr<Task> addTo(TasksAnimation& animation, const std::string& description)
    {
        // The fixture's own reference lets a test ask the task whether it has ended after the
        // animation has been dropped. A description the factory rejects fails the test in task()
        // and comes back as null, so nothing is added.
        std::shared_ptr<Task> made = task(description);
        if (made)
            animation.add(made);
        return made;
    }

    // The actor's task of the description, started in one frame.
    std::shared_ptr<Task> busy(const std::string& description)
    {
        std::shared_ptr<Task> made = task(description);
        // The script hands over the global that task() set a line earlier. The pending count of 0
        // after the frame proves that the actor took the task, so a test can rely on a busy actor
        // from here on.
        run("taskSystem:addTask(task)");
        frame(16);
        EXPECT_EQ(system->getPendingCount(), 0u);
        return made;
    }
};

TEST_F(TasksAnimationTest, WaitsUntilItsActorIsIdleAndStartsInThatFrame)
{
    RecordingObject* bed = actor("bed");
    busy("{class = 'Task', actor = bed, duration = 48}");
    ASSERT_TRUE(bed->hasTasks());
    std::shared_ptr<TasksAnimation> animation = system->addAnimation("scene", false);
    animation->addActor(bed);
    addTo(*animation, "{class = 'Task', actor = bed, duration = -1}");
    // The loop asks the actor instead of counting on a fixed number of frames. The limit of 10
    // keeps a task that fails to end from hanging the test; 48 ms at 16 ms a frame stays well
    // below it.
    int frames = 0;
    while (bed->hasTasks() && frames < 10)
    {
        frame(16);
        ++frames;
        if (bed->hasTasks())
        {
            EXPECT_EQ(countOf("system.onAnimationStarted"), 0);
            EXPECT_FALSE(animation->isStartedAnimation());
        }
    }
    ASSERT_LT(frames, 10);
    // The frame that ended the task ticked the animation before the actor.
    EXPECT_FALSE(animation->isStartedAnimation());
    EXPECT_EQ(animation->getTimer().getTime(), 0);
    frame(16);
    EXPECT_TRUE(animation->isStartedAnimation());
    EXPECT_EQ(countOf("system.onAnimationStarted"), 1);
    EXPECT_EQ(bed->getLock().getLockCount(), 1);
    // The frame that starts the animation also counts towards its time, so the timer reads 16 here
    // and not 0.
    EXPECT_EQ(animation->getTimer().getTime(), 16);
}

// The animation gets no addActor call, yet it has to hold bed back while chair is still working.
// The task waiting for bed shows this: it stays the one pending task although bed is idle.
TEST_F(TasksAnimationTest, WaitingForAllWaitsWhileAnyTaskRunsAndHoldsBackEveryActor)
{
    RecordingObject* bed = actor("bed");
    actor("chair");
    busy("{class = 'Task', actor = chair, duration = 64}");
    std::shared_ptr<TasksAnimation> animation = system->addAnimation("everybody", true);
    addTo(*animation, "{class = 'Task', actor = bed, duration = 16}");
    // Made last, so the global "task" names this one and not the task just put into the animation.
    auto waiting = task("{class = 'Task', actor = bed, duration = -1}");
    run("taskSystem:addTask(task)");
    EXPECT_TRUE(system->hasAnimationFor(bed));
    for (int frames = 0; !system->isRunningEmpty(); ++frames)
    {
        ASSERT_LT(frames, 10);
        ASSERT_FALSE(animation->isStartedAnimation());
        frame(16);
        EXPECT_EQ(system->getPendingCount(), 1u) << "an idle actor took a task";
    }
    // Started, played its task and ended in one frame; then the actor took its waiting task.
    frame(16);
    EXPECT_EQ(countOf("system.onAnimationStarted"), 1);
    EXPECT_EQ(countOf("system.onAnimationEnded"), 1);
    EXPECT_TRUE(system->getAnimations().empty());
    EXPECT_EQ(bed->getCurrentTask(), waiting);
}

TEST_F(TasksAnimationTest, AnAnimationFilledBeforeTheTreesFirstPassPlays)
{
    ASSERT_EQ(tree->getPassNumber(), 0);
    RecordingObject* bed = actor("bed");
    std::shared_ptr<TasksAnimation> animation = system->addAnimation("early", false);
    animation->addActor(bed);
    auto inside = addTo(*animation, "{class = 'Task', actor = bed, duration = 16}");
    // When the system ticks, the task's stamp and the tree's pass number are both 0. The match
    // must not make the task look as if it had been stepped already: it needs its 16 ms in this
    // very frame to end.
    ASSERT_EQ(inside->getPassStamp(), 0);
    frame(16);
    EXPECT_TRUE(inside->hasEnded());
    EXPECT_TRUE(animation->isDoneBitSet());
    EXPECT_EQ(countOf("bed.onTaskFinished"), 1);
}

TEST_F(TasksAnimationTest, AnEmptyAnimationStartsAndEndsInOneTickTakingAndReleasingItsLocks)
{
    RecordingObject* bed = actor("bed");
    // These functions replace the fixture's counting ones, so countOf says nothing about the
    // animation calls in this test. They note the lock count at the moment of the call: 1 at the
    // start means the lock is taken before the script hears of it, 0 at the end means it is
    // released before.
    run("taskSystem.onAnimationStarted = function(self, animation) lockAtStart = lockCountOf(bed);"
        " startedWith = animation end\n"
        "taskSystem.onAnimationEnded = function(self, animation) lockAtEnd = lockCountOf(bed);"
        " endedWith = animation end");
    std::shared_ptr<TasksAnimation> animation = system->addAnimation("nothing", false);
    animation->addActor(bed);
    animation->getLuaTable().push();
    lua_setglobal(L, "scene");
    frame(16);
    EXPECT_TRUE(truth("startedWith == scene and endedWith == scene"));
    EXPECT_EQ(number("lockAtStart"), 1.0);
    EXPECT_EQ(number("lockAtEnd"), 0.0);
    EXPECT_EQ(bed->getLock().getLockCount(), 0);
    EXPECT_TRUE(animation->isDoneBitSet());
    EXPECT_TRUE(system->getAnimations().empty());
    run("scene = nil");
}

TEST_F(TasksAnimationTest, LockCountsComeBackToWhereTheyWere)
{
    RecordingObject* bed = actor("bed");
    RecordingObject* chair = actor("chair");
    // A lock from elsewhere makes the counts differ: bed goes 1, 2, 1 and chair 0, 1, 0. An
    // animation that reset the count to 0 at its end, instead of taking back its own lock, would
    // pass for chair and fail for bed.
    ASSERT_TRUE(bed->getLock().lock(1));
    std::shared_ptr<TasksAnimation> animation = system->addAnimation("scene", false);
    animation->addActor(bed);
    animation->addActor(chair);
    addTo(*animation, "{class = 'Task', actor = chair, duration = 32}");
    frame(16);
    EXPECT_EQ(bed->getLock().getLockCount(), 2);
    EXPECT_EQ(chair->getLock().getLockCount(), 1);
    frame(16);
    EXPECT_TRUE(animation->isDoneBitSet());
    EXPECT_EQ(bed->getLock().getLockCount(), 1);
    EXPECT_EQ(chair->getLock().getLockCount(), 0);
    // Gives back the lock the test took itself; the animation has already returned its own.
    bed->getLock().unlock();
}

TEST_F(TasksAnimationTest, ATaskInsideRunsItsSequencesOnceAndIsSteppedOnlyByTheAnimation)
{
    RecordingObject* bed = actor("bed");
    std::shared_ptr<TasksAnimation> animation = system->addAnimation("scene", false);
    animation->addActor(bed);
    auto inside = addTo(*animation, "{class = 'Task', actor = bed, duration = 32}");
    auto after = task("{class = 'Task', actor = bed, duration = 32}");
    // The follower is not added to the animation, but it still runs as part of it: the end call
    // comes after both tasks, in the third frame.
    inside->atEnd(after);
    frame(16);
    EXPECT_EQ(bed->getCurrentTask(), inside);
    EXPECT_EQ(system->getRunningCount(), 1u);
    // A step from the actor on top of the animation's would make this 32.
    EXPECT_EQ(inside->getTimer().getTime(), 16);
    frame(16);
    EXPECT_TRUE(inside->hasEnded());
    // An ended task hands its whole step on: the follower started in the same frame.
    EXPECT_EQ(bed->getCurrentTask(), after);
    EXPECT_EQ(after->getTimer().getTime(), 16);
    frame(16);
    EXPECT_TRUE(after->hasEnded());
    EXPECT_EQ(countOf("system.onAnimationEnded"), 1);
    // Two tasks lived, so 2 means one call for each. A higher count would mean that a sequence ran
    // again, for instance once for the actor and once for the animation.
    for (const char* callback : {"bed.onTaskAssigned", "bed.onTaskStart", "bed.onTaskFinishing",
                                 "bed.onTaskFinished", "system.onTaskStart", "system.onTaskFinish"})
        EXPECT_EQ(countOf(callback), 2) << callback;
    EXPECT_EQ(countOf("bed.onTaskCancel"), 0);
    EXPECT_FALSE(bed->hasTasks());
    EXPECT_EQ(system->getRunningCount(), 0u);
    EXPECT_EQ(bed->getLock().getLockCount(), 0);
}

// Each row runs an animation without actors, so nothing delays its start, and its endless content
// keeps it from ending by itself. The follower row shows that an unskippable task counts even
// while it is still waiting behind another one.
TEST_F(TasksAnimationTest, OnlyAnimationsWithoutUnskippableTasksTimeOut)
{
    struct Case
    {
        const char* name;
        const char* content;
        const char* follower;
        bool timesOut;
        // How often the end call has come right after completeTimedOutAnimations, before the
        // cleanup at the bottom of the loop. The last row is dropped from the system and still
        // expects 0, so being dropped and having ended are separate things.
        int endedWhenCompleted;
    } cases[] = {
        {"skippable", "{class = 'Task', duration = -1}", nullptr, true, 1},
        {"unskippable", "{class = 'Task', duration = -1, skippable = false}", nullptr, false, 0},
        {"unskippable follower", "{class = 'Task', duration = -1}",
         "{class = 'Task', duration = -1, skippable = false}", false, 0},
        // Dropped all the same, though its task refuses the skip and it never ends.
        {"a script that refuses", "{class = 'LuaTask', duration = -1, skip = function() return false end}",
         nullptr, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The counters would otherwise add up over the rows, and the 1 of the first row would
        // spoil the 0 expected in the second.
        run("calls = {}");
        std::shared_ptr<TasksAnimation> animation = system->addAnimation(c.name, false);
        auto content = addTo(*animation, c.content);
        if (c.follower)
            content->atEnd(task(c.follower));
        // Three frames of 500 ms: after the first the animation is not yet timed out, after the
        // third its timer is past 1000.
        frame(500);
        EXPECT_FALSE(system->hasTimedOutAnimation());
        frame(500);
        frame(500);
        EXPECT_GE(animation->getTimer().getTime(), 1000);
        EXPECT_EQ(system->hasTimedOutAnimation(), c.timesOut);
        system->completeTimedOutAnimations();
        EXPECT_EQ(system->getAnimations().empty(), c.timesOut);
        EXPECT_FALSE(system->isSkipping());
        EXPECT_EQ(countOf("system.onAnimationEnded"), c.endedWhenCompleted);
        // The unskippable rows leave their animation in the system. Finishing it and ticking with
        // no time removes it, so the next row starts with an empty list.
        animation->finish();
        system->tick(0);
        ASSERT_TRUE(system->getAnimations().empty());
    }
}

TEST_F(TasksAnimationTest, TheTimerSaturatesUnderFastForwardSteps)
{
    std::shared_ptr<TasksAnimation> animation = system->addAnimation("long", false);
    addTo(*animation, "{class = 'Task', duration = -1, skippable = false}");
    // Steps of 16777215 reach 2147483520 after 128 rounds, 127 short of INT_MAX. The 129th would
    // overflow an int, and the remaining rounds must leave the timer at the limit. The endless
    // task keeps the animation from being done meanwhile.
    for (int i = 0; i < 200; ++i)
        animation->tickChildren(16777215, 0);
    EXPECT_EQ(animation->getTimer().getTime(), INT_MAX);
    EXPECT_TRUE(animation->isStartedAnimation());
    EXPECT_FALSE(animation->isDoneBitSet());
}

TEST_F(TasksAnimationTest, ScriptsClaimEachActorOnce)
{
    RecordingObject* bed = actor("bed");
    RecordingObject* chair = actor("chair");
    // The repeated bed, the string and the number must not add a lock: bed is counted once below,
    // even though the task added next is addressed to it as well.
    run("scene = taskSystem:newAnimation('scene', false, {bed, bed, 'bed', 7, chair})\n"
        "scene:add({class = 'Task', actor = bed, duration = -1})");
    TasksAnimation* animation = system->getScriptedAnimation("scene");
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->claims(bed));
    EXPECT_TRUE(animation->claims(chair));
    EXPECT_TRUE(truth("getmetatable(scene) == getClass('TasksAnimation')"));
    frame(16);
    EXPECT_EQ(bed->getLock().getLockCount(), 1);
    EXPECT_EQ(chair->getLock().getLockCount(), 1);
    // The locks go during the call itself, without a frame. The system still needs its next tick
    // before the name stops finding the animation.
    run("scene:finish()");
    EXPECT_EQ(bed->getLock().getLockCount(), 0);
    EXPECT_EQ(chair->getLock().getLockCount(), 0);
    frame(16);
    EXPECT_EQ(system->getScriptedAnimation("scene"), nullptr);
    run("scene = nil");
}

// The description gives no more than a name, so waiting for all is what the factory chooses by
// default; addAnimation has the caller say it.
TEST_F(TasksAnimationTest, TheFactoryMakesOneThatWaitsForAll)
{
    auto made = std::dynamic_pointer_cast<TasksAnimation>(
        factory->createObjectFromLua(run("return {class = 'TasksAnimation', name = 'made'}")));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isWaitingForAll());
    EXPECT_EQ(made->getName(), "made");
    EXPECT_FALSE(made->isStartedAnimation());
}

TEST_F(TasksAnimationTest, AGoneActorNeitherHoldsItBackNorIsUnlocked)
{
    RecordingObject* bed = actor("bed");
    actor("chair");
    // An endless task, so nothing but the removal of chair can let the animation start.
    busy("{class = 'Task', actor = chair, duration = -1}");
    std::shared_ptr<TasksAnimation> animation = system->addAnimation("scene", false);
    animation->addActor(bed);
    animation->addActor(actors["chair"].get());
    addTo(*animation, "{class = 'Task', actor = bed, duration = 32}");
    frame(16);
    EXPECT_FALSE(animation->isStartedAnimation());
    // This steps the tree but does not tick the system, so the animation gets its chance to start
    // in the frame after it.
    destroy("chair");
    frame(16);
    EXPECT_TRUE(animation->isStartedAnimation());
    frame(16);
    frame(16);
    // Reaching the end matters here: the animation has to release its locks with one of its two
    // actors gone, and bed must still come back to 0.
    EXPECT_TRUE(animation->isDoneBitSet());
    EXPECT_EQ(bed->getLock().getLockCount(), 0);
}

} // namespace
} // namespace gametest
