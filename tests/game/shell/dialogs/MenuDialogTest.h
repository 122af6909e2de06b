#pragma once
// Fixture of the menu dialogs' tests: the game dialogs' fixture with switches, sliders and the four
// menu dialogs registered, an 800 × 600 view, a player manager holding the profiles a test adds,
// and the settings host over a real sound manager, a settings object that counts its saves and a
// window stand-in. The descriptions are those the game's data gives these dialogs, small.
#include "engine/app/players/PlayerManager.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/context/Services.h"
#include "engine/widgets/sliders/Slider.h"
#include "engine/widgets/switches/Switch.h"
#include "game/progress/ProgressClasses.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/CareGameSettings.h"
#include "game/shell/dialogs/DialogCredits.h"
#include "game/shell/dialogs/DialogHelp.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/dialogs/DialogSettings.h"
#include "game/shell/dialogs/SettingsHost.h"
#include "tests/game/shell/dialogs/ShellDialogTest.h"
#include "tests/support/game/InstalledProfiles.h"

#include <memory>
#include <string>

namespace shelltest
{

// A window of the game's size on a screen; full screen is granted unless told otherwise.
class TestWindow : public Tovan2::GameWindow
{
public:
    TestWindow(int width, int height, int screenWidth, int screenHeight)
    {
        m_width = width;
        m_height = height;
        m_screenWidth = screenWidth;
        m_screenHeight = screenHeight;
    }
    void destroyWindow() override {}
    bool create() override { return !isFullscreen() || grantsFullscreen; }

    bool grantsFullscreen = true;
};

class CountingSettings : public CareGameSettings
{
public:
    using CareGameSettings::CareGameSettings;
    void save() override { ++saves; }

    int saves = 0;
};

class CountingPlayers : public Tovan2::PlayerManager
{
public:
    CountingPlayers() : PlayerManager("test") {}
    void savePlayerList() override {}
};

class TestSettingsHost : public iSettingsHost
{
public:
    TestSettingsHost() : m_installed(this) {}
    Tovan2::GameWindow* getSettingsWindow() const override { return window; }
    Tovan2::SoundManager* getSettingsSoundManager() const override { return sounds; }
    CareGameSettings* getSettingsStore() const override { return settings; }

    Tovan2::GameWindow* window = nullptr;
    Tovan2::SoundManager* sounds = nullptr;
    CareGameSettings* settings = nullptr;

private:
    Tovan2::ScopedService<iSettingsHost> m_installed;
};

class MenuDialogTest : public ShellDialogTest
{
protected:
    static constexpr int VIEW_WIDTH = 800;
    static constexpr int VIEW_HEIGHT = 600;

    void SetUp() override
    {
        ShellDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        factory->addFactory("Switch", Tovan2::Switch::createFactory());
        factory->addFactory("Slider", Tovan2::Slider::createFactory());
        factory->addFactory(DialogMenu::LUA_CLASS, DialogMenu::createFactory());
        factory->addFactory(DialogSettings::LUA_CLASS, DialogSettings::createFactory());
        factory->addFactory(DialogHelp::LUA_CLASS, DialogHelp::createFactory());
        factory->addFactory(DialogCredits::LUA_CLASS, DialogCredits::createFactory());
        registerProgressClasses(*factory);
        context->viewWidth = VIEW_WIDTH;
        context->viewHeight = VIEW_HEIGHT;
        run("trophyDesc = { class = 'CareTrophyManager', trophies = {} }\n"
            "for n = 1, 30 do trophyDesc.trophies[n] = { 'TROPHY' .. n, {} } end");
        players = std::make_unique<CountingPlayers>();
        installedPlayers = std::make_unique<gametest::InstalledProfiles>(players.get());
        settings = std::make_unique<CountingSettings>(host.get());
        window = std::make_unique<TestWindow>(VIEW_WIDTH, VIEW_HEIGHT, 1280, 1024);
        settingsHost = std::make_unique<TestSettingsHost>();
        settingsHost->window = window.get();
        settingsHost->sounds = &sounds->startManager();
        settingsHost->settings = settings.get();
        describeYesNo();
        setFadeTime("0");
    }

    void TearDown() override
    {
        settingsHost.reset();
        window.reset();
        settings.reset();
        installedPlayers.reset();
        players.reset();
        ShellDialogTest::TearDown();
    }

    // A profile made current, past the first shift when it has won shifts before.
    std::shared_ptr<CarePlayer> addPlayer(const std::string& name, int wonShifts = 0)
    {
        auto profile = std::make_shared<CarePlayer>(Tovan2::UTF8String(name));
        for (int won = 0; won < wonShifts; ++won)
            profile->unlockNext(profile->getUnlockedRoom(), profile->getUnlockedShift());
        players->addPlayer(profile);
        players->selectPlayer(name);
        return profile;
    }

    // The named dialog made by the scene, added to it and shown, as the game opens it.
    template <class T> T* open(const std::string& name)
    {
        auto* dialog = dynamic_cast<T*>(scene->getDialog(name));
        if (!dialog)
            return nullptr;
        scene->addChild(dialog);
        dialog->show();
        frame(16);
        return dialog;
    }

    // The number of open dialogs of that name that are not on their way out.
    int openDialogs(const std::string& name) const
    {
        int count = 0;
        for (const auto& dialog : scene->getDialogs())
            count += dialog->getName() == name && !dialog->isObsolete() ? 1 : 0;
        return count;
    }

    static Tovan2::Button* button(Tovan2::GameNode* dialog, const std::string& name)
    {
        return dynamic_cast<Tovan2::Button*>(dialog->findChild(name, true));
    }

    std::unique_ptr<CountingPlayers> players;
    std::unique_ptr<gametest::InstalledProfiles> installedPlayers;
    std::unique_ptr<CountingSettings> settings;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<TestSettingsHost> settingsHost;
};

} // namespace shelltest
