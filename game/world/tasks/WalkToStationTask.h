#pragma once
// A walk to a station: to the best free place in its queue, or to its exit when it has no queue.
#include "game/world/tasks/WalkToTask.h"

class WalkToStationTask : public WalkToTask
{
public:
    WalkToStationTask();
    WalkToStationTask(Actor* actor, const Target& target);

    // The walk's keys; a station target then becomes its queue's best free place or its exit.
    void loadFromLua(const Tovan2::LuaVar& description) override;

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();
};
