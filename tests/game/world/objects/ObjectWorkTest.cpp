// Work and tasks at an object: which handler answers a running work's update (the description's,
// a Lua subclass's, the native one), the work and actor callbacks as Lua methods reaching native
// overrides, "acceptingTasks" and "cancelTasks".
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/WorkTask.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <memory>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// An object whose native work and task callbacks write what reached them into calls.
class Worker : public Object
{
public:
    // The given name becomes the object's own name. Tests publish the object to Lua under that
    // same name, so both stay in step.
    explicit Worker(const std::string& name) { setName(name); }

    // Only the native answer is overridden. onWorkUpdate itself stays inherited, so its search for
    // a Lua handler still runs and reaches this method last.
    bool default_onWorkUpdate(WorkTask* task, int ms) override
    {
        note("workUpdate", task, ms);
        return workAnswer;
    }
    bool onWorkClick(WorkTask* task) override
    {
        note("workClick", task);
        return true;
    }
    void onWorkCancel(WorkTask* task) override { note("workCancel", task); }
    void onTaskAssigned(Task* task) override { note("assigned", task); }
    bool onTaskStart(Task* task) override
    {
        note("start", task);
        return true;
    }
    bool default_onTaskUpdate(Task* task, int step) override
    {
        note("taskUpdate", task, step);
        return true;
    }
    void onTaskFinishing(Task* task) override { note("finishing", task); }
    void onTaskFinished(Task* task) override { note("finished", task); }
    void onTaskCancel(Task* task) override { note("cancel", task); }

    std::vector<std::string> calls;
    // False by default, which the direct call of default_onWorkUpdate in a later test relies on.
    // The test of the handler order sets it to true, so a false answer there can only come from a
    // handler.
    bool workAnswer = false;

private:
    // Builds one entry such as "workUpdate(task, 16)". A null task is written as "nil", and a
    // negative number is left out, so note("cancel", nullptr) gives "cancel(nil)". A number of 0
    // would still be written.
    void note(const char* what, const void* task, int ms = -1)
    {
        calls.push_back(std::string(what) + (task ? "(task" : "(nil") +
                        (ms >= 0 ? ", " + std::to_string(ms) : "") + ")");
    }
};

class ObjectWorkTest : public WorldObjectsTest
{
protected:
    // Each call makes a new object and binds the name to it, so using "w" again starts with an
    // empty list of calls and no handlers set by an earlier case.
    Worker* worker(const std::string& name)
    {
        Worker* made = keep(new Worker(name));
        publish(name, made);
        return made;
    }

    // A work task published as the global "name".
    std::shared_ptr<WorkTask> work(const std::string& name)
    {
        // The push leaves the task's table on the Lua stack and lua_setglobal pops it, so the
        // stack ends as it began. The caller keeps the returned pointer for as long as scripts use
        // the global.
        auto made = std::make_shared<WorkTask>();
        made->getLuaTable().push();
        lua_setglobal(L, name.c_str());
        return made;
    }
};

TEST_F(ObjectWorkTest, TheWorkUpdateAsksTheTableFirstAndFalseCountsAsAbsent)
{
    // The class method answers with a string rather than a boolean, so the row that expects true
    // from it also checks that a truthy Lua value counts as yes.
    run("Bench = class('Bench', 'Object')\n"
        "function Bench:onWorkUpdate(task, ms) return 'class' end");
    struct Case
    {
        const char* name;
        const char* setup; // run with the object as "w"
        bool answer;
        // The native calls expected, joined into one string. Empty means that the native method
        // must not have been asked at all.
        const char* nativeCalls;
    } cases[] = {
        {"native", "", true, "workUpdate(task, 16)"},
        {"description handler",
         "rawset(w, 'onWorkUpdate', function(self, task, ms) return ms == 16 and task == job end)", true, ""},
        {"handler saying no", "rawset(w, 'onWorkUpdate', function() return nil end)", false, ""},
        {"handler failing", "rawset(w, 'onWorkUpdate', function() error('broken') end)", false, ""},
        {"class method", "setmetatable(w, getClass('Bench'))", true, ""},
        {"false over the class method",
         "setmetatable(w, getClass('Bench')); rawset(w, 'onWorkUpdate', false)", true,
         "workUpdate(task, 16)"},
        {"handler reaching the native one",
         "rawset(w, 'onWorkUpdate', function(self, task, ms) return self:default_onWorkUpdate(task, ms + 1) "
         "end)",
         true, "workUpdate(task, 17)"},
    };
    // Published before the loop because the description handler compares its argument with the
    // global "job". The comparison holds only if the native call passes on the same Lua table.
    std::shared_ptr<WorkTask> job = work("job");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Worker* w = worker("w");
        // With a native answer of true, the rows that expect false prove that a handler returning
        // nil or raising an error settles the answer itself and does not fall through to the
        // native method.
        w->workAnswer = true;
        run(c.setup);
        EXPECT_EQ(w->onWorkUpdate(job.get(), 16), c.answer);
        std::string calls;
        // Joining all entries makes a second, unwanted native call visible too, since the string
        // would then be longer than the expected one.
        for (const std::string& call : w->calls)
            calls += call;
        EXPECT_EQ(calls, c.nativeCalls);
    }
}

