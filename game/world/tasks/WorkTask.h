#pragma once
// Work at an object: the object hears when the work starts, runs, is clicked, finishes or is
// cancelled, through its Lua callbacks. The object is held weakly: the work cannot start without
// it and ends when it is gone. An optional reserving lock keeps a grid cell for the worker.
#include "engine/core/containers/WeakRef.h"
#include "game/world/tasks/Task.h"

#include <memory>

class GridNodeLock;
class Object;

class WorkTask : public Task
{
public:
    WorkTask();
    // The lock is made when the position target is valid.
    WorkTask(Actor* actor, Object* target, const Target& lockTarget);
    ~WorkTask() override;

    // The task's keys, then "target" (object targets only) and "positionLock".
    void loadFromLua(const Tovan2::LuaVar& description) override;
    bool start() override;
    void onFinish() override;
    void onCancel() override;
    bool click() override;
    // The object's own work target; the empty target once the object is gone.
    Target getWorkTarget() override;
    // The timer and the object's "onWorkUpdate", both asked; true once the object is gone.
    bool update(int ms) override;

    // Null once the object is gone.
    virtual Object* getTargetObject() const;
    void setTargetObject(Object* object);
    // A reserving lock on the target's grid node replaces the one held; none when it has no node.
    void setPositionLock(const Target& target);
    const std::shared_ptr<GridNodeLock>& getPositionLock() const { return m_positionLock; }

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    Tovan2::WeakRef<Object> m_target;
    std::shared_ptr<GridNodeLock> m_positionLock;
};
