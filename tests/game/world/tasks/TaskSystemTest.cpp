// The task system: which idle actor takes which waiting task, the walk it sends an actor on first,
// and the exact order of the callbacks of a task's start, finish and cancel.
#include "game/world/tasks/TaskSystem.h"
#include "engine/core/system/LogCapture.h"
#include "game/world/marks/CheckSprite.h"
#include "game/world/tasks/LuaTask.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TasksAnimation.h"
#include "game/world/tasks/WalkToTask.h"
#include "game/world/tasks/WorkTask.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <algorithm>
#include <memory>
#include <string>

namespace gametest
{
namespace
{

// A task that writes each of its own steps into the script's "log" and stands where the test says.
class RecordingTask : public Task
{
public:
    // The label is pasted unescaped into a Lua string by note(), so it must hold no quote or
    // backslash. The host is kept by reference and has to outlive the last recorded step.
    RecordingTask(Tovan2::LuaState& host, const std::string& label) : m_host(host), m_label(label)
    {
        // A duration of -1 is endless, so a recording task keeps running until a test shortens the
        // duration or ends the task itself.
        setDuration(-1);
    }

    // The step is written before the answer is given, so a refused start still leaves "work.start"
    // in the log. The refusal test relies on this to tell a task that refused from one that was
    // not asked.
    bool start() override
    {
        note("start");
        return startAnswer;
    }
    void onFinish() override { note("finish"); }
    void onCancel() override { note("cancel"); }
    // Left at its default, the target asks for no walk: tests that set none see their task start
    // where the actor stands.
    Target getWorkTarget() override { return target; }

    bool startAnswer = true;
    Target target;

private:
    // Appends through the global "log", looked up afresh on each call, so entries go on landing in
    // the right table after clearLog() has replaced it.
    void note(const char* what) { m_host.doString("log[#log + 1] = '" + m_label + "." + what + "'"); }

    Tovan2::LuaState& m_host;
    std::string m_label;
};

// The fixture publishes one TaskSystem to Lua and gathers native steps and script callbacks in a
// single "log" table. Because RecordingTask and the watched Lua objects write to the same list,
// one string comparison checks how their calls interleave, not just that each of them happened.
class TaskSystemTest : public WorldObjectsTest
{
protected:
    // Scripts name these classes in their descriptions, as in {class = 'LuaTask'}, so they must be
    // registered under exactly these names. The tests hold tasks and animations by shared_ptr and
    // the system by SmartPtr, which matches the two kinds of factory.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WorldObjectsTest::registerClasses(objectFactory);
        objectFactory.addFactory("TaskSystem", TaskSystem::createFactory());
        objectFactory.addSharedFactory("Task", Task::createFactory());
        objectFactory.addSharedFactory("LuaTask", LuaTask::createFactory());
        objectFactory.addSharedFactory("TasksAnimation", TasksAnimation::createFactory());
        objectFactory.addSharedFactory("WalkToTask", WalkToTask::createFactory());
    }

    // The system has to be published before the script runs, as the script hangs its callbacks on
    // the global "taskSystem". Those callbacks return the global "refuseStarts", which is nil
    // until a test sets it, so starts are allowed by default. A task without a "label" field of
    // its own, such as a walk the system makes, is logged as "?".
    void SetUp() override
    {
        WorldObjectsTest::SetUp();
        systemHolder = Tovan2::SmartPtr<TaskSystem>(new TaskSystem());
        system = systemHolder.get();
        level.taskSystem = system;
        publish("taskSystem", system);
        // Every callback of the sequences, as the scripts see them, goes into "log".
        run("log = {}\n"
            "function label(task) return rawget(task, 'label') or (task == nil and 'nil' or '?') end\n"
            "function watch(object, name)\n"
            "  for _, callback in ipairs({'onTaskAssigned', 'onTaskStart', 'onTaskFinishing',\n"
            "                             'onTaskFinished', 'onTaskCancel'}) do\n"
            "    object[callback] = function(self, task)\n"
            "      log[#log + 1] = name .. '.' .. callback .. '(' .. label(task) .. ')'\n"
            "    end\n"
            "  end\n"
            "end\n"
            "for _, callback in ipairs({'onTaskStart', 'onTaskFinish', 'onTaskCancel'}) do\n"
            "  taskSystem[callback] = function(self, task)\n"
            "    log[#log + 1] = 'system.' .. callback .. '(' .. label(task) .. ')'\n"
            "    return refuseStarts\n"
            "  end\n"
            "end");
    }

