#pragma once
// Waiting in a queue: work at the station whose queue place the character holds. The worker first
// walks to its place in the queue (or to the station's exit when it queues for a station).
#include "game/world/tasks/WorkTask.h"

class QueueTask : public WorkTask
{
public:
    QueueTask();
    QueueTask(Actor* actor, Object* target, const Target& lockTarget);

    // The queued-for station becomes the object worked at; without one the work needs the
    // description's object.
    bool start() override;
    // The character's queue target; the empty target for any other actor.
    Target getWorkTarget() override;

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();
};
