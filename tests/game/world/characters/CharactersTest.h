#pragma once
// The fixture of the character and walk tests: the task fixture with characters, stations, desks,
// queues and the walk and queue tasks registered, a walk grid drawn from rows of text ('#' blocks a
// cell) lent to the level, and characters under the root that record the queue hooks.
#include "game/world/characters/Character.h"
#include "game/world/grid/Grid.h"
#include "game/world/grid/GridNodeLock.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/queue/QueueSpot.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"
#include "game/world/tasks/QueueTask.h"
#include "game/world/tasks/WalkToStationTask.h"
#include "tests/game/world/tasks/TasksTest.h"

#include <memory>
#include <string>
#include <vector>

namespace gametest
{

// A character that records the queue hooks the walk calls, as "walkToQueue 1", "wait", "idle 1".
class RecordingCharacter : public Character
{
public:
    explicit RecordingCharacter(const std::string& name) { setName(name); }

    bool releasesQueueSpotOnWalk() override { return releasesSpot; }
    void onWaitInQueue() override { hooks.push_back("wait"); }
    void onWalkToQueue(int index) override { hooks.push_back("walkToQueue " + std::to_string(index)); }
    void playIdle(int index) override
    {
        hooks.push_back("idle " + std::to_string(index));
        Character::playIdle(index);
    }

    bool releasesSpot = false;
    std::vector<std::string> hooks;
};

class CharactersTest : public TasksTest
{
protected:
    static constexpr int CELL = 32;

    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        TasksTest::registerClasses(objectFactory);
        objectFactory.addFactory("Character", Character::createFactory());
        objectFactory.addFactory("Station", Station::createFactory());
        objectFactory.addFactory("Desk", Desk::createFactory());
        objectFactory.addSharedFactory("Queue", Queue::createFactory());
        objectFactory.addSharedFactory("QueueTask", QueueTask::createFactory());
        objectFactory.addSharedFactory("WalkToStationTask", WalkToStationTask::createFactory());
    }

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        TasksTest::registerLuaClasses(luaState);
        Character::registerLuaClass(luaState);
        Queue::registerLuaClass(luaState);
    }

    void TearDown() override
    {
        locks.clear();
        queues.clear();
        level.grid = nullptr;
        level.hero = nullptr;
        level.desks.clear();
        TasksTest::TearDown();
    }

    // A character under the root at the level position, kept by the fixture and published.
    RecordingCharacter* character(const std::string& name, float x = 0.0f, float y = 0.0f)
    {
        auto* made = keep(new RecordingCharacter(name));
        root->addChild(made);
        made->setWorldPosition(x, y, 0.0f);
        publish(name, made);
        return made;
    }

    // A station under the root, kept by the fixture and published.
    template <class T = Station> T* station(const std::string& name)
    {
        auto* made = keep(new T());
        made->setName(name);
        root->addChild(made);
        publish(name, made);
        return made;
    }

    // A queue of one line of point places, kept by the fixture.
    std::shared_ptr<Queue> queueOf(const std::string& positions, bool autoSort)
    {
        auto made = std::make_shared<Queue>();
        made->set(run(std::string("return {autoSort = ") + (autoSort ? "true" : "false") + ", positions = {" +
                      positions + "}}"));
        made->loadPositions();
        queues.push_back(made);
        return made;
    }

    // A grid of 32-unit cells as the rows draw it, the level's grid from now on.
    Grid* drawGrid(const std::vector<std::string>& rows)
    {
        Grid* grid = keep(new Grid());
        grid->create(static_cast<int32_t>(rows.front().size()), static_cast<int32_t>(rows.size()), CELL,
                     CELL);
        for (size_t row = 0; row < rows.size(); ++row)
            for (size_t column = 0; column < rows[row].size(); ++column)
                if (rows[row][column] == '#')
                    locks.emplace_back(grid, GridNodeLock::BLOCKING, static_cast<int32_t>(column),
                                       static_cast<int32_t>(row));
        level.grid = grid;
        return grid;
    }

    // A walk of the actor to the target, made natively and started.
    std::shared_ptr<WalkToTask> walk(Actor* actor, const Target& target)
    {
        auto made = std::make_shared<WalkToTask>(actor, target);
        tasks.push_back(made);
        made->start();
        return made;
    }

    static Target spotTarget(const std::shared_ptr<QueueSpot>& spot)
    {
        return Target::ofQueueSpot(spot.get());
    }

    std::vector<GridNodeLock> locks;
    std::vector<std::shared_ptr<Queue>> queues;
};

} // namespace gametest