    // The raw pointers in the level and the fixture are cleared before the holder lets go of the
    // system, so neither is left dangling while the base class tears down the rest of the world.
    void TearDown() override
    {
        level.taskSystem = nullptr;
        system = nullptr;
        systemHolder = nullptr;
        WorldObjectsTest::TearDown();
    }

    // An actor at the world position, on the tree, watched under its name.
    Object* actor(const std::string& name, float x, float y)
    {
        // The name doubles as the Lua global that the watch() call below refers to, so it must be
        // a valid Lua identifier. Making a second actor with the same name rebinds that global.
        Object* made = object(name, "{class = 'Object', name = '" + name + "'}");
        made->setWorldPosition(x, y, 0.0f);
        root->addChild(made);
        run("watch(" + name + ", '" + name + "')");
        return made;
    }

    // A recording task labelled for the log (its table's "label"), addressed to the actor.
    std::shared_ptr<RecordingTask> task(const std::string& label, Actor* addressee)
    {
        auto made = std::make_shared<RecordingTask>(*host, label);
        // The label is stored as a raw field because the script's label() reads it with rawget,
        // past any getters. Without it the callbacks would log "?" for this task.
        made->getLuaTable().rawSetField("label", Tovan2::LuaVar(host.get(), label));
        // A null addressee makes a task for nobody, which an actor gets through its script's
        // "acceptsTask".
        made->setActor(addressee);
        return made;
    }

    // One frame of a level: the task system first, then the node tree.
    void frame(int ms = 16)
    {
        // Both halves are needed: the system's tick looks after its own lists and animations,
        // while actors take and step their tasks when the tree is stepped. Tests that must avoid
        // the system's tick call step() or updateTasks() directly.
        system->tick(ms);
        step(ms);
    }

    // Entries are joined by one blank, so the expected strings must list the callbacks with
    // exactly one space between them.
    std::string log() { return text("table.concat(log, ' ')"); }
    void clearLog() { run("log = {}"); }

