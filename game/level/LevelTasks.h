#pragma once
// The level's tasks: the task system the level's tick runs, which scripts see as the global
// "taskSystem", and the hero the tasks are given to, the global "hero". The hero is held weakly:
// a hero that is gone reads as none.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"

#include <functional>

namespace Tovan2
{
class LuaVar;
} // namespace Tovan2

class Object;
class TaskSystem;

class LevelTasks
{
public:
    // The level's Lua table as it is at the time of asking; its host holds the globals.
    using ScriptQuery = std::function<Tovan2::LuaVar()>;

    // Both out of line: the task system's type is complete only there.
    explicit LevelTasks(ScriptQuery script);
    ~LevelTasks();
    LevelTasks(const LevelTasks&) = delete;
    LevelTasks& operator=(const LevelTasks&) = delete;

    // A new task system replaces the level's (the old one's tasks end with it) and becomes the
    // Lua global "taskSystem". It joins no layer: the level's tick runs it.
    TaskSystem* createTaskSystem();
    TaskSystem* getTaskSystem() const { return m_taskSystem.get(); }

    // The object the tasks are given to; the Lua global "hero" names it (nil for none).
    void setHero(Object* hero);
    Object* getHero() const;

private:
    ScriptQuery m_script;
    Tovan2::SmartPtr<TaskSystem> m_taskSystem;
    Tovan2::WeakRef<Object> m_hero;
};
