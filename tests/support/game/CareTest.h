#pragma once
// The fixture of the care's tests: the world's and the care's classes registered as the game
// registers them, the shift, player, progress, hint and shell stand-ins installed, a game layer that is
// also where the level finds its nodes and stations, a top and a minigame layer, a task system
// that is the level's, a hero in the game layer, the level's treatment steps made from
// descriptions, and a ward of one room on a walk grid with desks whose queues the level finds.
// Frames tick the task system before the tree, as the level does.
#include "engine/core/lua/LuaVar.h"
#include "game/care/CareClasses.h"
#include "game/care/disease/Disease.h"
#include "game/care/disease/Step.h"
#include "game/world/WorldClasses.h"
#include "game/world/areas/Room.h"
#include "game/world/grid/Grid.h"
#include "game/world/objects/Object.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"
#include "game/world/tasks/TaskSystem.h"
#include "tests/support/game/TestCareLevelServices.h"
#include "tests/support/game/TestCareProgress.h"
#include "tests/support/game/TestPlayerQueries.h"
#include "tests/support/game/TestShellServices.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gametest
{

class CareTest : public WorldObjectsTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        objectFactory.addFactory("SpriteExt", SpriteExt::createFactory());
        registerWorldClasses(objectFactory);
        registerCareClasses(objectFactory);
    }

    void SetUp() override
    {
        WorldObjectsTest::SetUp();
        gameLayer = keep(new Tovan2::GameNode("Game layer"));
        topLayer = keep(new Tovan2::GameNode("Top layer"));
        miniGameLayer = keep(new Tovan2::GameNode("Mini game layer"));
        root->addChild(gameLayer);
        root->addChild(miniGameLayer);
        root->addChild(topLayer);
        level.gameLayer = gameLayer;
        level.levelRoot = gameLayer;
        care.gameLayer = gameLayer;
        care.topLayer = topLayer;
        care.miniGameLayer = miniGameLayer;
        // As the level: every station of the game layer that offers the treatment, in tree order.
        Tovan2::GameNode* layer = gameLayer;
        care.stationsFor = [layer](const std::string& treatment)
        {
            std::vector<Station*> found;
            collectStations(layer, treatment, found);
            return found;
        };

        system = Tovan2::SmartPtr<TaskSystem>(new TaskSystem());
        level.taskSystem = system.get();
        publish("taskSystem", system.get());

        hero = keep(new RecordingObject("hero"));
        gameLayer->addChild(hero);
        level.hero = hero;
        publish("hero", hero);
    }

    void TearDown() override
    {
        run("taskSystem = nil; hero = nil");
        care.treatments.clear();
        care.stationsFor = nullptr;
        care.gameLayer = nullptr;
        care.topLayer = nullptr;
        care.miniGameLayer = nullptr;
        level.hero = nullptr;
        level.taskSystem = nullptr;
        level.sprites.clear();
        level.areas.clear();
        level.grid = nullptr;
        level.gameLayer = nullptr;
        level.levelRoot = nullptr;
        steps.clear();
        nodes.clear();
        system = nullptr;
        WorldObjectsTest::TearDown();
    }

    // A treatment step of the level, made by the factory from a description; the first step with
    // a value is the one the level finds under it.
    Step* addStep(const std::string& description)
    {
        auto made =
            std::dynamic_pointer_cast<Step>(factory->createObjectFromLua(run("return " + description)));
        EXPECT_NE(made, nullptr) << description;
        if (!made)
            return nullptr;
        steps.push_back(made);
        care.treatments.emplace(made->getValue(), made.get());
        return made.get();
    }

    // A timed treatment at a station.
    Step* addTimedStep(const std::string& value, int duration = 1000)
    {
        return addStep("{class = 'Step', value = '" + value + "', duration = " + std::to_string(duration) +
                       "}");
    }

    // A disease made by the factory from a description; null when the factory made something else.
    std::shared_ptr<Disease> disease(const std::string& description)
    {
        return std::dynamic_pointer_cast<Disease>(factory->createObjectFromLua(run("return " + description)));
    }

    // A node made by the factory from a description, put into the game layer and published under
    // its name when it has one.
    template <class T> T* inGameLayer(const std::string& description)
    {
        T* made = create<T>(description);
        if (!made)
            return nullptr;
        gameLayer->addChild(made);
        if (!made->getName().empty())
            publish(made->getName(), made);
        return made;
    }

    // A walk grid of 32-unit cells lent to the level, every cell in the area of that id.
    Grid* wardGrid(int columns, int rows, int areaId)
    {
        Grid* grid = keep(new Grid());
        grid->create(columns, rows, 32, 32);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                grid->getNode(column, row)->setAreaId(areaId);
        level.grid = grid;
        return grid;
    }

    // A room made from the description's keys, given the id as the level gives it, and found by
    // the level under it.
    Room* room(int id, const std::string& keys)
    {
        Room* made = create<Room>("{class = 'Room', " + keys + "}");
        if (made)
        {
            made->setId(id);
            level.areas[id] = made;
        }
        return made;
    }

    // A desk in the game layer with a queue of one line of the point places ("{10, 10}, {20, 10}")
    // and the station icon, found by the level by its name.
    Desk* desk(const std::string& name, const std::string& positions, const std::string& icon = "")
    {
        Desk* made =
            inGameLayer<Desk>("{class = 'Desk', name = '" + name + "', stationIcon = '" + icon +
                              "', queueDesc = {class = 'Queue', positions = {{" + positions + "}}}}");
        if (made)
        {
            made->onLevelInitialized();
            level.sprites[name] = made;
        }
        return made;
    }

    // One frame of a shift: the task system, then the node tree and the animations.
    void frame(int ms)
    {
        system->tick(ms);
        step(ms);
    }

    static void collectStations(Tovan2::GameNode* node, const std::string& treatment,
                                std::vector<Station*>& found)
    {
        for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
        {
            auto* station = dynamic_cast<Station*>(child);
            if (station && station->offersTreatment(treatment))
                found.push_back(station);
            collectStations(child, treatment, found);
        }
    }

    TestCareLevelServices care;
    TestCareProgress progress;
    TestHintServices hints;
    TestPlayerQueries player;
    TestShellServices shell;
    Tovan2::GameNode* gameLayer = nullptr;
    Tovan2::GameNode* topLayer = nullptr;
    Tovan2::GameNode* miniGameLayer = nullptr;
    Tovan2::SmartPtr<TaskSystem> system;
    RecordingObject* hero = nullptr;
    std::vector<std::shared_ptr<Step>> steps;
};

} // namespace gametest