    Tovan2::SmartPtr<TaskSystem> systemHolder;
    TaskSystem* system = nullptr;
};

// Start and finish fall in different frames even for a task of no length. The actor is told first
// and last in both sequences, with the system's callback and the task's own step in between.
TEST_F(TaskSystemTest, AnActorOnTheSpotStartsAndFinishesItsTaskInOrder)
{
    Object* nurse = actor("nurse", 10, 20);
    auto work = task("work", nurse);
    work->target = Target::atPoint(10, 20);
    // Replaces the endless default. Any step reaches a duration of 0, so the first update after
    // the start ends the task.
    work->setDuration(0);
    system->addTask(work);

    frame();
    EXPECT_EQ(log(),
              "nurse.onTaskAssigned(work) system.onTaskStart(work) work.start nurse.onTaskStart(work)");
    // Starting moves the task from the waiting list to the running one; it must not be counted in
    // both.
    EXPECT_EQ(system->getPendingCount(), 0u);
    ASSERT_EQ(system->getRunningCount(), 1u);
    EXPECT_EQ(nurse->getCurrentTask(), work);

    clearLog();
    frame();
    EXPECT_EQ(log(),
              "nurse.onTaskFinishing(work) system.onTaskFinish(work) work.finish nurse.onTaskFinished(work)");
    EXPECT_TRUE(work->hasEnded());
    EXPECT_EQ(system->getRunningCount(), 0u);
    EXPECT_FALSE(nurse->hasTasks());
}

// A start can be refused at two points, and both lead into the same cancel sequence. If the system
// refuses, the task's own start is skipped; if the task refuses, "work.start" is logged first. In
// neither case does the actor get onTaskStart, though it has already been told of the assignment.
TEST_F(TaskSystemTest, RefusedStartsRunTheCancelSequence)
{
    struct Case
    {
        const char* name;
        bool systemRefuses;
        bool taskRefuses;
        const char* expected;
    } cases[] = {
        {"the system's onTaskStart answers true", true, false,
         "nurse.onTaskAssigned(work) system.onTaskStart(work) work.cancel nurse.onTaskCancel(work) "
         "system.onTaskCancel(work)"},
        {"the task's start answers false", false, true,
         "nurse.onTaskAssigned(work) system.onTaskStart(work) work.start work.cancel "
         "nurse.onTaskCancel(work) "
         "system.onTaskCancel(work)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearLog();
        // The Lua global outlives a round, so it is written each time, also when it is false;
        // otherwise the second case would inherit the system's refusal from the first.
        run(std::string("refuseStarts = ") + (c.systemRefuses ? "true" : "false"));
        Object* nurse = actor("nurse", 0, 0);
        auto work = task("work", nurse);
        work->startAnswer = !c.taskRefuses;
        system->addTask(work);
        frame();
        EXPECT_EQ(log(), c.expected);
        EXPECT_TRUE(work->hasEnded());
        EXPECT_EQ(system->getPendingCount(), 0u);
        EXPECT_EQ(system->getRunningCount(), 0u);
        EXPECT_FALSE(nurse->hasTasks());
        // The old nurse is retired before the next round makes another under the same name. A step
        // of 0 lets the tree deal with her without any time passing.
        nurse->setObsolete(true);
        step(0);
    }
}

// One pixel off the work target is not there: the actor walks first and the task keeps waiting,
// so that another idle actor standing on the spot can take it in the same frame.
TEST_F(TaskSystemTest, AnActorAPixelAwayWalksFirstAndTheTaskStaysForOthers)
{
    // The order of creation matters: "far" comes first in the expected log, so the wrong actor
    // gets the first chance at the task. Were "near" first, the test would pass without showing
    // that the task stays available.
    Object* far = actor("far", 101, 50);
    Object* near = actor("near", 100, 50);
    // The task is addressed to nobody, so both actors need a script that accepts it before either
    // is considered.
    run("far.acceptsTask = function() return true end\n"
        "near.acceptsTask = function() return true end");
    auto work = task("work", nullptr);
    work->target = Target::atPoint(100, 50);
    system->addTask(work);

    frame();
    ASSERT_TRUE(far->getCurrentTask());
    EXPECT_NE(dynamic_cast<WalkToTask*>(far->getCurrentTask().get()), nullptr);
    EXPECT_EQ(near->getCurrentTask(), work);
    // The "?" entries belong to the walk, which carries no label. It goes through the same
    // assignment and start callbacks as any other task, while the work's own callbacks name "near"
    // alone.
    EXPECT_EQ(log(), "far.onTaskAssigned(?) system.onTaskStart(?) far.onTaskStart(?) "
                     "near.onTaskAssigned(work) system.onTaskStart(work) work.start near.onTaskStart(work)");
}

// The walk is a task of its own and the work stays in the waiting list meanwhile, hence a pending
// count of 1 while the nurse already has a current task. One frame may go on ending the walk
// before another starts the work, so two are run after the move.
TEST_F(TaskSystemTest, AWaitingTaskStartsOnceTheActorStandsOnItsTarget)
{
    Object* nurse = actor("nurse", 0, 0);
    auto work = task("work", nurse);
    work->target = Target::atPoint(30, 40);
    system->addTask(work);

    frame();
    EXPECT_NE(dynamic_cast<WalkToTask*>(nurse->getCurrentTask().get()), nullptr);
    EXPECT_EQ(system->getPendingCount(), 1u);
    // Only characters walk; this actor is moved by hand to where the walk would end.
    nurse->setWorldPosition(30, 40, 0);
    frame();
    frame();
    EXPECT_EQ(nurse->getCurrentTask(), work);
    EXPECT_EQ(system->getPendingCount(), 0u);
}

// The second actor would take anything and counts what it is asked. Zero offers proves that the
// task is held back before the script is consulted, which a plain check that it was not taken
// could not show. The addressee refuses tasks, so the work must simply go on waiting.
TEST_F(TaskSystemTest, ATaskForOneActorIsNeverOfferedToAnother)
{
    Object* first = actor("first", 0, 0);
    Object* second = actor("second", 0, 0);
    run("offers = 0\n"
        "second.acceptsTask = function(self, task) offers = offers + 1 return true end\n"
        "first.acceptingTasks = false");
    auto work = task("work", first);
    system->addTask(work);
    frame();
    frame();
    EXPECT_EQ(number("offers"), 0);
    EXPECT_FALSE(second->hasTasks());
    EXPECT_FALSE(first->hasTasks());
    EXPECT_EQ(system->getPendingCount(), 1u);
}

// The first actor has no "acceptsTask" and is passed over although it is idle and made first. The
// second recognises the task by the label in its Lua table, so the script is handed the same table
// that the native side filled in.
TEST_F(TaskSystemTest, ATaskForNobodyGoesOnlyWhereAScriptAcceptsIt)
{
    Object* first = actor("first", 0, 0);
    Object* second = actor("second", 0, 0);
    run("second.acceptsTask = function(self, task) return label(task) == 'loose' end");
    auto loose = task("loose", nullptr);
    system->addTask(loose);
    frame();
    EXPECT_FALSE(first->hasTasks());
    EXPECT_EQ(second->getCurrentTask(), loose);
}

// A script that hands in tasks for nobody when no actor's scripts take them: the waiting list does
// not grow for good, actors without a script "acceptsTask" are never offered them, and the drops are
// one line (its repeats counted by the log).
TEST_F(TaskSystemTest, TasksForNobodyNoActorTakesAreDroppedAfterAMinuteWithALine)
{
    Object* nurse = actor("nurse", 0, 0);
    Object* picky = actor("picky", 0, 0);
    run("offers = 0\n"
        "picky.acceptsTask = function(self, task) offers = offers + 1 return false end");
    Tovan2::LogCapture capture;
    // Ninety rounds of ten tasks at 1000 ms a frame make 900 tasks. Those older than 60 s, about
    // 30 rounds or 300 tasks, are dropped and about 600 remain. The bounds of 590 and 610 leave
    // room for one round either way at the edge of the minute.
    for (int second = 0; second < 90; ++second)
    {
        run("for i = 1, 10 do taskSystem:addTask({class = 'LuaTask'}) end");
        frame(1000);
    }
    // Those of the last minute wait; the older ones were dropped.
    EXPECT_LE(system->getPendingCount(), 610u);
    EXPECT_GE(system->getPendingCount(), 590u);
    EXPECT_FALSE(nurse->hasTasks());
    EXPECT_FALSE(picky->hasTasks());
    // The script's actor was asked about the waiting ones, frame after frame.
    EXPECT_GT(number("offers"), 1000);
    // Some 300 tasks are dropped, yet a single line is expected, so the text of the message must
    // stay the same from drop to drop for the log to fold the repeats.
    int dropLines = 0;
    for (const std::string& line : capture.takeLines())
        if (line.find("addressed to nobody waited 60 s and no actor's \"acceptsTask\" took") !=
            std::string::npos)
            ++dropLines;
    EXPECT_EQ(dropLines, 1);
}

TEST_F(TaskSystemTest, TheWaitingTaskOfAnActorReaddressedByScriptFollowsItsNewActor)
{
    Object* first = actor("first", 0, 0);
    Object* second = actor("second", 0, 0);
    // Both actors refuse at first, so the task spends a whole frame filed under the first one
    // before it is readdressed. That makes the later setActor() a move within the waiting list,
    // not a change made before filing.
    run("first.acceptingTasks = false\nsecond.acceptingTasks = false");
    auto work = task("work", first);
    system->addTask(work);
    frame();
    work->setActor(second);
    second->setAcceptingTasks(true);
    frame();
    EXPECT_EQ(second->getCurrentTask(), work);
    EXPECT_FALSE(first->hasTasks());
}

// A task handed in for an actor that is already gone, and then addressed to another, goes to the
// new actor, and once it is started nothing of it stays in the waiting list.
TEST_F(TaskSystemTest, ATaskOfAGoneActorReaddressedBeforeTheNextTickGoesToItsNewActor)
{
    Object* gone = actor("gone", 0, 0);
    Object* hero = actor("hero", 0, 0);
    auto work = task("work", gone);
    gone->setObsolete(true);
    // The fixture's "nodes" list owns a reference as well. Unless it is erased, the actor would
    // survive the step and the task would not count as having lost it.
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [gone](const Tovan2::SmartPtr<Tovan2::GameNode>& node)
                               { return node.get() == gone; }),
                nodes.end());
    step(0);
    ASSERT_TRUE(work->hasLostActor());
    // The task enters the list with no living actor and is readdressed before any tick, so its
    // entry has to be found again without the help of the old address.
    system->addTask(work);
    work->setActor(hero);
    // The actor is updated directly, without the system's tick, so nothing but the start itself
    // can have taken the task out of the waiting list when the count is checked below.
    hero->updateTasks(16);
    EXPECT_EQ(hero->getCurrentTask(), work);
    EXPECT_EQ(system->getPendingCount(), 0u);
    // Another task for nobody is looked up without meeting any trace of the first.
    auto loose = task("loose", nullptr);
    system->addTask(loose);
    run("hero.acceptsTask = function() return true end");
    // Searches for a task without starting it. A leftover entry of the first task would be met
    // here, before the loose one.
    EXPECT_EQ(system->findTaskFor(hero), loose);
}

