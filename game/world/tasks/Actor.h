#pragma once
// The task-receiving side of a world object. Every Object carries one: it keeps the tasks started
// for it (weakly; the task system's lists own them), says whether it takes a waiting task, and
// hears each step of a task's life through callbacks that scripts may replace in the object's
// Lua table. While its lock is held (a task animation plays it) its tasks are not stepped.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/ScriptTurn.h"
#include "engine/render/image/Lockable.h"
#include "game/world/target/Target.h"

#include <memory>
#include <vector>

class Area;
class GridNode;
class Task;
class TaskSystem;

// The lock a task animation takes on its actors: any mode but 0 locks, and nothing is locked
// underneath.
class ActorLock : public Tovan2::Lockable
{
};

class Actor
{
public:
    // Served by the current level's task system (none between levels), accepting, unlocked.
    Actor();
    // A copy is another actor: no tasks, the current level's task system.
    Actor(const Actor& other);
    Actor& operator=(const Actor&) = delete;
    virtual ~Actor();

    // The task system steps this actor's tasks, unless the actor is locked or has no system.
    virtual void updateTasks(int step);
    // Addresses the task to this actor and queues it in the actor's task system; with none the
    // task comes back untouched.
    virtual Task* addTask(const std::shared_ptr<Task>& task);

    // Callbacks of a task's life; scripts replace them under the same names in the Lua table.
    // Native answer: accepting and the task is addressed to this actor.
    virtual bool acceptsTask(Task* task) const;
    virtual void onTaskAssigned(Task* /*task*/) {}
    // The result is not used.
    virtual bool onTaskStart(Task* /*task*/) { return false; }
    // True ends the task.
    virtual bool default_onTaskUpdate(Task* /*task*/, int /*step*/) { return false; }
    virtual void onTaskFinishing(Task* /*task*/) {}
    virtual void onTaskFinished(Task* /*task*/) {}
    virtual void onTaskCancel(Task* /*task*/) {}

    // The actor's Lua table, on which the task system calls the callbacks as methods.
    virtual Tovan2::LuaVar& getLuaTable() = 0;
    // Where others come to work at this actor.
    virtual Target getWorkTarget() = 0;
    // The actor's own world position.
    virtual Tovan2::Point_t<float> getPosition() = 0;

    GridNode* getWorkGridNode() { return getWorkTarget().getGridNode(); }
    Tovan2::Point_t<float> getWorkPosition() { return getWorkTarget().getPosition(); }
    Area* getWorkArea() { return getWorkTarget().getArea(); }

    // The script's "onTaskUpdate" when the table holds a Lua-true value there, its Lua truth;
    // otherwise default_onTaskUpdate. The script's is a per-frame call: while its turn waits
    // (LuaCallBudget::takeTurn) it is not made, and the task is not done.
    bool callTaskUpdate(Task* task, int step);

    // The started tasks, in start order; an entry whose task is gone stays until removeTask.
    const std::vector<std::weak_ptr<Task>>& getTasks() const { return m_tasks; }
    // The first entry whose task still lives; null when none.
    std::shared_ptr<Task> getCurrentTask() const;
    bool hasTasks() const { return !m_tasks.empty(); }
    void appendTask(const std::shared_ptr<Task>& task) { m_tasks.push_back(task); }
    // Erases every entry of the task and every entry whose task is gone; the rest keep their order.
    void removeTask(const Task* task);

    TaskSystem* getTaskSystem() const { return m_taskSystem.peek(); }
    void setTaskSystem(TaskSystem* system);
    bool isAcceptingTasks() const { return m_acceptingTasks; }
    void setAcceptingTasks(bool accepting) { m_acceptingTasks = accepting; }
    Tovan2::Lockable& getLock() { return m_lock; }
    bool isLocked() const { return m_lock.getLockCount() > 0; }

    // What a task or an animation keeps of its actor: it reads null once the actor is gone.
    std::weak_ptr<void> getAliveToken() const { return m_alive; }

    // Lua: the actor behind a script's value (its "__cpp"); null for anything else.
    static Actor* fromLua(const Tovan2::LuaVar& value);

private:
    std::vector<std::weak_ptr<Task>> m_tasks;
    Tovan2::WeakRef<TaskSystem> m_taskSystem;
    bool m_acceptingTasks = true;
    Tovan2::ScriptTurn m_taskUpdateTurn;
    ActorLock m_lock;
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

// A weak reference to an actor: it reads null once the actor is gone.
class ActorRef
{
public:
    ActorRef() = default;
    ActorRef(Actor* actor) { *this = actor; }
    ActorRef& operator=(Actor* actor)
    {
        m_actor = actor;
        m_alive = actor ? actor->getAliveToken() : std::weak_ptr<void>();
        return *this;
    }
    Actor* get() const { return m_alive.expired() ? nullptr : m_actor; }
    // Set once to an actor that is gone now.
    bool isDangling() const { return m_actor && m_alive.expired(); }
    // The address last set, alive or not: a key to compare with, never to follow.
    const Actor* identity() const { return m_actor; }

private:
    Actor* m_actor = nullptr;
    std::weak_ptr<void> m_alive;
};