TEST_F(ObjectWorkTest, ADescriptionHandlerIsKeptUnderItsName)
{
    // The handler is given as Lua source in a string and must have become a callable function by
    // the time of the update. Its limit is strict: 11 > 10 ends the work, 10 > 10 does not. The
    // null task does no harm because the handler never looks at it.
    Object* desk =
        object("desk", "{class = 'Object', onWorkUpdate = 'function(self, task, ms) return ms > 10 end'}");
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(desk->onWorkUpdate(nullptr, 11));
    EXPECT_FALSE(desk->onWorkUpdate(nullptr, 10));
    // Without any handler the plain object never ends work by itself.
    Object* plain = object("plain", "{class = 'Object'}");
    EXPECT_FALSE(plain->onWorkUpdate(nullptr, 1000));
}

TEST_F(ObjectWorkTest, WorkAndTaskMethodsReachTheNativeOverrides)
{
    Worker* w = worker("w");
    std::shared_ptr<WorkTask> job = work("job");
    auto plainTask = std::make_shared<Task>();
    plainTask->getLuaTable().push();
    lua_setglobal(L, "chore");
    // Comparing with false is stricter than testing for a falsy value: in Lua nil == false does
    // not hold, so the binding has to return a real boolean.
    EXPECT_TRUE(truth("w:default_onWorkUpdate(job, 40) == false"));
    EXPECT_TRUE(truth("w:onWorkClick(job) == true"));
    run("w:onWorkCancel(job)");
    run("w:onTaskAssigned(chore)");
    EXPECT_TRUE(truth("w:onTaskStart(chore) == true"));
    EXPECT_TRUE(truth("w:default_onTaskUpdate(chore, 25) == true"));
    run("w:onTaskFinishing(chore); w:onTaskFinished(chore); w:onTaskCancel(chore)");
    // A value that is no task arrives as none; a work method takes only work.
    run("w:onTaskCancel('chore'); w:onWorkCancel(chore)");
    // The whole sequence is compared, so order and number of calls count. The last two entries
    // come from the string 'chore' and from a plain task given to a work method; in both cases the
    // callback still runs, with a null task.
    const std::vector<std::string> expected = {
        "workUpdate(task, 40)", "workClick(task)",      "workCancel(task)", "assigned(task)",
        "start(task)",          "taskUpdate(task, 25)", "finishing(task)",  "finished(task)",
        "cancel(task)",         "cancel(nil)",          "workCancel(nil)",
    };
    EXPECT_EQ(w->calls, expected);

    // The plain object's defaults.
    Object* plain = object("plain", "{class = 'Object'}");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(truth("plain:onWorkStart(job) == true"));
    EXPECT_TRUE(truth("plain:default_onWorkUpdate(job, 5) == false"));
    EXPECT_TRUE(truth("plain:onWorkClick(job) == false"));
    EXPECT_TRUE(truth("plain:onTaskStart(chore) == false"));
    EXPECT_TRUE(truth("plain:default_onTaskUpdate(chore, 5) == false"));
    // These callbacks return nothing to compare. The script only has to run through all of them on
    // an object that overrides none.
    run("plain:onWorkFinish(job); plain:onWorkCancel(job); plain:onTaskAssigned(chore);"
        "plain:onTaskFinishing(chore); plain:onTaskFinished(chore); plain:onTaskCancel(chore)");
}

