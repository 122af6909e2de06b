#include "game/world/tasks/ExitTask.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "game/world/areas/Room.h"
#include "game/world/objects/Object.h"

ExitTask::ExitTask()
{
    setLuaClass("ExitTask");
}

ExitTask::~ExitTask() = default;

Target ExitTask::getWorkTarget()
{
    Actor* actor = getActor();
    Room* room = actor ? dynamic_cast<Room*>(actor->getWorkArea()) : nullptr;
    return room ? Target::atPoint(room->getExit()) : Target();
}

bool ExitTask::start()
{
    WorkTask::start();
    // Out of the level: the parent lets it go on its next update, and the task system cancels this
    // task because the start failed.
    if (auto* object = dynamic_cast<Object*>(getActor()))
        object->setObsolete(true);
    return false;
}

void ExitTask::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "WorkTask"))
        WorkTask::registerLuaClass(host);
    Tovan2::createCppClass(host, "ExitTask", "WorkTask");
}

std::shared_ptr<Tovan2::SharedFactory> ExitTask::createFactory()
{
    return Tovan2::makeModifierFactory<ExitTask>();
}
