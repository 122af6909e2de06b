#pragma once
// Fixture of the hint manager's tests: the player dialogs' fixture (a current profile "Ann" and a
// current scene) with the hint balloon "hint" described (200 × 100, named "DIALOG_HINT" as the game
// names it), a window of 800 × 600, the texts of a few hints, a settings host whose "usehints" the
// test sets, and a shift level made current in its running state with a game layer. The manager
// under test is installed as the hint services.
#include "engine/core/context/Services.h"
#include "engine/scene/tree/GameTree.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/level/LevelContext.h"
#include "game/progress/player/Player.h"
#include "game/shell/CareGameSettings.h"
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/dialogs/SettingsHost.h"
#include "game/shell/dialogs/iLevelHostScene.h"
#include "game/shell/hints/HintManager.h"
#include "tests/game/shell/dialogs/PlayerDialogsTest.h"

#include <memory>
#include <string>

namespace hinttest
{

class TestSettingsHost : public iSettingsHost
{
public:
    Tovan2::GameWindow* getSettingsWindow() const override { return nullptr; }
    Tovan2::SoundManager* getSettingsSoundManager() const override { return nullptr; }
    CareGameSettings* getSettingsStore() const override { return settings.get(); }

    std::unique_ptr<CareGameSettings> settings;
};

// The game scene as the hints see it: it hosts the shift's level and takes back the balloon's pause.
class HostingScene : public playerdialogs::RecordingScene, public iLevelHostScene
{
public:
    static Level*& hosted()
    {
        static Level* level = nullptr;
        return level;
    }
    Level* getHostedLevel() const override { return hosted(); }
    void resumeLevel() override
    {
        if (hosted())
            hosted()->decPaused();
    }
};

class HintTest : public playerdialogs::PlayerDialogsTest
{
protected:
    void SetUp() override
    {
        PlayerDialogsTest::SetUp();
        if (HasFatalFailure())
            return;
        factory->addFactory(DialogHint::LUA_CLASS, DialogHint::createFactory());
        HintManager::registerLuaClass(*host);
        run(R"(
            dialogs.hint = { class = 'DialogHint', name = 'DIALOG_HINT', width = 200, height = 100,
              painter = { class = 'DialogPainter', images = { 'a', 'b', 'c', 'd', '', 'f', 'g', 'h', 'i' } },
              components = {
                { class = 'Label', name = 'TIP_HEADER', font = 'MONO', section = 'default', x = 10, y = 5,
                  width = 180 },
                { class = 'Label', name = 'TIP_TEXT', font = 'MONO', section = 'default', x = 10, y = 30,
                  width = 180, maxWidth = 180, wrapStyle = 'wordwrap', autoFitHeight = true },
                { class = 'Switch', name = 'SWITCH', x = 10, y = 75, width = 16, height = 16 },
                { class = 'Label', name = 'DONT_SHOW', font = 'MONO', section = 'default', x = 30, y = 75,
                  width = 100 },
                { class = 'Button', name = 'BUTTON_OK', x = 150, y = 70, width = 40, height = 20 } } }
        )");
        addPlayers({"Ann"});
        context->viewWidth = 800;
        context->viewHeight = 600;
        texts["HINT_HEAD"] = "Tip";
        texts["HINT_LEVEL_UP"] = "Level up";
        for (int id : {0, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 25, 26, 99, 100})
            texts["HINT_" + std::to_string(id)] = "Hint " + std::to_string(id);
        settingsHost.settings = std::make_unique<CareGameSettings>(host.get());
        level = new CareLevel();
        gameLayer = Tovan2::SmartPtr<Layer>(new Layer());
        level->layers().setRole(Level::GAME_LAYER, gameLayer);
        Tovan2::GameTree::appendChild(gameLayer.get(), level);
        levels.makeCurrent(level);
        level->flow().setSpecialState();
        HostingScene::hosted() = level;
        factory->addFactory("HostingScene", std::make_shared<Tovan2::NodeFactory<HostingScene>>());
        ASSERT_NE(luaScene("ward", "class = 'HostingScene'"), nullptr);
        scenetest::SceneTest::manager->gotoScene("ward");
        frame(16);
        scene = dynamic_cast<SceneCare*>(scenetest::SceneTest::manager->currentScene());
        ASSERT_NE(dynamic_cast<HostingScene*>(scene), nullptr);
        manager = std::make_shared<HintManager>();
        installedHints = std::make_unique<Tovan2::ScopedService<iHintServices>>(manager.get());
    }

    void TearDown() override
    {
        HostingScene::hosted() = nullptr;
        installedHints.reset();
        manager.reset();
        if (levels.getCurrent())
            levels.releaseCurrent();
        level = nullptr;
        gameLayer = nullptr;
        PlayerDialogsTest::TearDown();
    }

    // A fresh manager in place of the one under test, installed in its place.
    void renewManager()
    {
        installedHints.reset();
        manager = std::make_shared<HintManager>();
        installedHints = std::make_unique<Tovan2::ScopedService<iHintServices>>(manager.get());
    }

    Player& player() { return *dynamic_cast<Player*>(players->getCurrentPlayer().get()); }

    // The hint balloons the current scene keeps, in the order they were made.
    int openHints() const
    {
        int count = 0;
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (dynamic_cast<DialogHint*>(dialog.get()) && !dialog->isObsolete())
                ++count;
        return count;
    }

    // The Lua method of the manager with one argument given as Lua source.
    void callLua(const std::string& method, const std::string& argument)
    {
        manager->getLuaTable().push();
        lua_setglobal(L, "hm");
        run("hm:" + method + "(" + argument + ")");
    }

    LevelContext levels;
    Tovan2::ScopedService<iCurrentLevel> installedLevels{&levels};
    TestSettingsHost settingsHost;
    Tovan2::ScopedService<iSettingsHost> installedSettings{&settingsHost};
    CareLevel* level = nullptr;
    Tovan2::SmartPtr<Layer> gameLayer;
    std::shared_ptr<HintManager> manager;
    std::unique_ptr<Tovan2::ScopedService<iHintServices>> installedHints;
};

} // namespace hinttest
