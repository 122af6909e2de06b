#pragma once
// The game application: the engine's application with the game's decisions added. It registers the
// game's classes after the engine's, runs the game's main scripts after the manifest's "lua"
// command, makes the game's settings, skips manifest entries meant for development builds, and at
// game start makes the scene "splash" the first scene. Exactly one exists per process; the
// program's entry (runCareApp) publishes it.
#include "engine/app/application/Application.h"
#include "engine/app/tasks/FrameReferee.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/ScriptErrorHook.h"
#include "game/shell/GameClasses.h"
#include "game/shell/dialogs/SettingsHost.h"

#include <memory>
#include <optional>
#include <vector>

class AppQueries;
class CareGameSettings;
class DialogCare;
class FirstFrameCall;
class HintManager;
class LevelContext;
class ShellEffects;
class ShiftReferee;
class ShopBuilder;
class QuitConfirmation;
class PlayerProfiles;
class PlayerProgress;
class TrophyHost;
class iCareLevelServices;
class iCareProgress;
class iCurrentLevel;
class iCurrentProfile;
class iHintServices;
class iOwnTexts;
class iLevelServices;
class iPlayerQueries;
class iProgressLevelServices;
class iQuitQuestion;
class iSceneCheats;
class iShellServices;
class iShopBuilder;
class iTrophyServices;
class iWindowQueries;

class CareApp : public Tovan2::Application, public iSettingsHost
{
public:
    static constexpr const char* MANIFEST_PATH = "properties/application.xml";
    static constexpr const char* FIRST_SCENE = "splash";
    // The game's scripts, run in this order after the engine's work for the "lua" command.
    static constexpr const char* MAIN_SCRIPT = "script/Main.lua";
    static constexpr const char* SCENES_SCRIPT = "script/Scenes.lua";
    // What the screens after the splash draw first (the new-player dialog, the loading scene's
    // text), loaded in the background from the first frame on.
    static constexpr const char* LATER_SECTIONS[] = {"fonts", "widgets", "shelltext"};

    CareApp();
    // Tears down what is left before the game's services are withdrawn, then the engine's part.
    ~CareApp() override;

    // The engine's classes, then the game's, then those added by the layers above the shell.
    void registerClasses() override;
    // Classes of a layer above the shell (the minigames), registered after the game's own; the
    // program adds them before it runs the game.
    void addClassEntries(const std::vector<GameClassEntry>& entries);
    // The engine's work, then for the command named exactly "lua" the game's two scripts.
    void executeCommand(const Tovan2::PropertyNode& command) override;
    // Seals the dialogs the game's own scripts described (every entry of "dialogs" then): the game
    // builds its own screens from those, whatever a later script writes there. Makes the hint
    // manager (a task, the hint services and the Lua global "hintManager"), publishes the game's
    // Lua functions, makes the scene "splash" pending when it can be made and has what the
    // screens after the splash draw loaded once the first frame is on screen.
    void onGameStart() override;
    // Takes the game's own managers down before the engine's, the hint manager first; safe to call
    // again.
    void destroyManagers() override;
    // The engine's player manager; its profiles are installed as the current-profile service,
    // through which the progress saves and finds the current profile.
    void createPlayerManager(const Tovan2::PropertyNode& command) override;
    // The game's settings object in place of the engine's.
    void createGameSettings() override;
    // False for an entry flagged "onlydev", else the engine's answer.
    bool isCommandEnabled(const Tovan2::PropertyNode& command) override;

    // A request to quit: the quit question, or the end when a standing question is old enough.
    void showQuitMessage();
    // The answer no to the quit question: the question is forgotten and the dialog hidden.
    virtual void cancelQuit(DialogCare* dialog);
    QuitConfirmation& getQuitConfirmation() const { return *m_quitConfirmation; }