TEST_F(ObjectWorkTest, ATaskIsAcceptedWhenAddressedToTheObjectWhileItAccepts)
{
    Object* nurse = object("nurse", "{class = 'Object'}");
    Object* other = object("other", "{class = 'Object'}");
    ASSERT_TRUE(nurse && other);
    // The constructor argument is the actor the task is addressed to. A task made without one
    // belongs to nobody, and the object refuses it as well.
    auto mine = std::make_shared<Task>(nurse);
    auto theirs = std::make_shared<Task>(other);
    auto nobodys = std::make_shared<Task>();
    for (auto& [name, task] :
         {std::make_pair("mine", mine), std::make_pair("theirs", theirs), std::make_pair("nobodys", nobodys)})
    {
        task->getLuaTable().push();
        lua_setglobal(L, name);
    }
    EXPECT_TRUE(truth("nurse:acceptsTask(mine)"));
    EXPECT_FALSE(truth("nurse:acceptsTask(theirs)"));
    EXPECT_FALSE(truth("nurse:acceptsTask(nobodys)"));
    EXPECT_FALSE(truth("nurse:acceptsTask(nil)"));
    // The assignment in Lua has to reach the native flag, which is why isAcceptingTasks is asked
    // from C++ before the script repeats its question. Turning the flag back on restores the
    // earlier answer for the same task.
    run("nurse.acceptingTasks = false");
    EXPECT_FALSE(nurse->isAcceptingTasks());
    EXPECT_FALSE(truth("nurse:acceptsTask(mine)"));
    run("nurse.acceptingTasks = true");
    EXPECT_TRUE(nurse->isAcceptingTasks());
    EXPECT_TRUE(truth("nurse:acceptsTask(mine)"));
}

class ObjectTasksTest : public ObjectWorkTest
{
protected:
    void SetUp() override
    {
        ObjectWorkTest::SetUp();
        // The system is hooked into the level only after the base has set itself up. Tasks added
        // to an object in these tests are advanced through it.
        system = keep(new TaskSystem());
        level.taskSystem = system;
    }

    void TearDown() override
    {
        // Unhooked before the base tears down, so the level no longer points to the system during
        // that time.
        level.taskSystem = nullptr;
        ObjectWorkTest::TearDown();
    }

    // A task of no end, addressed to the actor.
    std::shared_ptr<Task> endless(Actor* actor)
    {
        // A duration of -1 keeps the task running through any step, so an ended task in the test
        // can only have been cancelled.
        auto made = std::make_shared<Task>(actor);
        made->setDuration(-1);
        return made;
    }

    TaskSystem* system = nullptr;
};

TEST_F(ObjectTasksTest, CancelTasksEndsTheStartedTasksAndLeavesTheWaitingOnes)
{
    Worker* w = worker("w");
    // The object has to hang in the tree below root before it is asked for its task system. The
    // assertion that follows makes sure it finds the one from SetUp.
    root->addChild(w);
    ASSERT_EQ(w->getTaskSystem(), system);
    std::shared_ptr<Task> first = endless(w);
    std::shared_ptr<Task> second = endless(w);
    w->addTask(first);
    w->addTask(second);
    // One step starts the first task; the second waits behind it. This gives the test one started
    // and one waiting task.
    step(16);
    ASSERT_EQ(w->getCurrentTask(), first);
    // Drops the entries for assigning and starting, so that the final comparison sees only what
    // cancelTasks causes.
    w->calls.clear();
    run("w:cancelTasks()");
    EXPECT_TRUE(first->hasEnded());
    // The waiting task is not marked as ended, yet the object no longer has it, as hasTasks shows.
    // Its cancel callback is not called either: the list holds a single entry, for the first task.
    EXPECT_FALSE(second->hasEnded());
    EXPECT_FALSE(w->hasTasks());
    EXPECT_EQ(w->calls, std::vector<std::string>{"cancel(task)"});
    // Nothing started: nothing to cancel.
    Object* idle = object("idle", "{class = 'Object'}");
    ASSERT_NE(idle, nullptr);
    run("idle:cancelTasks()");
}

} // namespace
} // namespace gametest
