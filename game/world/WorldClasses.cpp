/*
 * Connects the class names used in descriptions with the functions that create their factories.
 * The names live in one shared list, and registerWorldClasses passes that list to the object
 * factory it is given. An object whose class is named in a description can be found only under the
 * exact spelling used here, so the strings are part of the data format and must change together
 * with the descriptions.
 */
#include "game/world/WorldClasses.h"
#include "game/world/WorldClassList.h"

#include "engine/core/object/FactoryList.h"
#include "game/world/areas/Area.h"
#include "game/world/areas/Room.h"
#include "game/world/characters/Character.h"
#include "game/world/events/Event.h"
#include "game/world/events/TriggerSystem.h"
#include "game/world/grid/Grid.h"
#include "game/world/objects/Object.h"
#include "game/world/queue/Queue.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/sprite/ThresholdSprite.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"
#include "game/world/stations/StationTask.h"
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

// The list is a local static: it is built once, on the first call, and so does not depend on the
// order in which other source files initialise their globals. The returned reference stays valid
// until the program shuts down. Entries hold only the addresses of the create functions, so
// building the list calls none of them.
const Tovan2::FactoryList& worldFactoryList()
{
    // "Character" here is the plain walker; the game registers the care character under that name.
    static const Tovan2::FactoryList list(
        {
            {"SpriteExt", &SpriteExt::createFactory},
            {"Object", &Object::createFactory},
            {"Character", &Character::createFactory},
            {"Area", &Area::createFactory},
            {"Room", &Room::createFactory},
            {"Grid", &Grid::createFactory},
            {"Station", &Station::createFactory},
            {"Desk", &Desk::createFactory},
            {"CheckOutDesk", &CheckOutDesk::createFactory},
            {"ThresholdSprite", &ThresholdSprite::createFactory},
            {"TaskSystem", &TaskSystem::createFactory},
            {"TriggerSystem", &TriggerSystem::createFactory},
        },
        {
            {"Event", &Event::createFactory},
            {"Task", &Task::createFactory},
            {"LuaTask", &LuaTask::createFactory},
            {"WalkToTask", &WalkToTask::createFactory},
            {"WorkTask", &WorkTask::createFactory},
            {"ExitTask", &ExitTask::createFactory},
            {"DroolTask", &DroolTask::createFactory},
            {"WalkToStationTask", &WalkToStationTask::createFactory},
            {"QueueTask", &QueueTask::createFactory},
            {"StationTask", &StationTask::createFactory},
            {"TasksAnimation", &TasksAnimation::createFactory},
            {"Timer", &Timer::createFactory},
            {"Queue", &Queue::createFactory},
            {"QueueSpot", &Queue::createSpotFactory},
            // The name the game's descriptions use for a queue position.
            {"QueuePositiont", &Queue::createPositionFactory},
        });
    return list;
}

void registerWorldClasses(Tovan2::ObjectFactory& factory)
{
    // The list itself is constant, so registering it with a second object factory would offer the
    // same names again.
    worldFactoryList().registerAll(factory);
}