    // The settings object as the game's; null before the "settingsmanager" command.
    CareGameSettings* getCareGameSettings() const;
    // What the settings dialog changes: the game window, the sound manager and the settings.
    Tovan2::GameWindow* getSettingsWindow() const override { return getGameWindow(); }
    Tovan2::SoundManager* getSettingsSoundManager() const override { return getSoundManager(); }
    CareGameSettings* getSettingsStore() const override { return getCareGameSettings(); }

    // From game start to the first teardown; null outside.
    HintManager* getHintManager() const { return m_hintManager.get(); }

    // The holder of the current level; lives as long as the application.
    LevelContext& getLevelContext() const { return *m_levelContext; }

private:
    template <class Service> using Installed = Tovan2::ScopedService<Service>;

    std::unique_ptr<QuitConfirmation> makeQuitConfirmation();
    std::unique_ptr<ShopBuilder> makeShopBuilder();
    void createHintManager();
    void releaseHintManager();
    void releaseProfiles();
    void makeFirstScenePending();
    void sealOwnDialogs();
    // Queues the sections of LATER_SECTIONS, then the quit question's art (so that asking never
    // waits for it), on the loader thread. Not before the first frame, which shows none of them: the
    // splash holds its pictures for seconds before the first dialog opens, and decoding them ahead
    // of the first frame made start-up take half as much memory again.
    void loadLaterSections();
    void scheduleLaterSections();
    void releaseFirstFrameCall();
    void publishQuitFunction();

    std::vector<GameClassEntry> m_addedClassEntries;
    // The game's context objects, which the layers below reach through their service interfaces.
    // Each is followed by its installs: they are withdrawn before it goes, also when making a later
    // member fails.
    std::unique_ptr<LevelContext> m_levelContext;
    Installed<iCurrentLevel> m_levelAsCurrent;
    Installed<iLevelServices> m_levelAsWorld;
    Installed<iCareLevelServices> m_levelAsCare;
    Installed<iProgressLevelServices> m_levelAsProgress;
    // The shift's referee, run by the tick task after the node tree, where minigames find it.
    Installed<ShiftReferee> m_refereeInstalled;
    Installed<Tovan2::iFrameReferee> m_refereeAsFrameReferee;
    Installed<Tovan2::iScriptErrorHook> m_refereeAsScriptErrorHook;
    std::unique_ptr<ShellEffects> m_shellEffects;
    Installed<iShellServices> m_shellEffectsInstalled;
    std::unique_ptr<QuitConfirmation> m_quitConfirmation;
    Installed<iQuitQuestion> m_quitInstalled;
    // Answers what the level and the care ask of the current player's profile.
    std::unique_ptr<PlayerProgress> m_playerProgress;
    Installed<iPlayerQueries> m_progressAsQueries;
    Installed<iCareProgress> m_progressAsCare;
    // Answers what the trophies ask of the game: the popups' parent, the stations, the sparkles.
    std::unique_ptr<TrophyHost> m_trophyHost;
    Installed<iTrophyServices> m_trophyHostInstalled;
    Installed<iSettingsHost> m_settingsHostInstalled;
    // Builds the shop the ward gives way to between shifts.
    std::unique_ptr<ShopBuilder> m_shopBuilder;
    Installed<iShopBuilder> m_shopBuilderInstalled;
    // Answers what the ward, the scenes, the dialogs and the minigames ask of the window, the cheats
    // and the game's own texts.
    std::unique_ptr<AppQueries> m_appQueries;
    Installed<iWindowQueries> m_windowInstalled;
    Installed<iSceneCheats> m_cheatsInstalled;
    Installed<iOwnTexts> m_ownTextsInstalled;
    // The player manager's profiles, from its creation to the managers' teardown.
    std::unique_ptr<PlayerProfiles> m_profiles;
    std::optional<Installed<iCurrentProfile>> m_profilesInstalled;
    // The tutorial hints and arrows: a task of the application from game start to teardown.
    std::shared_ptr<HintManager> m_hintManager;
    std::optional<Installed<iHintServices>> m_hintsInstalled;
    // A task of the application from game start until it has made its call or the teardown.
    std::unique_ptr<FirstFrameCall> m_afterFirstFrame;
};