// Scripts that refuse every walk would send the actor after the same task for ever within one
// frame: each waiting task is tried once per actor and frame.
TEST_F(TaskSystemTest, AWalkRefusedEveryTimeIsTriedOncePerFrame)
{
    Object* nurse = actor("nurse", 0, 0);
    // The walk is told by its missing label: for "?" the callback counts and answers true, which
    // refuses the start. The work itself would be allowed, but it is not reached while the nurse
    // is off its target.
    run("walks = 0\n"
        "taskSystem.onTaskStart = function(self, task)\n"
        "  if label(task) == '?' then walks = walks + 1 return true end\n"
        "end");
    auto work = task("work", nurse);
    work->target = Target::atPoint(5, 5);
    system->addTask(work);
    frame();
    // Exactly one more attempt per frame, 1 and then 2, shows both that the retry loop ends within
    // a frame and that the task is tried again in the next one.
    EXPECT_EQ(number("walks"), 1);
    frame();
    EXPECT_EQ(number("walks"), 2);
    EXPECT_EQ(system->getPendingCount(), 1u);
}

TEST_F(TaskSystemTest, AnAnimationThatClaimsAnActorKeepsItFromNewTasks)
{
    Object* nurse = actor("nurse", 0, 0);
    Object* porter = actor("porter", 0, 0);
    // The porter's endless task keeps an animation that waits for all from starting.
    auto busy = task("busy", porter);
    system->addTask(busy);
    frame();
    ASSERT_EQ(porter->getCurrentTask(), busy);

    // No actor is added to this animation, yet it claims the nurse as well: one that waits for all
    // holds back new tasks until the actors are idle, so the porter's endless task blocks her too.
    std::shared_ptr<TasksAnimation> scene = system->addAnimation("scene", true);
    auto work = task("work", nurse);
    system->addTask(work);
    frame();
    frame();
    EXPECT_TRUE(system->hasAnimationFor(nurse));
    EXPECT_FALSE(nurse->hasTasks());

    // Cancelling the porter's task lets the animation start. It has no tasks of its own, so it is
    // gone after one frame, and the nurse is given another frame to take her work.
    TaskSystem::cancelTask(busy.get(), system, porter);
    frame();
    EXPECT_TRUE(system->getAnimations().empty());
    frame();
    EXPECT_EQ(nurse->getCurrentTask(), work);
}

