#pragma once
// Fixture of the tests that open the game's own minigames: the minigame fixture with every minigame
// class, the data folder's minigame pictures and masks listed (each loaded when first asked for),
// the data folder's minigame scripts run as the game runs them, and a minigame opened for a patient
// at a work station from those scripts' tables merged as the ward merges them. A test may change
// the tables first.
#include "game/minigames/MiniGame.h"
#include "game/minigames/bandaid/Bandaid.h"
#include "game/minigames/bloodpressure/BloodPressure.h"
#include "game/minigames/chart/Chart.h"
#include "game/minigames/germmatch/GermMatch.h"
#include "game/minigames/laser/Laser.h"
#include "game/minigames/placehair/PlaceHair.h"
#include "game/minigames/removal/Removal.h"
#include "game/minigames/sorespot/SoreSpot.h"
#include "game/minigames/ultrasound/UltraSound.h"
#include "game/minigames/xray/XRay.h"
#include "game/minigames/yoga/Yoga.h"
#include "tests/game/minigames/MiniGameTest.h"
#include "tests/support/game/DataSections.h"

#include <memory>
#include <optional>
#include <string>

namespace minigametest
{

// Each minigame's global table (its Lua class too) and its id.
struct MiniGameName
{
    const char* table;
    const char* id;
};

inline constexpr MiniGameName kMiniGames[] = {
    {"Bandaid", "BANDAID"},
    {"BloodPressure", "BLOODPRESSURE"},
    {"Chart", "CHART"},
    {"GermMatch", "GERMMATCH"},
    {"Laser", "LASER"},
    {"PlaceHair", "PLACEHAIR"},
    {"Removal", "REMOVAL"},
    {"SoreSpot", "SORESPOT"},
    {"UltraSound", "ULTRASOUND"},
    {"XRay", "XRAY"},
    {"Yoga", "YOGA"},
};

class MiniGameDataTest : public MiniGameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(Bandaid::LUA_CLASS, Bandaid::createFactory());
        objectFactory.addFactory(BloodPressure::LUA_CLASS, BloodPressure::createFactory());
        objectFactory.addFactory(Chart::LUA_CLASS, Chart::createFactory());
        objectFactory.addFactory(GermMatch::LUA_CLASS, GermMatch::createFactory());
        objectFactory.addFactory(Laser::LUA_CLASS, Laser::createFactory());
        objectFactory.addFactory(PlaceHair::LUA_CLASS, PlaceHair::createFactory());
        objectFactory.addFactory(UltraSound::LUA_CLASS, UltraSound::createFactory());
        objectFactory.addFactory(Yoga::LUA_CLASS, Yoga::createFactory());
        objectFactory.addFactory(Removal::LUA_CLASS, Removal::createFactory());
        objectFactory.addFactory(XRay::LUA_CLASS, XRay::createFactory());
        objectFactory.addFactory(SoreSpot::LUA_CLASS, SoreSpot::createFactory());
    }

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        MiniGameTest::registerLuaClasses(luaState);
        Bandaid::registerLuaClass(luaState);
        BloodPressure::registerLuaClass(luaState);
        Chart::registerLuaClass(luaState);
        GermMatch::registerLuaClass(luaState);
        Laser::registerLuaClass(luaState);
        PlaceHair::registerLuaClass(luaState);
        UltraSound::registerLuaClass(luaState);
        Yoga::registerLuaClass(luaState);
        Removal::registerLuaClass(luaState);
        XRay::registerLuaClass(luaState);
        SoreSpot::registerLuaClass(luaState);
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        if (HasFatalFailure())
            return;
        gametest::linkDataFolder(folder.path(), {"images", "properties", "script"});
        // Listed only: a picture is read when a minigame first asks for it, so that a test pays
        // for the pictures of the one minigame it opens.
        gametest::addDataResourceKinds(*factory, &drawing.renderer, gametest::DataKinds{false, true});
        art = std::make_unique<gametest::DataSections>(host.get(), factory.get());
        art->read({"properties/sections_minigames.xml"});
        gametest::DataSections::handOn(art->section("minigames"), resources, level);
        for (const char* script :
             {"minigame", "bandaid", "bloodpressure", "chart", "germmatch", "laser_strokes", "laser",
              "placehair", "yoga", "removal_mazes", "removal", "xray", "ultrasound", "sorespot"})
            host->doFile("script/minigames/" + std::string(script) + ".lua", 0);
        // The ward answers the level the tests ask for (1 … 5, as the level scripts count).
        // The shared table, then the minigame's own over it, then its entries for the level, each
        // the min(count, level)th of its list.
        run(R"(
            function describeMiniGame(name, level)
                local d = {}
                for k, v in pairs(MiniGame) do
                    if not (type(v) == 'table' and type(k) == 'string' and _G[k] == v) then d[k] = v end
                end
                local own = _G[name]
                local function over(t)
                    if type(t) == 'table' then for k, v in pairs(t) do d[k] = v end end
                end
                local function entry(list)
                    if type(list) == 'table' then over(list[math.min(#list, level)]) end
                end
                over(own)
                entry(MiniGame.layouts)
                if type(own) == 'table' then
                    entry(own.layouts)
                    entry(own.levels)
                end
                return d
            end
        )");
    }

    void TearDown() override
    {
        releaseOpened();
        art.reset();
        MiniGameTest::TearDown();
    }

    // The minigame of that global table opened for a patient at a work station, from the tables
    // merged as the ward merges them, at the level (1 … 5); its tutorial seen unless told. Null when
    // the description makes no minigame.
    MiniGame* openFromData(const MiniGameName& name, int gameLevel = 1, bool tutorialSeen = true)
    {
        if (tutorialSeen)
            profile->getMgTutStat().insert(name.id);
        if (!station)
            station = stationWithPatient();
        if (!station || !patient)
            return nullptr;
        if (patientProfile)
            patient->editProfile() = *patientProfile;
        else
        {
            // A patient the game's own pictures are drawn for.
            patient->editProfile().gender = "female";
            patient->editProfile().hairColor = "brown";
            patient->editProfile().skinColor = "light";
        }
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return describeMiniGame('" + std::string(name.table) + "', " +
                                    std::to_string(gameLevel) + ")")));
        auto* game = dynamic_cast<MiniGame*>(made.get());
        if (!game)
        {
            if (made)
                scene->removeDialog(made.get());
            return nullptr;
        }
        opened = made;
        game->setStation(station);
        game->setLevel(gameLevel - 1);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        return game;
    }

    // The minigame of that global table opened as a script opens it (scene:openDialog of its
    // description): no station, no patient; its tutorial seen. Null when the description makes no
    // minigame.
    MiniGame* openByScript(const MiniGameName& name, int gameLevel = 1)
    {
        profile->getMgTutStat().insert(name.id);
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return describeMiniGame('" + std::string(name.table) + "', " +
                                    std::to_string(gameLevel) + ")")));
        auto* game = dynamic_cast<MiniGame*>(made.get());
        if (!game)
        {
            if (made)
                scene->removeDialog(made.get());
            return nullptr;
        }
        opened = made;
        game->setLevel(gameLevel - 1);
        scene->addChild(game);
        game->show();
        return game;
    }

    // The open minigame let go as the station lets it go: abandoned when still playing, and closed.
    void releaseOpened()
    {
        Tovan2::SmartPtr<Tovan2::Dialog> dialog = std::move(opened);
        if (!dialog)
            return;
        if (auto* game = dynamic_cast<MiniGame*>(dialog.get()); game && !game->isFinished())
            game->abandon();
        scene->removeDialog(dialog.get());
        dialog->setObsolete(true);
    }

    Tovan2::SmartPtr<Tovan2::Dialog> opened;
    WorkStation* station = nullptr;
    // The profile of the patient the next minigame opens for, when a test wants its own.
    std::optional<CharacterProfile> patientProfile;
    std::unique_ptr<gametest::DataSections> art;
};

} // namespace minigametest
