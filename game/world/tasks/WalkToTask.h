#pragma once
// Takes an actor to a work target. The task system starts one by itself when an idle actor must
// first reach the target of the task it accepted; scripts make them to send actors anywhere. Only
// characters walk: any other actor ends its walk on the first update without moving.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"
#include "game/world/tasks/Task.h"

class WalkToTask : public Task
{
public:
    WalkToTask();
    WalkToTask(Actor* actor, const Target& target);

    // The task's keys, then "target".
    void loadFromLua(const Tovan2::LuaVar& description) override;
    bool start() override;
    bool update(int ms) override;

    // The target, or the empty target once the node it names is gone.
    Target getTarget() const;
    void setTarget(const Target& target);

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    Target m_target;
    // The node behind a sprite or object target, so that a target that went reads as none.
    Tovan2::WeakRef<Tovan2::GameNode> m_targetNode;
};
