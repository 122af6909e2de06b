// Tasks: the timer step that ends them, the end request of their modifier tick, the Lua face and
// description, the actor held weakly and named from scripts, and the one-line description.
#include "engine/scene/sprite/Sprite.h"
#include "tests/game/world/tasks/TasksTest.h"

#include <climits>
#include <vector>

namespace gametest
{
namespace
{

using TaskTest = TasksTest;

// A step adds to the time and then asks whether the duration has been reached, so the answer stays
// true afterwards, even for steps of 0. With 3000 and three steps of 1000 the third one says so.
// Duration -1 has no end at all.
TEST_F(TaskTest, TheTimerStepEndsOnceTheDurationIsReachedAndEverAfter)
{
    struct Case
    {
        const char* name;
        int duration;
        bool activeAtStart;
        std::vector<int> steps;
        std::vector<bool> ends;
    } cases[] = {
        {"the default duration ends at once", 0, true, {16, 0}, {true, true}},
        {"endless", -1, true, {16, 100000, INT_MAX}, {false, false, false}},
        {"3000 then every step",
         3000,
         true,
         {1000, 1000, 1000, 0, 0, 16},
         {false, false, true, true, true, true}},
        {"a step past the end", 3000, true, {2999, 5000, 0}, {false, true, true}},
        {"inactive before its end", 20, false, {16, 16, 16}, {false, false, false}},
        // Fast-forward steps pile up without wrapping round to a time before the end.
        {"huge steps saturate",
         3000,
         true,
         {16777215, 16777215, INT_MAX, INT_MAX, 0},
         {true, true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Task task;
        task.setDuration(c.duration);
        // An inactive timer does not gather time: three steps of 16 would pass a duration of 20,
        // but the time stays at 0 and no end is reported.
        task.getTimer().setActive(c.activeAtStart);
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(task.update(c.steps[i]), c.ends[i]) << "step " << i;
        // Adding INT_MAX to a time already above 0 does not fit an int. The sum has to stop at a
        // limit, since a wrapped, negative time would make an ended task look unfinished.
        EXPECT_GE(task.getTimer().getTime(), 0);
    }
}

// Switching the timer off stops the time but not the comparison: 20 of 20 ms is still an end, and
// the further step of 16 leaves the time at 20.
TEST_F(TaskTest, AnInactiveTimerStillReportsAnEndAlreadyReached)
{
    Task task;
    task.setDuration(20);
    EXPECT_TRUE(task.update(20));
    task.getTimer().setActive(false);
    EXPECT_TRUE(task.update(16));
    EXPECT_EQ(task.getTimer().getTime(), 20);
}

TEST_F(TaskTest, TheDescriptionGoesThroughTheProperties)
{
    RecordingObject* bed = actor("bed");
    // Known keys go through the native setters, while "note", which no setter takes, stays
    // readable as a plain field of the task's Lua table.
    auto made = task("{class = 'Task', name = 'rest', duration = 3000, skippable = false, skipped = true,"
                     " playDefaultAnimationOnFinish = true, actor = bed, note = 'kept'}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "rest");
    EXPECT_EQ(made->getDuration(), 3000);
    EXPECT_EQ(made->getTimer().getTime(), 0);
    EXPECT_FALSE(made->isSkippable());
    EXPECT_TRUE(made->isSkipped());
    EXPECT_TRUE(made->getPlayDefaultAnimationOnFinish());
    EXPECT_EQ(made->getActor(), bed);
    // The script did not name a system, so the task finds the level's own.
    EXPECT_EQ(made->getTaskSystem(), system.get());
    EXPECT_EQ(text("task.note"), "kept");
    // The getters read the native state back.
    EXPECT_TRUE(truth("task.actor == bed and task.duration == 3000 and task.skippable == false"));
    EXPECT_TRUE(truth("task.skipped == true and task.playDefaultAnimationOnFinish == true"));
    EXPECT_TRUE(truth("task.timer.duration == 3000"));
    // A plain task works anywhere: its work target is none.
    EXPECT_TRUE(truth("task.workTarget == nil"));
    // The Lua "update" is the timer step.
    EXPECT_TRUE(truth("task:update(2999) == false and task:update(1) == true and task:update(0) == true"));
    // Setting the duration leaves the time alone.
    run("task.duration = 10000");
    // The three updates above added 2999, 1 and 0. Raising the duration to 10000 keeps those 3000
    // ms, so a task that had reached its end is unfinished again.
    EXPECT_EQ(made->getTimer().getTime(), 3000);
    EXPECT_TRUE(truth("task:update(0) == false"));
}

TEST_F(TaskTest, TheActorSetterTakesActorsOnly)
{
    actor("bed");
    // A sprite with a name and a place in the tree, but no actor. It shows that finding a node by
    // its name is not enough; the node's type is checked too.
    auto* lamp = keep(new Tovan2::Sprite());
    lamp->setName("lamp");
    root->addChild(lamp);
    publish("lamp", lamp);
    struct Case
    {
        const char* value;
        const char* expectedActor;
    } cases[] = {
        {"'bed'", "bed"},      {"bed", "bed"},  {"'lamp'", nullptr}, {"lamp", nullptr},
        {"'nobody'", nullptr}, {"{}", nullptr}, {"42", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Each row starts with the bed as its actor, so a null afterwards means that an unsuitable
        // value clears the actor instead of leaving the old one in place.
        auto made = task("{class = 'Task', actor = bed}");
        ASSERT_NE(made, nullptr);
        run(std::string("task.actor = ") + c.value);
        if (c.expectedActor)
        {
            ASSERT_NE(made->getActor(), nullptr);
            EXPECT_EQ(dynamic_cast<Object*>(made->getActor())->getName(), c.expectedActor);
        }
        else
        {
            EXPECT_EQ(made->getActor(), nullptr);
            EXPECT_TRUE(truth("task.actor == nil"));
        }
    }
}

TEST_F(TaskTest, AGoneActorReadsAsNone)
{
    actor("bed");
    // An endless duration, so the tick at the end of the test cannot be cut short by the timer and
    // shows just the effect of the missing actor.
    auto made = task("{class = 'Task', actor = bed, duration = -1}");
    ASSERT_NE(made, nullptr);
    // The task holds its actor weakly and does not keep it alive. hasLostActor() remembers that
    // there was one, which a null getActor() by itself does not tell.
    destroy("bed");
    EXPECT_EQ(made->getActor(), nullptr);
    EXPECT_TRUE(made->hasLostActor());
    EXPECT_TRUE(truth("task.actor == nil"));
    // Its modifier tick goes on without one.
    EXPECT_EQ(made->tick(16), -1);
}

// Waiting tasks are found by their actor, so changing the actor has to refile the entry. The
// lookups run before any frame, which shows that the move happens in the setter and not in a later
// tick.
TEST_F(TaskTest, ReaddressingAWaitingTaskMovesItToTheNewActor)
{
    actor("bed");
    actor("chair");
    auto made = task("{class = 'Task', actor = bed, duration = -1}");
    run("taskSystem:addTask(task)");
    ASSERT_EQ(system->getPendingCount(), 1u);
    run("task.actor = chair");
    EXPECT_EQ(system->findTaskFor(actors["bed"].get()), nullptr);
    EXPECT_EQ(system->findTaskFor(actors["chair"].get()), made);
    frame(16);
    EXPECT_EQ(actors["chair"]->getCurrentTask(), made);
    EXPECT_FALSE(actors["bed"]->hasTasks());
    // Counting the starts guards against an entry left behind under the old actor, through which
    // the task could be started a second time.
    EXPECT_EQ(countOf("chair.onTaskStart"), 1);
}

// The class name is read from the task's Lua table, so a class defined by script shows its own
// name and a raw override wins. A value that is not text, be it a table or the number 7, gives
// "Unknown". A WalkToTask has its PDAOF flag set from the start.
TEST_F(TaskTest, ItsDescriptionNamesClassDurationAndFlags)
{
    run("class('NightRound', 'LuaTask')");
    struct Case
    {
        const char* description;
        const char* lua;
        const char* expected;
    } cases[] = {
        {"{class = 'Task'}", "", "Task: Task, duration=0"},
        {"{class = 'Task', duration = -1, skippable = false}", "",
         "Task: Task, infinite duration, unskippable"},
        {"{class = 'Task', duration = 3000, playDefaultAnimationOnFinish = true}", "",
         "Task: Task, duration=3000, PDAOF"},
        {"{class = 'WalkToTask'}", "", "Task: WalkToTask, duration=0, PDAOF"},
        {"{class = 'NightRound', duration = 5}", "", "Task: NightRound, duration=5"},
        {"{class = 'Task'}", "rawset(task, 'class', 'Own')", "Task: Own, duration=0"},
        {"{class = 'Task'}", "rawset(task, 'class', {})", "Task: Unknown, duration=0"},
        {"{class = 'Task'}", "rawset(task, 'class', 7)", "Task: Unknown, duration=0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        auto made = task(c.description);
        ASSERT_NE(made, nullptr);
        run(c.lua);
        EXPECT_EQ(made->toString(), c.expected);
    }
}

TEST_F(TaskTest, InAModifierTreeItStartsAndEndsThroughTheSequences)
{
    RecordingObject* bed = actor("bed");
    bed->getLock().lock(1); // the tree steps the task, not the object's tick
    auto made = task("{class = 'Task', actor = bed, duration = 40}");
    // The task is put straight into the modifier tree and not handed to the system's waiting list,
    // so its own tick has to run the start and finish sequences.
    tree->atEnd(made);
    std::vector<int> running;
    for (int i = 0; i < 4; ++i)
    {
        frame(16);
        running.push_back(static_cast<int>(system->getRunningCount()));
    }
    // The starting frame already counts as a step: after three frames the time is 16, 32 and 48
    // ms, and 48 is the first to reach 40. The fourth frame checks that an ended task is not
    // started again.
    EXPECT_EQ(running, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_TRUE(made->hasEnded());
    for (const char* callback : {"bed.onTaskAssigned", "bed.onTaskStart", "bed.onTaskFinishing",
                                 "bed.onTaskFinished", "system.onTaskStart", "system.onTaskFinish"})
        EXPECT_EQ(countOf(callback), 1) << callback;
    EXPECT_EQ(countOf("bed.onTaskCancel"), 0);
    EXPECT_FALSE(bed->hasTasks());
    bed->getLock().unlock();
}

TEST_F(TaskTest, InTheTreeTheActorAndTheTaskAreBothAskedEveryTick)
{
    RecordingObject* bed = actor("bed");
    bed->getLock().lock(1);
    // The actor's script can end a task too: "task.stop" is nil in the first frame and true in the
    // second.
    run("bed.onTaskUpdate = function(self, task, step) count('actor ' .. step); return task.stop end");
    auto made = task<LuaTask>("{class = 'LuaTask', actor = bed,"
                              " update = function(self, step) count('task ' .. step); return false end}");
    tree->atEnd(made);
    frame(16);
    run("task.stop = true");
    frame(16);
    EXPECT_TRUE(made->hasEnded());
    EXPECT_EQ(countOf("actor 16"), 2);
    // The task's update is called in the second frame as well, although the actor's answer alone
    // would end the task. Skipping it would cost the script its last step.
    EXPECT_EQ(countOf("task 16"), 2);
    EXPECT_EQ(countOf("bed.onTaskFinishing"), 1);
    bed->getLock().unlock();
}

TEST_F(TaskTest, ARefusedStartEndsItInTheTree)
{
    actor("bed");
    // Answering true from the system's onTaskStart refuses the start.
    run("taskSystem.onTaskStart = function() return true end");
    auto made = task("{class = 'Task', actor = bed, duration = -1}");
    tree->atEnd(made);
    frame(16);
    // The tree drops a modifier by its done bit, so a refused start must set it; with an endless
    // duration nothing else would end this task. It counts as cancelled, not finished.
    EXPECT_TRUE(made->isDoneBitSet());
    EXPECT_EQ(countOf("bed.onTaskCancel"), 1);
    EXPECT_EQ(countOf("bed.onTaskFinishing"), 0);
    EXPECT_EQ(system->getRunningCount(), 0u);
}

TEST_F(TaskTest, AScriptsFinishRunsTheFinishSequenceOnce)
{
    RecordingObject* bed = actor("bed");
    auto made = task("{class = 'Task', actor = bed, duration = -1}");
    run("taskSystem:addTask(task)");
    frame(16);
    ASSERT_EQ(bed->getCurrentTask(), made);
    // The second call finds the task already ended and must do nothing, or the actor and the
    // system would be told twice.
    run("task:finish(); task:finish()");
    EXPECT_EQ(countOf("bed.onTaskFinishing"), 1);
    EXPECT_EQ(countOf("system.onTaskFinish"), 1);
    EXPECT_TRUE(made->hasEnded());
    EXPECT_FALSE(bed->hasTasks());
    EXPECT_EQ(system->getRunningCount(), 0u);
}

// ---- Lua tasks ----

using LuaTaskTest = TasksTest;

// Nothing but a plain false refuses the start. A missing result, an error in the script and a text
// that names no function all let the task begin, and 0 counts as true in Lua. The row comparing
// self with "task" would fail if the script were not handed its own table.
TEST_F(LuaTaskTest, StartAnswersByTheScriptsResult)
{
    struct Case
    {
        const char* start;
        bool started;
    } cases[] = {
        {"nil", true},
        {"function() end", true},
        {"function() return nil end", true},
        {"function() return false end", false},
        {"function() return 0 end", true},
        {"function(self) return self == task end", true},
        {"function() error('broken') end", true},
        {"'missingGlobal'", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        auto made = task<LuaTask>(std::string("{class = 'LuaTask', start = ") + c.start + "}");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->start(), c.started);
    }
}

TEST_F(LuaTaskTest, UpdateComesFromTheDescriptionOrIsTheTimerStep)
{
    // Adds up the steps it is given: 16 is below 30 and 32 is not, so the second call ends the
    // task. Rows using it expect false and then true, whether the function is given itself or by
    // its global name.
    run("function slowUpdate(self, step) self.stepped = (self.stepped or 0) + step; return self.stepped >= "
        "30 end");
    struct Case
    {
        const char* description;
        std::vector<bool> ends;
    } cases[] = {
        {"{class = 'LuaTask', update = 'slowUpdate'}", {false, true}},
        {"{class = 'LuaTask', update = slowUpdate}", {false, true}},
        {"{class = 'LuaTask', update = function() return 1 end}", {true, true}},
        // Nothing callable: the plain task's timer, which ends at once by default.
        {"{class = 'LuaTask', update = 'noSuchFunction'}", {true, true}},
        {"{class = 'LuaTask', update = '+'}", {true, true}},
        {"{class = 'LuaTask'}", {true, true}},
        {"{class = 'LuaTask', duration = 20}", {false, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        auto made = task<LuaTask>(c.description);
        ASSERT_NE(made, nullptr);
        for (size_t i = 0; i < c.ends.size(); ++i)
            EXPECT_EQ(made->step(16), c.ends[i]) << "step " << i;
    }
    // The text that names nothing is not left behind to be called every frame.
    task<LuaTask>("{class = 'LuaTask', update = 'noSuchFunction'}");
    // rawget looks past the class, so this checks the task's own table, where the unusable text
    // would otherwise hide the timer step.
    EXPECT_TRUE(truth("rawget(task, 'update') == nil"));
}

// The two questions have opposite defaults. A click counts as taken if the script answers
// something true, so a missing function means no. A skip goes through unless the script answers
// false, so a missing function, an empty result and an error all mean yes. A work target may be
// given as a pair or by x and y.
TEST_F(LuaTaskTest, ClickSkipAndWorkTargetAskTheScript)
{
    struct Case
    {
        const char* functions;
        bool click;
        bool skip;
        int targetType;
        float x, y;
    } cases[] = {
        {"", false, true, Target::NONE, 0.0f, 0.0f},
        {"click = function() return 'yes' end", true, true, Target::NONE, 0.0f, 0.0f},
        {"click = function() return false end", false, true, Target::NONE, 0.0f, 0.0f},
        {"skip = function() end", false, true, Target::NONE, 0.0f, 0.0f},
        {"skip = function() return false end", false, false, Target::NONE, 0.0f, 0.0f},
        {"skip = function() error('broken') end", false, true, Target::NONE, 0.0f, 0.0f},
        {"getWorkTarget = function() return {12, 34} end", false, true, Target::POINT, 12.0f, 34.0f},
        {"getWorkTarget = function() return {x = 5, y = 6} end", false, true, Target::POINT, 5.0f, 6.0f},
        {"getWorkTarget = function() end", false, true, Target::NONE, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.functions);
        auto made = task<LuaTask>(std::string("{class = 'LuaTask', ") + c.functions + "}");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->click(), c.click);
        EXPECT_EQ(made->skip(), c.skip);
        const Target target = made->getWorkTarget();
        EXPECT_EQ(target.getKind(), c.targetType);
        EXPECT_FLOAT_EQ(target.getPosition().x, c.x);
        EXPECT_FLOAT_EQ(target.getPosition().y, c.y);
    }
}

// The point returned by the script is used like a native target: the actor gets a walk first, and
// the Lua task remains the one pending entry until he stands there.
TEST_F(LuaTaskTest, APointWorkTargetSendsTheActorWalkingFirst)
{
    RecordingObject* bed = actor("bed");
    auto made = task<LuaTask>("{class = 'LuaTask', actor = bed, duration = -1,"
                              " getWorkTarget = function() return {12, 34} end}");
    run("taskSystem:addTask(task)");
    frame(16);
    std::shared_ptr<Task> current = bed->getCurrentTask();
    ASSERT_NE(current, nullptr);
    EXPECT_NE(dynamic_cast<WalkToTask*>(current.get()), nullptr);
    EXPECT_EQ(system->getPendingCount(), 1u);
}

// The script's own finish is an addition to the native sequence, not a replacement: whether it is
// given, missing or not callable, the actor and the system are told once.
TEST_F(LuaTaskTest, WithoutItsOwnFinishTheFinishSequenceRunsOnce)
{
    struct Case
    {
        const char* finish;
        int finishCalls;
    } cases[] = {
        {"", 0},
        {"finish = function(self) count('own finish') end,", 1},
        {"finish = 'nothingCallable',", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.finish);
        actor("bed");
        // Emptied for each row, since the counts below expect exactly one call and would otherwise
        // add up over the rows.
        run("calls = {}");
        auto made = task<LuaTask>(std::string("{class = 'LuaTask', actor = bed, ") + c.finish +
                                  " update = function(self) return self.done end}");
        run("taskSystem:addTask(task)");
        frame(16);
        ASSERT_EQ(actors["bed"]->getCurrentTask(), made);
        run("task.done = true");
        frame(16);
        EXPECT_TRUE(made->hasEnded());
        EXPECT_EQ(countOf("bed.onTaskFinishing"), 1);
        EXPECT_EQ(countOf("bed.onTaskFinished"), 1);
        EXPECT_EQ(countOf("system.onTaskFinish"), 1);
        EXPECT_EQ(countOf("own finish"), c.finishCalls);
        // Removes the actor so that the next row can make a fresh "bed" with no task left over
        // from this one.
        destroy("bed");
    }
}

TEST_F(LuaTaskTest, ClickReachesARunningTaskOnly)
{
    actor("bed");
    auto made = task<LuaTask>("{class = 'LuaTask', actor = bed, duration = -1,"
                              " click = function(self) count('click'); return true end}");
    // Asked three times: with no task at all, with the task waiting, and with it running. A final
    // count of 1 shows that the script was not called while the task waited, rather than called
    // and ignored.
    EXPECT_FALSE(system->offerClick());
    run("taskSystem:addTask(task)");
    EXPECT_FALSE(system->offerClick());
    frame(16);
    EXPECT_TRUE(system->offerClick());
    EXPECT_EQ(countOf("click"), 1);
}

} // namespace
} // namespace gametest
