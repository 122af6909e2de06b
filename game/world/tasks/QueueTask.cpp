/*
 * Splits a queueing character's work in two: the place to walk to comes from the character's queue
 * target, while the object worked at is the station behind its queue spot. Both are read from the
 * character when asked for, so a changed spot is followed until the start.
 */
#include "game/world/tasks/QueueTask.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "game/world/characters/Character.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/queue/QueueSpot.h"
#include "game/world/stations/Station.h"

namespace
{

// The station whose queue place the character holds; null when it queues for no station.
Station* queuedStation(Character* character)
{
    // The conditional yields a temporary shared pointer, which this reference keeps alive to the
    // end of the function.
    const std::shared_ptr<QueueSpot>& spot = character ? character->getQueueSpot() : nullptr;
    const std::shared_ptr<QueuePosition> position = spot ? spot->getPosition() : nullptr;
    if (!position)
        return nullptr;
    return position->getTarget().asStation();
}

} // namespace

QueueTask::QueueTask()
{
    setLuaClass("QueueTask");
}

QueueTask::QueueTask(Actor* actor, Object* target, const Target& lockTarget)
    : WorkTask(actor, target, lockTarget)
{
    setLuaClass("QueueTask");
}

bool QueueTask::start()
{
    // Set before WorkTask::start, so that the base already starts with the station as its target
    // object.
    if (Station* station = queuedStation(dynamic_cast<Character*>(getActor())))
        setTargetObject(station);
    return WorkTask::start();
}

Target QueueTask::getWorkTarget()
{
    auto* character = dynamic_cast<Character*>(getActor());
    return character ? character->getQueueSpotTarget() : Target();
}

void QueueTask::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "WorkTask"))
        WorkTask::registerLuaClass(host);
    Tovan2::createCppClass(host, "QueueTask", "WorkTask");
}

std::shared_ptr<Tovan2::SharedFactory> QueueTask::createFactory()
{
    return Tovan2::makeModifierFactory<QueueTask>();
}
