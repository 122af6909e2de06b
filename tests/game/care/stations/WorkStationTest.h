#pragma once
// The fixture of the work station tests: the care fixture with a minigame dialog of the tests'
// own registered, a scene manager whose current scene opens it, and helpers for stations,
// patients and the hero's work task, which the tests drive step by step.
#include "engine/core/object/NodeFactory.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/care/characters/Patient.h"
#include "game/care/stations/MiniGameDialog.h"
#include "game/care/stations/WorkStation.h"
#include "game/world/stations/StationTask.h"
#include "game/world/tasks/WorkTask.h"
#include "tests/support/game/CareTest.h"
#include "tests/support/game/PatientStatePrint.h"

#include <memory>
#include <string>

namespace gametest
{

// A minigame as far as the station sees it: a dialog with the station face; it records the level
// its lamps would show.
class TestMiniGame : public Tovan2::Dialog, public iMiniGameDialog
{
public:
    TestMiniGame() : Tovan2::Dialog(nullptr) {}

    void set(const Tovan2::LuaVar& description) override
    {
        Tovan2::Dialog::set(description);
        config = description;
    }

    void setLevel(int value) override
    {
        iMiniGameDialog::setLevel(value);
        levelsAsked.push_back(value);
    }

    std::vector<int> levelsAsked;
    // The description the dialog was made from.
    Tovan2::LuaVar config;
};

class WorkStationTest : public CareTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        CareTest::registerClasses(objectFactory);
        objectFactory.addFactory("TestMiniGame", std::make_shared<Tovan2::NodeFactory<TestMiniGame>>());
    }

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        CareTest::registerLuaClasses(luaState);
        Patient::registerLuaClass(luaState);
        WorkTask::registerLuaClass(luaState);
        StationTask::registerLuaClass(luaState);
        Tovan2::Scene::registerLuaClass(luaState);
    }

    void SetUp() override
    {
        CareTest::SetUp();
        scenes = std::make_unique<Tovan2::SceneManager>();
        context->sceneManager = scenes.get();
        scene = Tovan2::SmartPtr<Tovan2::Scene>(new Tovan2::Scene(scenes.get()));
        scenes->registerScene(scene.get(), "ward");
        scenes->gotoScene("ward");
        scenes->update(0);
        level.levelTable = run("return {}");
    }

    void TearDown() override
    {
        level.levelTable = Tovan2::LuaVar();
        context->sceneManager = nullptr;
        scene = nullptr;
        scenes.reset();
        CareTest::TearDown();
    }

    // A work station in the game layer from the fields of its description.
    WorkStation* station(const std::string& fields)
    {
        return inGameLayer<WorkStation>("{class = 'WorkStation', " + fields + "}");
    }

    // The same after its first update, which ends the empty cure a new station starts with.
    WorkStation* readyStation(const std::string& fields)
    {
        WorkStation* made = station(fields);
        if (made)
            made->tick(16);
        return made;
    }

    // A patient in the game layer with one heart, whose disease has the steps (a Lua list of ids)
    // with the one at the index due.
    Patient* patient(const std::string& name, const std::string& steps, int due = 0)
    {
        Patient* made = inGameLayer<Patient>("{class = 'Patient', name = '" + name + "', hearts = 2}");
        if (!made)
            return nullptr;
        made->setDisease(
            disease("{class = 'Disease', step = " + std::to_string(due) + ", steps = " + steps + "}"));
        return made;
    }

    // The hero's work at the station, not yet started.
    std::shared_ptr<WorkTask> heroWork(WorkStation* at)
    {
        return std::make_shared<WorkTask>(hero, at, Target());
    }

    // Runs the station's work update the way the work task does, the timer first.
    bool workStep(WorkStation* at, WorkTask& task, int ms)
    {
        const bool byTimer = task.getTimer().update(ms);
        const bool byStation = at->default_onWorkUpdate(&task, ms);
        return byTimer || byStation;
    }

    // Whether the current scene keeps the dialog.
    bool sceneKeeps(const Tovan2::Dialog* dialog) const
    {
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& kept : scene->getDialogs())
            if (kept.get() == dialog)
                return true;
        return false;
    }

    std::unique_ptr<Tovan2::SceneManager> scenes;
    Tovan2::SmartPtr<Tovan2::Scene> scene;
};

} // namespace gametest
