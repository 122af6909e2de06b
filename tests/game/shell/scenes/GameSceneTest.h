#pragma once
// Fixture of the game scenes' tests: the level fixture with the game's classes, a scene manager over
// the fixture's factory, Lua state and animation tree, a message bus, the window's focus as the
// sound services report it, a current player profile, the shop's stand-in and a data folder of
// small scripts. "script/Main.lua" lists two shifts in "shifts"; each shift script, and the
// selection's and the trophy room's, leaves a shift level whose Lua "builtFrom" names the script.
// The Lua "scenes" table names the game scenes "game", "selection" and "trophy".
#include "engine/core/context/Services.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/SceneTransition.h"
#include "engine/widgets/buttons/Button.h"
#include "game/care/CareClasses.h"
#include "game/care/characters/Patient.h"
#include "game/level/CareLevel.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/ProgressClasses.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/DialogClasses.h"
#include "game/shell/scenes/SceneGame.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/game/level/shift/ShiftTest.h"
#include "tests/game/progress/player/ProfileTest.h"
#include "tests/support/game/InstalledProfiles.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/TestCareProgress.h"

#include <filesystem>
#include <memory>
#include <string>

namespace gamescenes
{

// The game window's focus, as the scenes read it.
class WindowFocus : public Tovan2::iSoundServices
{
public:
    bool isGameWindowActive() const override { return active; }

