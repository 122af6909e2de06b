#pragma once
// Fixture of the minigame base's tests: the shift fixture (a current shift's level, a current
// profile, a scene) with a small minigame of the tests' own on the base, its layout built from a
// Lua description with pictures of the right frame counts, a work station holding a patient, the
// level's minigame scripts recording their calls, and the string table's texts the base reads.
// Frames are stepped by fixed milliseconds.
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/Layer.h"
#include "game/minigames/MiniGame.h"
#include "tests/game/level/shift/ShiftTest.h"

#include <map>
#include <memory>
#include <string>

namespace minigametest
{

// The smallest minigame: the base with its calls counted.
class ProbeMiniGame : public MiniGame
{
public:
    ProbeMiniGame() { setLuaClass("ProbeMiniGame"); }

    void finish() override
    {
        ++finishCalls;
        MiniGame::finish();
    }
    void attachEndAnimation(const std::shared_ptr<Tovan2::ModifierGroup>& group) override
    {
        MiniGame::attachEndAnimation(group);
        failGroups.push_back(group);
    }

    static void registerLuaClass(Tovan2::LuaState& host)
    {
        if (!Tovan2::hasLuaClass(host, MiniGame::LUA_CLASS))
            MiniGame::registerLuaClass(host);
        Tovan2::createCppClass(host, "ProbeMiniGame", MiniGame::LUA_CLASS);
    }

    int finishCalls = 0;
    std::vector<std::shared_ptr<Tovan2::ModifierGroup>> failGroups;
};

class MiniGameTest : public gametest::ShiftTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        ShiftTest::registerClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
        objectFactory.addFactory("Button", Tovan2::Button::createFactory());
        objectFactory.addFactory(MiniGame::LUA_CLASS, MiniGame::createFactory());
        objectFactory.addFactory("ProbeMiniGame", std::make_shared<Tovan2::NodeFactory<ProbeMiniGame>>());
    }

    void SetUp() override
    {
        ShiftTest::SetUp();
        if (HasFatalFailure())
            return;
        context->viewWidth = 1024;
        context->viewHeight = 768;
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            if (found == texts.end())
                return false;
            out = found->second;
            return true;
        };
        texts = {{"MINIGAME_PUZZLE", "Puzzle %d"},    {"MINIGAME_PUZZLE_X", "Puzzle level %d"},
                 {"MINIGAME_LEVEL", "Level %d"},      {"MINIGAME_PROFILE_NAME", "Name: %s"},
                 {"MINIGAME_PROFILE_AGE", "Age: %d"}, {"MINIGAME_GOOD", "Well done!"},
                 {"MINIGAME_BAD", "Too slow"},        {"MINIGAME_LEVEL_UP", "Level up!"}};
        addImage("minigames", "LAMPS", 8, 8, 10);
        addImage("minigames", "MARKS", 8, 8, 3);
        addImage("minigames", "BAR", 200, 10, 4);
        run(R"(
            calls = {}
            function record(what) return function(self, name) calls[#calls + 1] = what .. ":" .. tostring(name) end end
            function layout(fields)
                local d = { class = 'ProbeMiniGame', minigameID = 'PUZZLE', minigameIdx = 3, duration = 10000,
                            width = 800, height = 600, components = {
                    { class = 'GameNode', name = 'GAME' },
                    { class = 'Sprite', name = 'BACK', width = 800, height = 600 },
                    { class = 'Sprite', name = 'PORTRAIT' },
                    { class = 'Sprite', name = 'TIMEBAR_FILL', x = 100, y = 20, image = 'BAR', section = 'minigames' },
                    { class = 'Button', name = 'HELP', width = 20, height = 20 },
                    { class = 'Object', name = 'RESIDENT' },
                    { class = 'Label', name = 'GOAL' }, { class = 'Label', name = 'NAME' },
                    { class = 'Label', name = 'AGE' }, { class = 'GameNode', name = 'HEALTH' },
                    { class = 'GameNode', name = 'tutorial', visible = false },
                    { class = 'Sprite', name = 'tutorial_bg' }, { class = 'Button', name = 'tutorial_ok' },
                    { class = 'GameNode', name = 'gui' } } }
                for i = 0, 4 do
                    table.insert(d.components, { class = 'Sprite', name = 'LEVEL' .. i, image = 'LAMPS', section = 'minigames' })
                    table.insert(d.components, { class = 'Sprite', name = 'ITEM' .. i, image = 'MARKS', section = 'minigames' })
                end
                for k, v in pairs(fields or {}) do d[k] = v end
                return d
            end
        )");
        ward = runningShift(
            wardDescription("incMiniGameLevel = record('inc'), resetMiniGameLevel = record('reset')"));
        ASSERT_NE(ward, nullptr);
    }

    void TearDown() override
    {
        games.clear();
        ShiftTest::TearDown();
    }

    // The player has seen the tutorial of the test's minigame.
    void tutorialSeen() { profile->getMgTutStat().insert("PUZZLE"); }

    // A minigame made in the scene from the layout with the fields changed (a Lua table body).
    ProbeMiniGame* makeGame(const std::string& fields = "", int level = 0)
    {
        Tovan2::SmartPtr<Tovan2::Dialog> made(scene->createDialog(run("return layout({" + fields + "})")));
        auto* game = dynamic_cast<ProbeMiniGame*>(made.get());
        if (!game)
            return nullptr;
        games.push_back(made);
        game->setLevel(level);
        return game;
    }

    // Shown as the station shows it, and played from the end of its show animation on.
    ProbeMiniGame* openGame(const std::string& fields = "", int level = 0, WorkStation* at = nullptr)
    {
        ProbeMiniGame* game = makeGame(fields, level);
        if (!game)
            return nullptr;
        if (at)
            game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        step(kFrame);
        return game;
    }

    // A work station of the ward with a patient of one heart on it.
    WorkStation* stationWithPatient()
    {
        auto* station = dynamic_cast<WorkStation*>(ward->add(
            run("return {class = 'WorkStation', name = 'desk', x = 300, y = 300, treatment1 = 'puzzle'}")));
        if (!station)
            return nullptr;
        patient = addPatient(ward, "ann");
        if (patient)
            station->enterCharacter(patient);
        return station;
    }

    std::string calls() { return text("table.concat(calls, ',')"); }

    CareLevel* ward = nullptr;
    Patient* patient = nullptr;
    std::map<std::string, std::string> texts;
    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> games;
};

} // namespace minigametest
