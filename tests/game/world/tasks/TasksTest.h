#pragma once
// The fixture of the task tests: the world objects with the task classes registered, a task
// system that is the level's, actors under the root that take the tasks addressed to them and
// count every callback of a task's life (as "<actor>.<callback>" in the Lua table "calls", the
// system's own as "system.<callback>"), and frames that tick the task system before the tree.
#include "engine/core/lua/binding/LuaWrapper.h"
#include "game/world/tasks/Actor.h"
#include "game/world/tasks/LuaTask.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/TasksAnimation.h"
#include "game/world/tasks/WalkToTask.h"
#include "game/world/tasks/WorkTask.h"
#include "game/world/timer/Timer.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <map>
#include <memory>
#include <string>

namespace gametest
{

class TasksTest : public WorldObjectsTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WorldObjectsTest::registerClasses(objectFactory);
        objectFactory.addFactory("TaskSystem", TaskSystem::createFactory());
        objectFactory.addSharedFactory("Timer", Timer::createFactory());
        objectFactory.addSharedFactory("Task", Task::createFactory());
        objectFactory.addSharedFactory("LuaTask", LuaTask::createFactory());
        objectFactory.addSharedFactory("WalkToTask", WalkToTask::createFactory());
        objectFactory.addSharedFactory("WorkTask", WorkTask::createFactory());
        objectFactory.addSharedFactory("TasksAnimation", TasksAnimation::createFactory());
    }

    void SetUp() override
    {
        WorldObjectsTest::SetUp();
        system = Tovan2::SmartPtr<TaskSystem>(new TaskSystem());
        level.taskSystem = system.get();
        level.levelRoot = root.get();
        publish("taskSystem", system.get());
        Tovan2::bindFunction(host->getGlobals(), "lockCountOf",
                             [](Tovan2::LuaVar value)
                             {
                                 Actor* actor = Actor::fromLua(value);
                                 return actor ? actor->getLock().getLockCount() : -1;
                             });
        run("calls = {}\n"
            "function count(name) calls[name] = (calls[name] or 0) + 1 end\n"
            "function countOf(name) return calls[name] or 0 end\n"
            "for _, name in ipairs{'onTaskStart', 'onTaskFinish', 'onTaskCancel', 'onAnimationStarted',"
            " 'onAnimationEnded'} do\n"
            "  taskSystem[name] = function(self, value) count('system.' .. name) end\n"
            "end");
    }

    void TearDown() override
    {
        run("taskSystem = nil; calls = nil");
        tasks.clear();
        actors.clear();
        level.taskSystem = nullptr;
        level.levelRoot = nullptr;
        system = nullptr;
        WorldObjectsTest::TearDown();
    }

    // An object under the root at (0, 0), published under its name, that takes the tasks
    // addressed to it and counts the callbacks of their lives.
    RecordingObject* actor(const std::string& name)
    {
        auto* made = new RecordingObject(name);
        actors[name] = Tovan2::SmartPtr<RecordingObject>(made);
        root->addChild(made);
        publish(name, made);
        run(name +
            ".acceptsTask = function(self, task) return task.actor == self end\n"
            "for _, callback in ipairs{'onTaskAssigned', 'onTaskStart', 'onTaskFinishing',"
            " 'onTaskFinished', 'onTaskCancel'} do\n" +
            name + "[callback] = function(self, task) count('" + name + ".' .. callback) end\nend");
        return made;
    }

    // Takes the actor out of the tree and lets it go.
    void destroy(const std::string& name)
    {
        auto found = actors.find(name);
        if (found == actors.end())
            return;
        found->second->setObsolete(true);
        actors.erase(found);
        step(0);
    }

    // A task made by the factory from a description, kept by the fixture and published as "task".
    template <class T = Task> std::shared_ptr<T> task(const std::string& description)
    {
        auto made = std::dynamic_pointer_cast<T>(factory->createObjectFromLua(run("return " + description)));
        EXPECT_NE(made, nullptr) << description;
        if (made)
        {
            tasks.push_back(made);
            made->getLuaTable().push();
            lua_setglobal(L, "task");
        }
        return made;
    }

    int countOf(const std::string& name) { return static_cast<int>(number("countOf('" + name + "')")); }

    // One frame of a level: the task system, then the objects and the animation tree.
    void frame(int ms)
    {
        system->tick(ms);
        step(ms);
    }

    Tovan2::SmartPtr<TaskSystem> system;
    std::map<std::string, Tovan2::SmartPtr<RecordingObject>> actors;
    std::vector<std::shared_ptr<Task>> tasks;
};

} // namespace gametest
