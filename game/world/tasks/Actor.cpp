/*
 * Links an actor to the level's task system in both directions: addTask addresses a task and
 * queues it there, and updateTasks hands the frame's step back to the system, which does the
 * stepping. The system reference is weak and is tested before use, so between levels these calls
 * do nothing. The task list is weak too, so its readers lock an entry before they trust it.
 */
#include "game/world/tasks/Actor.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/Interface.h"
#include "game/world/context/LevelServices.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>

Actor::Actor() : m_taskSystem(currentTaskSystem()) {}

// The source is ignored on purpose: the new actor gets its own alive token, so references to the
// source do not outlive it through the copy.
Actor::Actor(const Actor&) : m_taskSystem(currentTaskSystem()) {}

Actor::~Actor() = default;

void Actor::updateTasks(int step)
{
    TaskSystem* system = m_taskSystem.peek();
    if (system && !isLocked())
        system->updateActor(this, step);
}

Task* Actor::addTask(const std::shared_ptr<Task>& task)
{
    TaskSystem* system = m_taskSystem.peek();
    if (!task || !system)
        return task.get();
    // Addressed before it is queued, because the system indexes waiting tasks by their actor.
    task->setActor(this);
    system->addTask(task);
    return task.get();
}

bool Actor::acceptsTask(Task* task) const
{
    return m_acceptingTasks && task && task->getActor() == this;
}

bool Actor::callTaskUpdate(Task* task, int step)
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (table.isTable())
    {
        const Tovan2::LuaVar callback = table["onTaskUpdate"];
        if (callback.toBool())
        {
            if (table.getHost() && !table.getHost()->callBudget().takeTurn(m_taskUpdateTurn))
                return false;
            // Held: the callback may end this actor's object.
            const Tovan2::LuaVar self = table;
            return callback.callFirst(self, static_cast<Tovan2::LuaObject*>(task), step).toBool();
        }
    }
    return default_onTaskUpdate(task, step);
}

std::shared_ptr<Task> Actor::getCurrentTask() const
{
    for (const std::weak_ptr<Task>& entry : m_tasks)
        if (std::shared_ptr<Task> task = entry.lock())
            return task;
    return nullptr;
}

void Actor::removeTask(const Task* task)
{
    // Locking sorts out dead entries as well, so a null task erases only those.
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(),
                                 [task](const std::weak_ptr<Task>& entry)
                                 {
                                     std::shared_ptr<Task> held = entry.lock();
                                     return !held || held.get() == task;
                                 }),
                  m_tasks.end());
}

void Actor::setTaskSystem(TaskSystem* system)
{
    m_taskSystem = system;
}

Actor* Actor::fromLua(const Tovan2::LuaVar& value)
{
    return dynamic_cast<Actor*>(value.toInterface());
}