TEST_F(TaskSystemTest, AnAnimationListingAnActorKeepsOnlyThatActorFromNewTasks)
{
    Object* nurse = actor("nurse", 0, 0);
    Object* porter = actor("porter", 0, 0);
    auto busy = task("busy", nurse);
    system->addTask(busy);
    frame();
    // With false the animation does not wait for all, so its claim covers just the actors it
    // lists. Compare the test above, where the nurse is claimed without being listed.
    std::shared_ptr<TasksAnimation> scene = system->addAnimation("scene", false);
    scene->addActor(nurse);
    auto next = task("next", nurse);
    auto other = task("other", porter);
    system->addTask(next);
    system->addTask(other);
    frame();
    // The nurse keeps stepping her current task but takes nothing new; the porter is free.
    EXPECT_EQ(nurse->getCurrentTask(), busy);
    EXPECT_EQ(porter->getCurrentTask(), other);
    EXPECT_TRUE(system->hasAnimationFor(nurse));
    EXPECT_FALSE(system->hasAnimationFor(porter));
}

TEST_F(TaskSystemTest, ADeadEntryInTheActorsListDoesNotBlockIt)
{
    Object* nurse = actor("nurse", 0, 0);
    {
        // Started without a system: only the actor's weak entry refers to it, and it goes.
        auto lost = task("lost", nurse);
        // With no system given, no running list holds the task. The block ends the last shared_ptr
        // to it, which leaves an expired weak entry with the actor.
        TaskSystem::startTask(nurse, nullptr, lost);
    }
    // The expired entry still counts here, so idleness cannot be judged from hasTasks() alone; the
    // next frame has to clear the entry before new work can start.
    ASSERT_TRUE(nurse->hasTasks());
    auto work = task("work", nurse);
    system->addTask(work);
    frame();
    EXPECT_EQ(nurse->getCurrentTask(), work);
}

