#pragma once
// The one object that owns the engine: every manager, the start-up sequence that builds them from
// the application manifest, the main loop, the final save and the teardown. Exactly one exists per
// process; the program's entry creates it, publishes it with setApplication, calls run and deletes
// it when run returns.
//
// The application owns every manager and may hold none: a manager is empty until the manifest
// command or start-up step that creates it, and empty again after the teardown. Storing a manager
// deletes the one held before.
//
// Publishing the application (setApplication) also installs its services (ApplicationServices), through
// which the lower layers reach its Lua state, object factory, animation tree, window and string table.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/AbstractProperty.h"
#include "engine/scene/input/CursorRequest.h"
#include "platform/os/InstanceLock.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Tovan2
{

class AnimTree;
class ApplicationServices;
class BasicProperties;
class BetaMetrics;
class CheatManager;
class DataManager;
class FileArchive;
class GameSettings;
class GameTree;
class GameRenderWindow;
class GameWindow;
class iRenderWindow;
class HighScoreManager;
class ImageManager;
class InputHandler;
class iPlayRecorder;
class iTask;
class LuaState;
class MessageSender;
class ObjectFactory;
class ParticleManager;
class PlayerManager;
class PropertyNode;
class Random;
class Renderer;
class ResourceManager;
class ResourceManagerBase;
class SceneManager;
class SoundManager;
class SoundResourceKit;
class TaskManagerTimed;
class TaskPurge;
class TaskRender;
class TaskTickUpdate;
class Tooltip;

class Application
{
public:
    static constexpr const char* UNTITLED_GAME_ID = "<untitled>";
    // The window's application-starting (busy arrow) cursor.
    static constexpr int32_t STARTUP_CURSOR_ID = 5;
    // How long the shutdown waits for the resource loader before it is killed.
    static constexpr int64_t LOADER_STOP_TIMEOUT_MS = 100;
    // The main loop's sleep while the window is minimised or the session inactive.
    static constexpr uint32_t IDLE_SLEEP_MS = 40;

    // Creates the message bus and seeds the runtime library's random generator from the clock.
    explicit Application(const std::string& manifestPath);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    // Saves and tears down whatever is left (nothing after a full run).
    virtual ~Application();

    // The start-up sequence, the main loop, the save and the teardown. Clearing the running flag
    // during start-up skips the remaining steps, the main loop and the save, never the teardown.
    virtual void run();
    // Registers the engine's class factories; a game adds its own after calling this.
    virtual void registerClasses();
    // The resource kinds and sections; "Image" only while there is a renderer, which its
    // resources draw with.
    virtual void registerResourceClasses();
    // Finds the data folder holding the manifest and makes it the current folder. False, with a
    // debug line and the running flag cleared, when no candidate holds a well-formed manifest.
    virtual bool loadManifest();
    // Reads the manifest again and runs its enabled commands in order, stopping when one clears the
    // running flag. False when the manifest or its command list cannot be read.
    virtual bool executeManifest();
    // The command interpreter. A command without "name" is reported and skipped; unknown names are
    // ignored without a message.
    virtual void executeCommand(const PropertyNode& command);
    // Creates the frame tasks, adds the tasks to the task manager and the listeners to the message
    // bus, in the fixed order that decides each frame's order.
    virtual void connectManagers();
    // The game's tooltip, from the blueprint "tooltip" when the definitions hold one; called at the
    // end of connectManagers, so that it runs after the frame tasks and its label lies above the
    // scenes.
    virtual void createTooltip();
    // Runs "engine/core.lua", "engine/sprites.lua" and "engine/modifiers.lua", remembering them.
    virtual void runEngineScripts();
    // Called once before the main loop.
    virtual void onGameStart();
    // Pumps the window's messages and runs frames until the running flag clears.
    virtual void mainLoop();
    // Called by the manifest command "createscenes".
    virtual void createScenes();
    // Saves high scores, players and settings; the settings record a clean shutdown.
    virtual void saveAll();
    // Deletes every manager in a fixed order; absent ones are skipped. Safe to call again.
    virtual void destroyManagers();
    virtual void createDataManager();
    // Creates the string table and registers it with the object factory as the creator of the
    // value type keywords ("Integer" ... "Vector"); the "basicproperties" command.
    void createBasicProperties();
    // Called by the manifest command "classproperties" with its "files" vector; ignored here.
    virtual void loadClassProperties(const PropertyVectorPtr& files);
    // Name from "online_name", version from "version", each falling back to the string table.
    virtual void createHighScoreManager(const PropertyNode& command);
    // Version from "version", falling back to the string table.
    virtual void createPlayerManager(const PropertyNode& command);
    // Creates the Lua state (once) and the object factory, then registers the classes.
    virtual void createObjectFactory();
    virtual void createResourceManager();
    // Creates the Lua state once, publishes the application's first Lua functions and runs
    // "engine/core.lua" without remembering it.
    virtual void createLuaState();
    virtual void createGameSettings();
    // True when another copy of the game (same game id) is running; otherwise this copy holds the
    // instance lock until it is destroyed.
    virtual bool checkInstance();
    // False when the command has an "onlyeditor" that is neither empty nor exactly "false".
    virtual bool isCommandEnabled(const PropertyNode& command);
    // The window and input commands "gamewindow", "inputhandler" and "cheatmanager"; false for
    // any other name.
    bool executeWindowCommand(const std::string& name, const PropertyNode& command);

    // What the lower layers reach of the application (the engine and scene contexts, the sound and
    // video services); installed while this is the published application.
    ApplicationServices& getServices() { return *m_services; }

    LuaState* getLuaState() const { return m_luaState.get(); }
    ObjectFactory* getObjectFactory() const { return m_objectFactory.get(); }
    const std::shared_ptr<AnimTree>& getAnimTree() const { return m_animTree; }
    // The game's own animations (AnimTree.h): made with the scripts' tree, never published to them.
    const std::shared_ptr<AnimTree>& getOwnAnimTree() const { return m_ownAnimTree; }
    const std::shared_ptr<Random>& getRandom() const { return m_random; }
    // The sound kit behind the sound resources and the sound manager, made on first use.
    SoundResourceKit& getSoundKit();
    // The "soundmanager" command: a new sound manager over the sound kit, with the volumes of the
    // settings.
    virtual void createSoundManager();

    // The Lua global of that name; nil (after an assertion) when there is no Lua state.
    LuaVar getLuaGlobal(const std::string& name);

    // Clearing the flag ends the start-up after the current step, or the main loop after the
    // current pass.
    void setRunning(bool running) { m_running = running; }
    bool isRunning() const { return m_running; }
    // Whether the start-up failed (no manifest, no renderer): the program then ends unsuccessfully.
    void setStartFailed() { m_startFailed = true; }
    bool hasStartFailed() const { return m_startFailed; }

    SceneManager* getSceneManager() const { return m_sceneManager.get(); }
    DataManager* getDataManager() const { return m_dataManager.get(); }
    HighScoreManager* getHighScoreManager() const { return m_highScoreManager.get(); }
    PlayerManager* getPlayerManager() const { return m_playerManager.get(); }
    ResourceManager* getResourceManager() const { return m_resourceManager.get(); }
    // The game window as the renderer sees it, made once per window; null without a window.
    iRenderWindow* makeRenderWindow();
    ImageManager* getImageManager() const { return m_imageManager.get(); }
    TaskManagerTimed* getTaskManager() const { return m_taskManager.get(); }
    GameWindow* getGameWindow() const { return m_gameWindow.get(); }
    MessageSender* getMessageSender() const { return m_messageSender.get(); }
    InputHandler* getInputHandler() const { return m_inputHandler.get(); }
    SoundManager* getSoundManager() const { return m_soundManager.get(); }
    GameSettings* getGameSettings() const { return m_settings.get(); }
    Renderer* getRenderer() const { return m_renderer.get(); }
    CheatManager* getCheatManager() const { return m_cheatManager.get(); }
    ParticleManager* getParticleManager() const { return m_particleManager.get(); }
    FileArchive* getFileArchive() const { return m_fileArchive.get(); }
    BetaMetrics* getBetaMetrics() const { return m_betaMetrics.get(); }
    TaskRender* getRenderTask() const { return m_renderTask.get(); }
    TaskTickUpdate* getTickTask() const { return m_tickTask.get(); }
    TaskPurge* getPurgeTask() const { return m_purgeTask.get(); }
    const std::shared_ptr<BasicProperties>& getBasicProperties() const { return m_basicProperties; }
    const SmartPtr<GameTree>& getGameTree() const { return m_gameTree; }

    // Each takes ownership and deletes the object held before (a task manager first lets go of a
    // replaced task).
    void setDataManager(std::unique_ptr<DataManager> manager);
    void setHighScoreManager(std::unique_ptr<HighScoreManager> manager);
    void setPlayerManager(std::unique_ptr<PlayerManager> manager);
    void setObjectFactory(std::unique_ptr<ObjectFactory> factory);
    void setResourceManager(std::unique_ptr<ResourceManager> manager);
    void setImageManager(std::unique_ptr<ImageManager> manager);
    void setTaskManager(std::unique_ptr<TaskManagerTimed> manager);
    // Also the window that assertion reports take out of full screen.
    void setGameWindow(std::unique_ptr<GameWindow> window);
    void setInputHandler(std::unique_ptr<InputHandler> handler);
    void setSoundManager(std::unique_ptr<SoundManager> manager);
    void setGameSettings(std::unique_ptr<GameSettings> settings);
    void setRenderer(std::unique_ptr<Renderer> renderer);
    void setCheatManager(std::unique_ptr<CheatManager> manager);
    void setParticleManager(std::unique_ptr<ParticleManager> manager);
    // The old tooltip leaves the task manager and the input handler. The new one joins both (its
    // mouse moves come before the tree's listeners), keeps its label inside the game's view and
    // treats dialogs as covering what lies below them.
    void setTooltip(std::shared_ptr<Tooltip> tooltip);
    Tooltip* getTooltip() const { return m_tooltip.get(); }
    void setSceneManager(std::unique_ptr<SceneManager> manager);
    void setFileArchive(std::unique_ptr<FileArchive> archive);
    void setBetaMetrics(std::unique_ptr<BetaMetrics> metrics);
    void setLuaState(std::unique_ptr<LuaState> luaState);
    void setBasicProperties(const std::shared_ptr<BasicProperties>& strings) { m_basicProperties = strings; }
    void setAnimTree(const std::shared_ptr<AnimTree>& tree) { m_animTree = tree; }
    void setOwnAnimTree(const std::shared_ptr<AnimTree>& tree) { m_ownAnimTree = tree; }
    void setGameTree(const SmartPtr<GameTree>& tree);
    // The generator behind the engine's random numbers; empty lets the engine use its own.
    void setRandom(std::shared_ptr<Random> random) { m_random = std::move(random); }

    const std::string& getDataFolder() const { return m_dataFolder; }
    const std::string& getManifestPath() const { return m_manifestPath; }
    std::string getGameId() const;
    // Also names the game's saved-data folder.
    void setGameId(const std::string& gameId);
    CursorRequest& getStartupCursor() { return m_startupCursor; }
    bool isFullscreen() const { return m_fullscreen; }
    void setFullscreen(bool fullscreen) { m_fullscreen = fullscreen; }
    bool isWideScreenContent() const { return m_wideScreenContent; }
    void setWideScreenContent(bool wide) { m_wideScreenContent = wide; }
    // While set, failed assertions report nothing.
    bool isSuppressAsserts() const { return m_suppressAsserts; }
    void setSuppressAsserts(bool suppress);

    // Reads a required text of a command. When the key is missing (or not a value) the command is
    // reported in the debug output and through the assertion handler, and the result is false:
    // the caller skips the command.
    bool readRequiredText(const PropertyNode& command, const std::string& key, std::string& text);
    // The report of readRequiredText, for keys of other kinds.
    void reportMissingKey(const PropertyNode& command, const std::string& key);

private:
    // Clears the running flag when a termination signal arrived (with a log line); the flag.
    bool stillRunning();
    // Takes a task out of the task manager before the task is deleted.
    void forgetTask(iTask* task);

    // Made first and gone last: every manager may reach the services while it is torn down.
    std::unique_ptr<ApplicationServices> m_services;
    std::unique_ptr<DataManager> m_dataManager;
    std::unique_ptr<HighScoreManager> m_highScoreManager;
    std::unique_ptr<PlayerManager> m_playerManager;
    std::unique_ptr<ObjectFactory> m_objectFactory;
    std::unique_ptr<ResourceManager> m_resourceManager;
    std::unique_ptr<ImageManager> m_imageManager;
    std::unique_ptr<TaskManagerTimed> m_taskManager;
    std::unique_ptr<GameWindow> m_gameWindow;
    // The renderer's view of the game window; detached when the window goes, since the renderer
    // outlives it.
    std::unique_ptr<GameRenderWindow> m_renderWindow;
    std::unique_ptr<MessageSender> m_messageSender;
    std::unique_ptr<InputHandler> m_inputHandler;
    std::unique_ptr<SoundManager> m_soundManager;
    std::unique_ptr<SoundResourceKit> m_soundKit;
    std::unique_ptr<GameSettings> m_settings;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<CheatManager> m_cheatManager;
    std::unique_ptr<ParticleManager> m_particleManager;
    std::shared_ptr<Tooltip> m_tooltip;
    std::unique_ptr<SceneManager> m_sceneManager;
    std::unique_ptr<FileArchive> m_fileArchive;
    std::unique_ptr<BetaMetrics> m_betaMetrics;
    // The game records its play through the installed recorder while the application holds it.
    std::optional<ScopedService<iPlayRecorder>> m_recorderInstalled;
    std::unique_ptr<TaskRender> m_renderTask;
    std::unique_ptr<TaskTickUpdate> m_tickTask;
    std::unique_ptr<TaskPurge> m_purgeTask;
    std::unique_ptr<LuaState> m_luaState;
    std::shared_ptr<BasicProperties> m_basicProperties;
    std::shared_ptr<AnimTree> m_animTree;
    std::shared_ptr<AnimTree> m_ownAnimTree;
    SmartPtr<GameTree> m_gameTree;
    std::shared_ptr<Random> m_random;
    std::string m_dataFolder;
    std::string m_manifestPath;
    // Read by the loader thread through the engine context.
    mutable std::mutex m_gameIdMutex;
    std::string m_gameId = UNTITLED_GAME_ID;
    CursorRequest m_startupCursor;
    platform::os::InstanceLock m_instanceLock;
    bool m_fullscreen = true;
    bool m_wideScreenContent = false;
    bool m_running = true;
    bool m_startFailed = false;
    bool m_suppressAsserts = false;
};

// The process-wide application; null before the program's entry sets it and after it is cleared or
// the application is destroyed. Setting it also installs (or withdraws) the engine context.
Application* getApplication();
void setApplication(Application* application);

} // namespace Tovan2
