#pragma once
// Sends a character out of the ward: it walks to the first exit of the room it is in, and once
// there its object is taken out of the level and the task ends through the cancel sequence.
#include "game/world/tasks/WorkTask.h"

#include <memory>

class ExitTask : public WorkTask
{
public:
    ExitTask();
    ~ExitTask() override;

    // A point at the first exit of the room holding the actor's own work target; the empty target
    // when that area is no room.
    Target getWorkTarget() override;
    // The work's start (its answer does not count), then the actor's object obsolete; always false.
    bool start() override;

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();
};
