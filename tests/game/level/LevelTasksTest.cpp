// The level's task system: made on request and published to the scripts, ticked first in every
// level tick, and offered a click that nothing else took.
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TaskSystem.h"
#include "tests/support/game/LevelTest.h"

namespace gametest
{
namespace
{

using LevelTasksTest = LevelTest;

// A level's task system is made with createTaskSystem and reached in three ways that must agree:
// the level's tasks(), the context and the script global taskSystem. Tasks are added from scripts
// as LuaTask tables whose callbacks count in Lua globals, and the tests read those after ticks and
// clicks. A task takes part in clicks once a tick has set it running.
TEST_F(LevelTasksTest, ANewTaskSystemReplacesTheOldAndIsTheScriptsGlobal)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    TaskSystem* first = made->tasks().createTaskSystem();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(truth("getmetatable(taskSystem) == getClass('TaskSystem')"));
    EXPECT_EQ(dynamic_cast<TaskSystem*>(run("return taskSystem").toInterface()), first);
    EXPECT_EQ(levels->context.getTaskSystem(), first);
    TaskSystem* second = made->tasks().createTaskSystem();
    EXPECT_NE(second, first);
    EXPECT_EQ(made->tasks().getTaskSystem(), second);
    EXPECT_EQ(levels->context.getTaskSystem(), second);
    EXPECT_EQ(dynamic_cast<TaskSystem*>(run("return taskSystem").toInterface()), second);
    // Objects made now are served by the level's system.
    Object* bed = static_cast<Object*>(made->add(run("return {class = 'Object', name = 'bed'}")));
    ASSERT_NE(bed, nullptr);
    EXPECT_EQ(bed->getTaskSystem(), second);
}

TEST_F(LevelTasksTest, TheLevelTicksItsTaskSystemUnlessTheSystemIsSuspended)
{
    Level* made = makeStandardLevel();
    TaskSystem* system = made->tasks().createTaskSystem();
    // The duration of -1 keeps the task running over both ticks, so a count that stands still
    // comes from the suspension and not from a finished task.
    run("ticks = 0\n"
        "taskSystem:newAnimation('count', false, {}):add({class = 'LuaTask', duration = -1,\n"
        "  update = function(self) ticks = ticks + 1 end})");
    step(16);
    EXPECT_EQ(number("ticks"), 1);
    system->setSuspended(true);
    step(16);
    EXPECT_EQ(number("ticks"), 1);
}

TEST_F(LevelTasksTest, AReleaseNothingTookIsOfferedToTheRunningTasks)
{
    Level* made = makeStandardLevel();
    made->tasks().createTaskSystem();
    Object* nurse = static_cast<Object*>(made->add(run("return {class = 'Object', name = 'nurse'}")));
    ASSERT_NE(nurse, nullptr);
    run("clicks = 0\n"
        "taskSystem:addTask({class = 'LuaTask', actor = level:getObject('nurse'), duration = -1,\n"
        "  click = function(self) clicks = clicks + 1 return true end})");
    // The task must be running before the click; the count of 1 confirms it.
    step(16);
    ASSERT_EQ(made->tasks().getTaskSystem()->getRunningCount(), 1u);
    press(made, 500, 500);
    // The click callback returns true, and release passes this on as taken.
    EXPECT_TRUE(release(made, 500, 500));
    EXPECT_EQ(number("clicks"), 1);
}

} // namespace
} // namespace gametest