TEST_F(TaskSystemTest, TasksOfAnActorThatIsGoneAreCancelled)
{
    Object* nurse = actor("nurse", 0, 0);
    auto running = task("running", nurse);
    auto waiting = task("waiting", nurse);
    system->addTask(running);
    frame();
    // The nurse is busy with the endless running task, so this one stays in the waiting list. The
    // test thus covers both lists at the moment the actor goes.
    system->addTask(waiting);
    ASSERT_EQ(nurse->getCurrentTask(), running);
    clearLog();
    nurse->setObsolete(true);
    // Drops the test's own references to the actors; otherwise the nurse would live on and
    // getActor() would not turn null.
    nodes.clear();
    step(0);
    frame();
    EXPECT_EQ(running->getActor(), nullptr);
    EXPECT_TRUE(running->hasEnded());
    EXPECT_TRUE(waiting->hasEnded());
    EXPECT_EQ(system->getPendingCount(), 0u);
    EXPECT_EQ(system->getRunningCount(), 0u);
    // Waiting tasks are cancelled before running ones. No "nurse" entry appears, because there is
    // no actor left to call, while the task and the system still hear of it.
    EXPECT_EQ(log(),
              "waiting.cancel system.onTaskCancel(waiting) running.cancel system.onTaskCancel(running)");
}

TEST_F(TaskSystemTest, CancellingAnActorsTasksCanSpareAllButItsWalks)
{
    Object* nurse = actor("nurse", 0, 0);
    auto walk = std::make_shared<WalkToTask>(nurse, Target::atPoint(9, 9));
    auto work = task("work", nurse);
    // startTask() bypasses the waiting list and the check for an idle actor, which is how a walk
    // and a piece of work come to run on one actor together.
    TaskSystem::startTask(nurse, system, walk);
    TaskSystem::startTask(nurse, system, work);
    auto waiting = task("waiting", nurse);
    system->addTask(waiting);

    // The flag limits the cancelling of running tasks to walks. Waiting tasks are outside its
    // reach and are removed either way.
    system->cancelTasksOf(nurse, true);
    EXPECT_TRUE(waiting->hasEnded()) << "waiting tasks go whatever the flag";
    EXPECT_TRUE(walk->hasEnded());
    EXPECT_FALSE(work->hasEnded());
    system->cancelTasksOf(nurse, false);
    EXPECT_TRUE(work->hasEnded());
    EXPECT_FALSE(nurse->hasTasks());
    EXPECT_EQ(system->getPendingCount(), 0u);
}

TEST_F(TaskSystemTest, ScriptsQueueAndAskAfterTasks)
{
    Object* nurse = actor("nurse", 0, 0);
    // Refusing tasks keeps the queued one in the list, so the queries below have something to
    // find. An empty description names no class, and addTask() answers nil for it without adding
    // to the list.
    run("nurse.acceptingTasks = false\n"
        "queued = taskSystem:addTask({class = 'LuaTask', actor = nurse})");
    EXPECT_EQ(system->getPendingCount(), 1u);
    EXPECT_TRUE(truth("queued ~= nil"));
    EXPECT_TRUE(truth("taskSystem:addTask({}) == nil"));
    // The native answer refuses while the actor does not accept tasks.
    EXPECT_FALSE(truth("taskSystem:hasTaskFor(nurse)"));
    nurse->setAcceptingTasks(true);
    EXPECT_TRUE(truth("taskSystem:hasTaskFor(nurse)"));
    EXPECT_TRUE(truth("taskSystem:hasAnyTaskFor(nurse)"));
    run("taskSystem:cancelAllTasksFor(nurse)");
    EXPECT_EQ(system->getPendingCount(), 0u);
    EXPECT_FALSE(truth("taskSystem:hasAnyTaskFor(nurse)"));
    (void)nurse;
}

