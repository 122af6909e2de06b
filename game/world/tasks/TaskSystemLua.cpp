// The Lua class "TaskSystem": queuing tasks, making task animations, asking after an actor's
// work, the "animation" trigger; and the factory that makes task systems by class name.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/world/tasks/Actor.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/TasksAnimation.h"

namespace
{

using Tovan2::LuaVar;

// Scripts get nil back, and nothing is queued, when the value is no modifier or is a modifier of
// another kind than a task.
LuaVar addTaskFromLua(TaskSystem* self, LuaVar value)
{
    std::shared_ptr<Task> task = std::dynamic_pointer_cast<Task>(Tovan2::Modifier::fromLuaValue(value));
    if (!task)
        return LuaVar(value.getHost());
    self->addTask(task);
    // The task's own table goes back, so a script can keep working with the task it just queued.
    return task->getLuaTable();
}

LuaVar newAnimationFromLua(TaskSystem* self, std::string name, bool waitForAll, LuaVar actors)
{
    std::shared_ptr<TasksAnimation> animation = self->addAnimation(name, waitForAll);
    // Anything but a table claims no one, and entries that are no actors are skipped. An actor
    // listed twice is claimed once: {a, b, a} leaves two claims, because addActor checks for an
    // earlier one.
    if (actors.isTable())
        for (Tovan2::LuaTableIterator it(actors); !it.atEnd(); ++it)
            if (Actor* actor = Actor::fromLua(it.value()))
                animation->addActor(actor);
    return animation->getLuaTable();
}

bool hasTaskForFromLua(TaskSystem* self, LuaVar actor)
{
    return self->hasTaskFor(Actor::fromLua(actor));
}

bool hasAnimationForFromLua(TaskSystem* self, LuaVar actor)
{
    return self->hasAnimationFor(Actor::fromLua(actor));
}

bool hasAnyTaskForFromLua(TaskSystem* self, LuaVar actor)
{
    return self->hasAnyTaskFor(Actor::fromLua(actor));
}

bool taskTriggerFromLua(TaskSystem* self, std::string name, LuaVar value)
{
    return self->handleTrigger(name, value);
}

void cancelAllTasksForFromLua(TaskSystem* self, LuaVar actor)
{
    // The second argument is fixed at false; scripts have no say in it.
    self->cancelTasksOf(Actor::fromLua(actor), false);
}

LuaVar getScriptedAnimationFromLua(TaskSystem* self, std::string name)
{
    TasksAnimation* animation = self->getScriptedAnimation(name);
    // With no animation under the name the answer is nil, built on the host of the system's own
    // table since no Lua value comes in to take one from.
    return animation ? animation->getLuaTable() : LuaVar(self->getLuaTable().getHost());
}

} // namespace

void TaskSystem::registerLuaClass(Tovan2::LuaState& host)
{
    using Tovan2::bindMethod;
    // The base class must exist before "TaskSystem" names it as its parent; the check keeps it
    // from being registered twice.
    if (!Tovan2::hasLuaClass(host, "GameNode"))
        Tovan2::GameNode::registerLuaClass(host);
    LuaVar systemClass = Tovan2::createCppClass(host, "TaskSystem", "GameNode");
    // Without a class table there is nothing to bind the methods to.
    if (!systemClass.isTable())
        return;
    bindMethod(systemClass, "addTask", &addTaskFromLua);
    bindMethod(systemClass, "newAnimation", &newAnimationFromLua);
    bindMethod(systemClass, "hasTaskFor", &hasTaskForFromLua);
    bindMethod(systemClass, "hasAnimationFor", &hasAnimationForFromLua);
    bindMethod(systemClass, "hasAnyTaskFor", &hasAnyTaskForFromLua);
    bindMethod(systemClass, "handleTrigger", &taskTriggerFromLua);
    bindMethod(systemClass, "cancelAllTasksFor", &cancelAllTasksForFromLua);
    bindMethod(systemClass, "getScriptedAnimation", &getScriptedAnimationFromLua);
}

std::shared_ptr<Tovan2::Factory> TaskSystem::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<TaskSystem>>();
}
