/*
 * Redirects a walk once, while its description is loaded: the station named there is swapped for a
 * concrete place, and WalkToTask does the walking from then on. A target given through the
 * constructor is not redirected.
 */
#include "game/world/tasks/WalkToStationTask.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/stations/Station.h"

WalkToStationTask::WalkToStationTask()
{
    setLuaClass("WalkToStationTask");
}

WalkToStationTask::WalkToStationTask(Actor* actor, const Target& target) : WalkToTask(actor, target)
{
    setLuaClass("WalkToStationTask");
}

void WalkToStationTask::loadFromLua(const Tovan2::LuaVar& description)
{
    // Runs first, because the base stores the target that is examined below.
    WalkToTask::loadFromLua(description);
    // Without a "target" key the base kept the earlier target, so it is not redirected either.
    if (!Tovan2::LuaVar(description["target"]).toBool())
        return;
    Station* station = getTarget().asStation();
    if (!station)
        return;
    Queue* queue = station->getQueue();
    if (!queue)
    {
        // Only the position is kept, so the walk no longer refers to the station.
        setTarget(Target::atPoint(station->getExitPos()));
        return;
    }
    // A full queue leaves the station itself as the walk's target.
    if (const std::shared_ptr<QueuePosition> position = queue->findBestFreePosition())
        setTarget(position->getTarget());
}

void WalkToStationTask::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "WalkToTask"))
        WalkToTask::registerLuaClass(host);
    Tovan2::createCppClass(host, "WalkToStationTask", "WalkToTask");
}

std::shared_ptr<Tovan2::SharedFactory> WalkToStationTask::createFactory()
{
    return Tovan2::makeModifierFactory<WalkToStationTask>();
}