TEST_F(TaskSystemTest, ScriptedAnimationsByTriggerAndName)
{
    Object* nurse = actor("nurse", 0, 0);
    // The script's createAnimation is the hook that handleTrigger() calls. Its actor list holds
    // the nurse twice and a number on purpose: the animation must still be made and must claim
    // her.
    run("made = {}\n"
        "taskSystem.createAnimation = function(self, name, params)\n"
        "  made[#made + 1] = name .. ':' .. tostring(params and params.who)\n"
        "  return self:newAnimation(name, false, {nurse, nurse, 42})\n"
        "end");
    struct Case
    {
        const char* call;
        bool handled;
    } cases[] = {
        {"taskSystem:handleTrigger('animation', {name = 'Greeting', params = {who = 'nurse'}})", true},
        {"taskSystem:handleTrigger('step', {name = 'Greeting'})", false},
        {"taskSystem:handleTrigger('animation', {name = 7})", false},
        {"taskSystem:handleTrigger('animation', 'Greeting')", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(truth(c.call), c.handled);
    }
    // One entry for four triggers shows that the others were turned down before the hook ran. They
    // need the kind 'animation', a table, and a name that is text; the number 7 is not converted.
    EXPECT_EQ(text("table.concat(made, ' ')"), "Greeting:nurse");
    ASSERT_EQ(system->getAnimations().size(), 1u);
    EXPECT_TRUE(system->getAnimations()[0]->claims(nurse));
    EXPECT_TRUE(truth("taskSystem:getScriptedAnimation('Greeting') ~= nil"));
    // Names are matched with regard to case.
    EXPECT_TRUE(truth("taskSystem:getScriptedAnimation('greeting') == nil"));
    EXPECT_TRUE(truth("taskSystem:hasAnimationFor(nurse)"));
}

TEST_F(TaskSystemTest, TimedOutAnimationsAreFastForwardedUnlessAnyTaskRefuses)
{
    Object* nurse = actor("nurse", 0, 0);
    Object* porter = actor("porter", 0, 0);
    std::shared_ptr<TasksAnimation> skippable = system->addAnimation("skippable", false);
    auto longWalk = task("long", nurse);
    // At 60000 ms neither task can end by its own timer within the 1100 ms this test runs, so an
    // ended task must have been fast-forwarded.
    longWalk->setDuration(60000);
    skippable->add(longWalk);
    std::shared_ptr<TasksAnimation> firm = system->addAnimation("firm", false);
    auto speech = task("speech", porter);
    speech->setDuration(60000);
    speech->setSkippable(false);
    firm->add(speech);

    frame(500);
    EXPECT_FALSE(system->hasTimedOutAnimation());
    system->completeTimedOutAnimations();
    EXPECT_EQ(system->getAnimations().size(), 2u) << "younger than its timer";
    // The age is now 500 + 600 = 1100 ms, past the timer that 500 ms had not reached. Both
    // animations are old enough, so from here on just the skippable flag separates them.
    frame(600);
    EXPECT_TRUE(system->hasTimedOutAnimation());
    system->completeTimedOutAnimations();
    EXPECT_TRUE(longWalk->hasEnded());
    EXPECT_FALSE(speech->hasEnded());
    ASSERT_EQ(system->getAnimations().size(), 1u);
    EXPECT_EQ(system->getAnimations()[0], firm);
    // Skipping is a passing state that must be off again once the call returns, also when an
    // animation was left standing.
    EXPECT_FALSE(system->isSkipping());
}

TEST_F(TaskSystemTest, AClickNoObjectTookIsOfferedToEveryRunningTask)
{
    Object* nurse = actor("nurse", 0, 0);
    Object* porter = actor("porter", 0, 0);
    run("clicks = {}\n"
        "taskSystem:addTask({class = 'LuaTask', actor = nurse, duration = -1,\n"
        "                    click = function(self) clicks[#clicks + 1] = 'first' end})\n"
        "taskSystem:addTask({class = 'LuaTask', actor = porter, duration = -1,\n"
        "                    click = function(self) clicks[#clicks + 1] = 'second' return true end})");
    frame();
    ASSERT_EQ(system->getRunningCount(), 2u);
    // The first task's click returns nothing, which does not count as taking it, so the offer goes
    // on to the second, whose true becomes the overall answer.
    EXPECT_TRUE(system->offerClick());
    EXPECT_EQ(text("table.concat(clicks, ' ')"), "first second");
    (void)nurse;
    (void)porter;
}

// The hero's waiting work shows its order on the objects worked at; work for others shows nothing,
// and a cancelled work takes its mark away.
TEST_F(TaskSystemTest, TheHerosWaitingWorkIsNumberedOnItsObjects)
{
    Object* hero = actor("hero", 0, 0);
    Object* porter = actor("porter", 0, 0);
    // The level's hero decides whose waiting work is numbered. Refusing tasks keeps that work in
    // the list, as started work would no longer be waiting.
    level.hero = hero;
    run("hero.acceptingTasks = false");
    Object* bed = actor("bed", 50, 0);
    Object* sink = actor("sink", 90, 0);
    Object* shelf = actor("shelf", 130, 0);
    auto first = std::make_shared<WorkTask>(hero, bed, Target());
    auto forPorter = std::make_shared<WorkTask>(porter, shelf, Target());
    auto second = std::make_shared<WorkTask>(hero, sink, Target());
    porter->setAcceptingTasks(false);
    system->addTask(first);
    system->addTask(forPorter);
    system->addTask(second);
    frame();
    ASSERT_NE(bed->getCheckBox(), nullptr);
    ASSERT_NE(sink->getCheckBox(), nullptr);
    EXPECT_EQ(bed->getCheckBox()->getValue(), 0);
    // The sink shows 1 although its task was added third: numbers start at 0 and count the hero's
    // work, skipping the porter's in between.
    EXPECT_EQ(sink->getCheckBox()->getValue(), 1);
    EXPECT_EQ(shelf->getCheckBox(), nullptr);

    TaskSystem::cancelTask(first.get(), system, hero);
    system->removePending(first.get());
    // The mark is gone before any frame has run, so taking it away belongs to cancelling and
    // removing. Renumbering the rest is seen after the next frame, when the sink moves from 1 to
    // 0.
    EXPECT_EQ(bed->getCheckBox(), nullptr);
    frame();
    ASSERT_NE(sink->getCheckBox(), nullptr);
    EXPECT_EQ(sink->getCheckBox()->getValue(), 0);
    level.hero = nullptr;
}

// Work is known at its object, and cancelled there, whether it waits or runs, however many tasks
// that are no work stand between.
TEST_F(TaskSystemTest, WorkAtAnObjectIsFoundAndCancelledWhetherItWaitsOrRuns)
{
    Object* worker = actor("worker", 0, 0);
    Object* other = actor("other", 0, 0);
    Object* bed = actor("bed", 50, 0);
    Object* sink = actor("sink", 90, 0);
    Object* shelf = actor("shelf", 130, 0);
    worker->setAcceptingTasks(false);
    other->setAcceptingTasks(false);
    auto runningAtBed = std::make_shared<WorkTask>(worker, bed, Target());
    // Started directly, so the work runs although its actor refuses tasks. Such an actor takes
    // nothing from the list, which keeps the waiting entries below where they are.
    ASSERT_TRUE(TaskSystem::startTask(worker, system, runningAtBed));
    for (int i = 0; i < 50; ++i)
        system->addTask(task("filler", other));
    auto waitingAtBed = std::make_shared<WorkTask>(other, bed, Target());
    auto waitingAtSink = std::make_shared<WorkTask>(other, sink, Target());
    system->addTask(waitingAtBed);
    system->addTask(waitingAtSink);
    auto runningAtShelf = std::make_shared<WorkTask>(other, shelf, Target());
    ASSERT_TRUE(TaskSystem::startTask(other, system, runningAtShelf));

    // The same rows are checked before and after the cancelling. The worker's row shows that work
    // is filed under the object worked at, not under the actor doing it, and a null object simply
    // has no work.
    const struct
    {
        Object* object;
        bool before;
        bool afterBedCancelled;
    } cases[] = {
        {bed, true, false},     {sink, true, true},      {shelf, true, true},
        {worker, false, false}, {nullptr, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(system->hasWorkAt(c.object), c.before) << (c.object ? c.object->getName() : "null");
    system->cancelWorkAt(bed);
    for (const auto& c : cases)
        EXPECT_EQ(system->hasWorkAt(c.object), c.afterBedCancelled)
            << (c.object ? c.object->getName() : "null");
    EXPECT_TRUE(runningAtBed->hasEnded());
    EXPECT_TRUE(waitingAtBed->hasEnded());
    // A pending number of 0 marks a task that is not in the waiting list.
    EXPECT_EQ(waitingAtBed->getPendingNumber(), 0u);
    EXPECT_FALSE(waitingAtSink->hasEnded());
    EXPECT_FALSE(runningAtShelf->hasEnded());
    // Fifty fillers and two waiting works make 52; cancelling at the bed removes one of them. The
    // running works were not part of this count.
    EXPECT_EQ(system->getPendingCount(), 51u);
}

} // namespace
} // namespace gametest