    bool active = true;

private:
    Tovan2::ScopedService<Tovan2::iSoundServices> m_installed{this};
};

class GameSceneTest : public gametest::LevelTest
{
protected:
    static constexpr int kCompletionTrophy = 29;

    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        LevelTest::registerClasses(objectFactory);
        registerCareClasses(objectFactory);
        registerProgressClasses(objectFactory);
        registerDialogClasses(objectFactory);
        objectFactory.addFactory("Button", Tovan2::Button::createFactory());
    }

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        LevelTest::registerLuaClasses(luaState);
        Patient::registerLuaClass(luaState);
    }

    void SetUp() override
    {
        LevelTest::SetUp();
        // The scenes ask the real player progress, over the player manager's current profile.
        player.reset();
        playerQueries = std::make_unique<Tovan2::ScopedService<iPlayerQueries>>(&progressAnswers);
        players = std::make_unique<progresstest::CountingPlayerManager>();
        installedPlayers = std::make_unique<gametest::InstalledProfiles>(players.get());
        care = std::make_unique<gametest::TestCareProgress>();
        hints = std::make_unique<gametest::TestHintServices>();
        manager = std::make_unique<Tovan2::SceneManager>(factory.get(), nullptr, tree, host.get());
        context->sceneManager = manager.get();
        context->messageSender = &bus;
        factory->addFactory("SceneTransition", Tovan2::SceneTransition::createFactory(manager.get()));

        writeScript("script/Main.lua",
                    "shifts = { 'script/shifts/shift1_1.lua', 'script/shifts/shift1_2.lua' }\n");
        for (const char* name : {"shift1_1", "shift1_2", "selection", "trophy", "intro"})
            writeScript(std::string("script/shifts/") + name + ".lua", shiftScript(name));
        host->doFile("script/Main.lua", 1);
        run(R"(
            trophyDesc = { class = "CareTrophyManager", trophies = {} }
            for n = 1, 30 do trophyDesc.trophies[n] = { "TROPHY" .. n, {} } end
            dialogs = {
                DIALOG_MENU = { class = "DialogCare" },
                new_player = { class = "DialogCare" },
                room_details = { class = "DialogCare" },
            }
            scenes = {
                game = { class = "SceneGame",
                         components = { { class = "Button", name = "BUTTON_MENU", width = 10, height = 10 } } },
                selection = { class = "SceneSelection" },
                trophy = { class = "SceneTrophy" },
            }
        )");
        profile = addProfile("ann", 1);
    }

    void TearDown() override
    {
        for (const Tovan2::SmartPtr<Tovan2::Scene>& scene : manager->getScenes())
            scene->removeAllDialogs();
        run("player = nil; level = nil; scene = nil; scenesNode = nil; transition = nil");
        manager.reset();
        context->sceneManager = nullptr;
        context->messageSender = nullptr;
        levels->context.releaseCurrent();
        step(0);
        hints.reset();
        care.reset();
        profile.reset();
        installedPlayers.reset();
        players.reset();
        playerQueries.reset();
        LevelTest::TearDown();
    }

    // A shift script: a small ward whose Lua "builtFrom" is the name.
    static std::string shiftScript(const std::string& name)
    {
        return "levelDesc = " +
               wardDescription("builtFrom = '" + name +
                               "', onPlayerSwitch = function(self, switched) "
                               "switches = (switches or '') .. tostring(switched) .. ';' end") +
               "\n";
    }

    // The ward's description with the fields given, as the shift tests describe it.
    static std::string wardDescription(const std::string& fields)
    {
        return "{class = 'CareLevel', name = 'ward', levelId = 23, targetScore = 10, expertScore = 20, "
               "values = {closeDelay = 2000}, difficultySettings = {{timeSpeedMultiplier = 1}, "
               "{timeSpeedMultiplier = 1}, {timeSpeedMultiplier = 1}}, " +
               fields + "}";
    }

    void writeScript(const std::string& path, const std::string& text)
    {
        const std::filesystem::path full = std::filesystem::path(folder.path()) / path;
        std::filesystem::create_directories(full.parent_path());
        filestest::writeBytes(full.string(), text);
    }

    // A profile made current, on the entry of "shifts" given. A game scene under way keeps its
    // player: it is left for the room selection first.
    std::shared_ptr<CarePlayer> addProfile(const std::string& name, int levelId)
    {
        if (players->isCurrentPlayerKept())
        {
            EXPECT_NE(enter<Tovan2::Scene>("selection"), nullptr);
        }
        auto made = std::make_shared<CarePlayer>(Tovan2::UTF8String(name));
        players->addPlayer(made);
        players->selectPlayer(name);
        made->setLevelIdAndFile(levelId);
        return made;
    }

    // Everything the completion trophy asks for but one count, which the player reaches at the
    // next check only when complete is true.
    void nearCompletion(CarePlayer& who, bool complete)
    {
        for (int k = 0; k < 12; ++k)
        {
            who.getShiftStats(k / 5 + 1, k % 5 + 1).foundGuineaPig = true;
            who.getShiftStats(k / 5 + 1, k % 5 + 1).completedLevel = 2;
        }
        who.getGameStats().allUpgrades[0] = true;
        who.getGameStats().allUpgrades[1] = true;
        for (int index = 1; index <= (complete ? 5 : 4); ++index)
            who.foundBrindleObject(index);
    }

    // The scene of that name made, switched to (shown and active) and made the context's current
    // scene, the scene before hidden as a transition hides it; null when it cannot be made.
    template <class T = SceneGame> T* enter(const std::string& name)
    {
        Tovan2::Scene* made = manager->createScene(name, "");
        if (!made)
            return nullptr;
        Tovan2::SmartPtr<Tovan2::Scene> before(manager->getCurrent());
        manager->setNextScene(made);
        manager->update(0);
        context->currentScene = manager->currentScene();
        if (before && before.get() != made)
            before->hide();
        return dynamic_cast<T*>(made);
    }

    // One frame of the scene's own step, of the animations and of the shift's referee.
    void frame(Tovan2::Scene* scene, int ms = 16)
    {
        scene->tick(ms);
        Tovan2::TaskTickUpdate::runReferee(ms);
        tree->pass(ms);
        Tovan2::AnimTree::purge(tree);
    }

    void send(int id) { bus.send(Tovan2::Message(id)); }

    // The Lua "builtFrom" of the scene's level; empty without one.
    static std::string builtFrom(SceneGame* scene)
    {
        CareLevel* level = scene ? scene->getLevel() : nullptr;
        if (!level)
            return std::string();
        Tovan2::LuaVar value = level->getLuaTable()["builtFrom"];
        return value.isString() ? value.toString() : std::string();
    }

    PlayerProgress progressAnswers;
    std::unique_ptr<Tovan2::ScopedService<iPlayerQueries>> playerQueries;
    std::unique_ptr<progresstest::CountingPlayerManager> players;
    std::unique_ptr<gametest::InstalledProfiles> installedPlayers;
    std::unique_ptr<gametest::TestCareProgress> care;
    std::unique_ptr<gametest::TestHintServices> hints;
    gametest::TestShopBuilder shops;
    Tovan2::MessageSender bus;
    WindowFocus focus;
    std::unique_ptr<Tovan2::SceneManager> manager;
    std::shared_ptr<CarePlayer> profile;
};

} // namespace gamescenes
