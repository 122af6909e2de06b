/*
 * Keeps the Lua globals "taskSystem" and "hero" in step with the objects held here. Both setters
 * store the native side first, then ask the script query for the host; without a query or a host
 * only the native side changes.
 */
#include "game/level/LevelTasks.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "game/world/objects/Object.h"
#include "game/world/tasks/TaskSystem.h"

#include <utility>

LevelTasks::LevelTasks(ScriptQuery script) : m_script(std::move(script)) {}

LevelTasks::~LevelTasks() = default;

TaskSystem* LevelTasks::createTaskSystem()
{
    m_taskSystem = Tovan2::SmartPtr<TaskSystem>(new TaskSystem());
    Tovan2::LuaState* host = m_script ? m_script().getHost() : nullptr;
    if (host)
    {
        Tovan2::LuaVar globals = host->getGlobals();
        globals["taskSystem"] = m_taskSystem->getLuaTable();
    }
    return m_taskSystem.get();
}

void LevelTasks::setHero(Object* hero)
{
    m_hero = hero;
    Tovan2::LuaState* host = m_script ? m_script().getHost() : nullptr;
    if (!host)
        return;
    Tovan2::LuaVar globals = host->getGlobals();
    // Writing nil keeps scripts from still seeing the previous hero.
    if (hero)
        globals["hero"] = hero->getLuaTable();
    else
        globals["hero"].setNil();
}

Object* LevelTasks::getHero() const
{
    return m_hero.lock().get();
}
