// The Lua class "Task": the task's settings as properties, "update", and the factory that makes
// plain tasks by class name. The properties have no method names of their own, so that a
// script's "getWorkTarget" or "skip" is never shadowed by the class.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/ScriptTimeCheck.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/node/GameNode.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "game/world/context/LevelServices.h"
#include "game/world/tasks/Task.h"
#include "game/world/timer/Timer.h"

namespace
{

using Tovan2::LuaVar;

LuaVar actorFromTask(Task* self)
{
    Actor* actor = self->getActor();
    return actor ? actor->getLuaTable() : LuaVar(self->getLuaTable().getHost());
}

// A name finds the level's node of that name; any other value gives the actor behind it.
void setActorFromLua(Task* self, LuaVar value)
{
    if (value.isString())
    {
        iLevelServices* level = Tovan2::findService<iLevelServices>();
        Tovan2::GameNode* node = level ? level->findLevelNode(value.toString()) : nullptr;
        self->setActor(dynamic_cast<Actor*>(node));
        return;
    }
    self->setActor(Actor::fromLua(value));
}

LuaVar workTargetOf(Task* self)
{
    Tovan2::LuaState* host = self->getLuaTable().getHost();
    if (!host)
        return LuaVar();
    self->getWorkTarget().pushToLua(*host);
    return LuaVar::popFromStack(host);
}

} // namespace

void Task::registerLuaClass(Tovan2::LuaState& host)
{
    using Tovan2::bindGetter;
    using Tovan2::bindMethod;
    using Tovan2::bindSetter;

    if (!Tovan2::hasLuaClass(host, "Modifier"))
        Tovan2::Modifier::registerLuaClass(host);
    LuaVar taskClass = Tovan2::createCppClass(host, "Task", "Modifier");
    if (!taskClass.isTable())
        return;

    bindGetter(taskClass, std::string(), "actor", &actorFromTask);
    bindSetter(taskClass, std::string(), "actor", &setActorFromLua);
    bindGetter(taskClass, std::string(), "playDefaultAnimationOnFinish",
               &Task::getPlayDefaultAnimationOnFinish);
    bindSetter(taskClass, std::string(), "playDefaultAnimationOnFinish",
               &Task::setPlayDefaultAnimationOnFinish);
    bindGetter(taskClass, std::string(), "duration", &Task::getDuration);
    bindSetter(taskClass, std::string(), "duration",
               [](Task* self, double duration)
               {
                   // A negative duration is an endless one, as setInfinite makes it.
                   if (std::isfinite(duration) && duration < 0.0)
                       self->setDuration(-1);
                   else if (Tovan2::acceptScriptTime(duration, Tovan2::ScriptTimeKind::Span,
                                                     "Task: its duration is set to"))
                       self->setDuration(static_cast<int32_t>(duration));
               });
    bindGetter(taskClass, std::string(), "skippable", &Task::isSkippable);
    bindSetter(taskClass, std::string(), "skippable", &Task::setSkippable);
    bindGetter(taskClass, std::string(), "skipped", &Task::isSkipped);
    bindSetter(taskClass, std::string(), "skipped", &Task::setSkipped);
    bindGetter(taskClass, std::string(), "workTarget", &workTargetOf);
    bindGetter(taskClass, std::string(), "timer", [](Task* self) { return &self->getTimer(); });

    bindMethod(taskClass, "update",
               [](Task* self, double step)
               {
                   return Tovan2::acceptScriptTime(step, Tovan2::ScriptTimeKind::Tick, "Task: updated by") &&
                          self->update(static_cast<int>(step));
               });
}

std::shared_ptr<Tovan2::SharedFactory> Task::createFactory()
{
    return Tovan2::makeModifierFactory<Task>();
}
