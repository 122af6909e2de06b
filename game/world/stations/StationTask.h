#pragma once
// A character's own work at a station: coming to it and staying there (an auto-start station
// hands one to the patient it takes).
#include "game/world/tasks/WorkTask.h"

class StationTask : public WorkTask
{
public:
    StationTask();
    StationTask(Actor* actor, Object* target, const Target& lockTarget);

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();
};
