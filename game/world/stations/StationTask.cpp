/*
 * Gives a WorkTask its own Lua class name and a modifier factory; the work itself is inherited
 * unchanged.
 */
#include "game/world/stations/StationTask.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"

StationTask::StationTask()
{
    setLuaClass("StationTask");
}

StationTask::StationTask(Actor* actor, Object* target, const Target& lockTarget)
    : WorkTask(actor, target, lockTarget)
{
    // Runs after the WorkTask constructor, so this name stands over any the base set.
    setLuaClass("StationTask");
}

void StationTask::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "WorkTask"))
        WorkTask::registerLuaClass(host);
    Tovan2::createCppClass(host, "StationTask", "WorkTask");
}

std::shared_ptr<Tovan2::SharedFactory> StationTask::createFactory()
{
    return Tovan2::makeModifierFactory<StationTask>();
}
