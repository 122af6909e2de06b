// The level's task system: made with the level's description, published to the scripts as
// "taskSystem", and ticked first in every level tick.
#include "engine/core/lua/LuaState.h"
#include "game/level/Level.h"
#include "game/world/tasks/TaskSystem.h"

TaskSystem* Level::createTaskSystem()
{
    m_taskSystem = Tovan2::SmartPtr<TaskSystem>(new TaskSystem());
    Tovan2::LuaState* host = getLuaTable().getHost();
    if (host)
    {
        Tovan2::LuaVar globals = host->getGlobals();
        globals["taskSystem"] = m_taskSystem->getLuaTable();
    }
    return m_taskSystem.get();
}
