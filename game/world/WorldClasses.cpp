#include "game/world/WorldClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "game/world/areas/Area.h"
#include "game/world/areas/Room.h"
#include "game/world/characters/Character.h"
#include "game/world/events/Event.h"
#include "game/world/events/TriggerSystem.h"
#include "game/world/grid/Grid.h"
#include "game/world/objects/Object.h"
#include "game/world/queue/Queue.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"
#include "game/world/stations/StationTask.h"
#include "game/world/sprite/ThresholdSprite.h"
#include "game/world/tasks/DroolTask.h"
#include "game/world/tasks/ExitTask.h"
#include "game/world/tasks/LuaTask.h"
#include "game/world/tasks/QueueTask.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/TasksAnimation.h"
#include "game/world/tasks/WalkToStationTask.h"
#include "game/world/tasks/WalkToTask.h"
#include "game/world/tasks/WorkTask.h"
#include "game/world/timer/Timer.h"

void registerWorldClasses(Tovan2::ObjectFactory& factory)
{
    // Bases before the classes built on them.
    factory.addFactory("SpriteExt", SpriteExt::createFactory());
    factory.addFactory("Object", Object::createFactory());
    factory.addFactory("Character", Character::createFactory());
    factory.addFactory("Area", Area::createFactory());
    factory.addFactory("Room", Room::createFactory());
    factory.addFactory("Grid", Grid::createFactory());
    factory.addFactory("Station", Station::createFactory());
    factory.addFactory("Desk", Desk::createFactory());
    factory.addFactory("CheckOutDesk", CheckOutDesk::createFactory());
    factory.addFactory("ThresholdSprite", ThresholdSprite::createFactory());
    factory.addFactory("TaskSystem", TaskSystem::createFactory());
    factory.addFactory("TriggerSystem", TriggerSystem::createFactory());
    factory.addSharedFactory("Event", Event::createFactory());
    factory.addSharedFactory("Task", Task::createFactory());
    factory.addSharedFactory("LuaTask", LuaTask::createFactory());
    factory.addSharedFactory("WalkToTask", WalkToTask::createFactory());
    factory.addSharedFactory("WorkTask", WorkTask::createFactory());
    factory.addSharedFactory("ExitTask", ExitTask::createFactory());
    factory.addSharedFactory("DroolTask", DroolTask::createFactory());
    factory.addSharedFactory("WalkToStationTask", WalkToStationTask::createFactory());
    factory.addSharedFactory("QueueTask", QueueTask::createFactory());
    factory.addSharedFactory("StationTask", StationTask::createFactory());
    factory.addSharedFactory("TasksAnimation", TasksAnimation::createFactory());
    factory.addSharedFactory("Timer", Timer::createFactory());
    factory.addSharedFactory("Queue", Queue::createFactory());
    factory.addSharedFactory("QueueSpot", Queue::createSpotFactory());
    // The name the game's descriptions use for a queue position.
    factory.addSharedFactory("QueuePositiont", Queue::createPositionFactory());
}
