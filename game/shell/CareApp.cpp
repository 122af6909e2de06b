/*
 * Ties the game's objects to the life cycle of the engine's application. What the constructor
 * builds is installed as a service at once and stays so until destruction, while the hint manager,
 * the profiles and the first-frame task come and go with the engine managers they use. Class
 * registration, commands and game start let the engine act first and then add the game's part;
 * teardown runs the other way round. The task manager and the services get raw pointers, so each
 * release step unhooks an object before freeing it.
 */
#include "game/shell/CareApp.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/system/Log.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/LevelContext.h"
#include "game/progress/PlayerProfiles.h"
#include "game/progress/PlayerProgress.h"
#include "game/shell/AppQueries.h"
#include "game/shell/CareGameSettings.h"
#include "game/shell/FirstFrameCall.h"
#include "game/shell/GameClasses.h"
#include "game/shell/QuitConfirmation.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/shell/effects/ShellEffects.h"
#include "game/shell/hints/HintManager.h"
#include "game/shell/progress/TrophyHost.h"
#include "game/shell/shop/ShopBuilder.h"

#include <memory>

namespace
{
constexpr const char* LUA_COMMAND = "lua";
constexpr const char* ONLY_DEV_KEY = "onlydev";
// Set when the hint manager is made and cleared when it is released; both go through this one
// name.
constexpr const char* HINT_MANAGER_GLOBAL = "hintManager";
constexpr const char* QUIT_FUNCTION = "showQuitMessage";
} // namespace

// The initialisers follow the members' declaration order: each object is built before the installs
// that take its pointer. The callbacks made here capture this and look up managers only when they
// run, so it does not matter that no window or scene exists yet.
CareApp::CareApp()
    : Application(MANIFEST_PATH), m_levelContext(std::make_unique<LevelContext>()),
      m_levelAsCurrent(m_levelContext.get()), m_levelAsWorld(m_levelContext.get()),
      m_levelAsCare(m_levelContext.get()), m_levelAsProgress(m_levelContext.get()),
      m_refereeInstalled(&m_levelContext->referee()), m_refereeAsFrameReferee(&m_levelContext->referee()),
      m_refereeAsScriptErrorHook(&m_levelContext->referee()),
      m_shellEffects(std::make_unique<ShellEffects>()), m_shellEffectsInstalled(m_shellEffects.get()),
      m_quitConfirmation(makeQuitConfirmation()), m_quitInstalled(m_quitConfirmation.get()),
      m_playerProgress(std::make_unique<PlayerProgress>()), m_progressAsQueries(m_playerProgress.get()),
      m_progressAsCare(m_playerProgress.get()), m_trophyHost(std::make_unique<TrophyHost>(*this)),
      m_trophyHostInstalled(m_trophyHost.get()), m_settingsHostInstalled(this),
      m_shopBuilder(makeShopBuilder()), m_shopBuilderInstalled(m_shopBuilder.get()),
      m_appQueries(std::make_unique<AppQueries>(*this)), m_windowInstalled(m_appQueries.get()),
      m_cheatsInstalled(m_appQueries.get()), m_ownTextsInstalled(m_appQueries.get())
{
}

// The call is needed here because the base destructor can no longer reach this class's override,
// and by then the members it releases would be gone. The services installed by the constructor are
// withdrawn after this body, as the members are destroyed.
CareApp::~CareApp()
{
    CareApp::destroyManagers();
}

std::unique_ptr<QuitConfirmation> CareApp::makeQuitConfirmation()
{
    auto confirmation = std::make_unique<QuitConfirmation>(
        [this]() { setRunning(false); },
        [this]() -> Tovan2::Scene*
        { return getSceneManager() ? getSceneManager()->currentScene() : nullptr; });
    // The answer no goes through the virtual cancelQuit rather than straight to the confirmation,
    // so a derived application can change what it does.
    confirmation->setNoAction([this](DialogCare* dialog) { cancelQuit(dialog); });
    return confirmation;
}

std::unique_ptr<ShopBuilder> CareApp::makeShopBuilder()
{
    // The shop reads the pointer each frame, as the window has it.
    return std::make_unique<ShopBuilder>(
        [this](Tovan2::Point_t<float>& at)
        {
            Tovan2::GameWindow* window = getGameWindow();
            if (!window)
                return false;
            const Tovan2::Point_t<int> mouse = window->getMousePosition();
            at = Tovan2::Point_t<float>(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
            return true;
        });
}

// Entries passed to addClassEntries after this has run are only stored; they reach the factory
// with the next call.
void CareApp::registerClasses()
{
    Application::registerClasses();
    if (Tovan2::ObjectFactory* factory = getObjectFactory())
    {
        registerGameClasses(*factory);
        registerGameClasses(*factory, m_addedClassEntries);
    }
}

void CareApp::addClassEntries(const std::vector<GameClassEntry>& entries)
{
    m_addedClassEntries.insert(m_addedClassEntries.end(), entries.begin(), entries.end());
}

// The Lua state is asked for only after the engine's work, so a state made by that work is the one
// used. The name must match exactly: "lua" runs both scripts, "Lua" neither.
void CareApp::executeCommand(const Tovan2::PropertyNode& command)
{
    Application::executeCommand(command);
    // A command without a name is not "lua"; the engine has already reported it.
    Tovan2::PropertyValuePtr name = command.getValue("name");
    if (!name || name->getText() != LUA_COMMAND)
        return;
    if (Tovan2::LuaState* lua = getLuaState())
    {
        lua->doFile(MAIN_SCRIPT, 1);
        lua->doFile(SCENES_SCRIPT, 1);
    }
}

// The dialogs are sealed before anything else is added. The first scene comes last, so that the
// hint manager's global and the quit function are already in Lua when the scene is created.
void CareApp::onGameStart()
{
    Application::onGameStart();
    sealOwnDialogs();
    createHintManager();
    publishQuitFunction();
    scheduleLaterSections();
    makeFirstScenePending();
}

void CareApp::sealOwnDialogs()
{
    // Only the game's own scripts have run so far: a shift's script runs once a shift is played.
    Tovan2::SceneManager* scenes = getSceneManager();
    Tovan2::LuaState* lua = getLuaState();
    if (scenes && lua)
        scenes->sealedDialogs().seal(lua->getGlobal("dialogs"));
}

// Releasing first keeps a second game start from leaving the old manager in the task list or in
// the service.
void CareApp::createHintManager()
{
    releaseHintManager();
    m_hintManager = std::make_shared<HintManager>();
    if (Tovan2::TaskManagerTimed* tasks = getTaskManager())
        tasks->addTask(m_hintManager.get());
    m_hintsInstalled.emplace(m_hintManager.get());
    if (Tovan2::LuaState* lua = getLuaState())
        lua->getGlobals()[HINT_MANAGER_GLOBAL] = m_hintManager->getLuaTable();
}

// The task entry and the service hold bare pointers, so both go before the object does. With no
// manager there is nothing to do, which lets creation and repeated teardown call this freely.
void CareApp::releaseHintManager()
{
    if (!m_hintManager)
        return;
    if (Tovan2::TaskManagerTimed* tasks = getTaskManager())
        tasks->removeTask(m_hintManager.get());
    m_hintsInstalled.reset();
    // Scripts that kept the global find nil rather than a dead object.
    if (Tovan2::LuaState* lua = getLuaState())
        lua->getGlobals()[HINT_MANAGER_GLOBAL].setNil();
    m_hintManager.reset();
}

// Scripts reach the quit question through the engine's Lua table; without a Lua state or that
// table the function is simply not published.
void CareApp::publishQuitFunction()
{
    Tovan2::LuaState* lua = getLuaState();
    if (!lua)
        return;
    Tovan2::LuaVar engineTable = lua->getEngineTable();
    if (engineTable.isTable())
        Tovan2::bindFunction(engineTable, QUIT_FUNCTION, [this]() { showQuitMessage(); });
}

void CareApp::loadLaterSections()
{
    Tovan2::ResourceManager* resources = getResourceManager();
    if (!resources)
        return;
    for (const char* section : LATER_SECTIONS)
        resources->loadSection(section, false);
    resources->loadSection(QuitConfirmation::SECTION, false);
}

// A call still waiting from an earlier start is dropped first, so the task manager never keeps a
// pointer to a task that the assignment below would free.
void CareApp::scheduleLaterSections()
{
    releaseFirstFrameCall();
    Tovan2::TaskManagerTimed* tasks = getTaskManager();
    if (!tasks)
    {
        // No frames to wait for.
        loadLaterSections();
        return;
    }
    m_afterFirstFrame = std::make_unique<FirstFrameCall>([this]() { loadLaterSections(); });
    tasks->addTask(m_afterFirstFrame.get());
}

// The task must leave the task manager before the pointer is reset, since the manager was given
// only a raw pointer.
void CareApp::releaseFirstFrameCall()
{
    if (!m_afterFirstFrame)
        return;
    if (Tovan2::TaskManagerTimed* tasks = getTaskManager())
        tasks->removeTask(m_afterFirstFrame.get());
    m_afterFirstFrame.reset();
}

void CareApp::showQuitMessage()
{
    m_quitConfirmation->request();
}

void CareApp::cancelQuit(DialogCare* dialog)
{
    m_quitConfirmation->cancel(dialog);
}

// Needs the scripts to have run, as the scene may be described in the Lua table "scenes". When it
// cannot be made, the pending scene is left alone.
void CareApp::makeFirstScenePending()
{
    Tovan2::SceneManager* scenes = getSceneManager();
    if (!scenes)
        return;
    Tovan2::Scene* first = scenes->createScene(FIRST_SCENE, "");
    if (!first)
    {
        // The scene the manifest activated stays the next one, so the game still shows a scene: a
        // data folder of its own may start so (no fault of the data).
        Tovan2::logPrintf("No scene \"%s\" in the definitions or the Lua table \"scenes\": the game "
                          "starts on the scene the manifest activated\n",
                          FIRST_SCENE);
        return;
    }
    scenes->setNextScene(first);
}

// Runs both as the engine's teardown step and again from the destructor; each release below
// accepts that its object is already gone.
void CareApp::destroyManagers()
{
    // The game's own managers leave here, before the engine's that they use: the current level
    // holds Lua tables and nodes of the scene.
    releaseHintManager();
    releaseFirstFrameCall();
    // Only the current level is released. The context itself stays, because the services installed
    // from it still point to it until the application is destroyed.
    if (m_levelContext)
        m_levelContext->releaseCurrent();
    releaseProfiles();
    Application::destroyManagers();
}

void CareApp::createPlayerManager(const Tovan2::PropertyNode& command)
{
    // The profiles of a manager about to be replaced go first: they refer to it.
    releaseProfiles();
    Application::createPlayerManager(command);
    // Asked for again after the engine's step, since the profiles keep a reference to the new
    // manager; if none was made, no profile service is installed.
    if (Tovan2::PlayerManager* players = getPlayerManager())
    {
        m_profiles = std::make_unique<PlayerProfiles>(*players);
        m_profilesInstalled.emplace(m_profiles.get());
    }
}

// The service is withdrawn before the profiles are freed, so nobody can look up a current-profile
// service whose object is gone.
void CareApp::releaseProfiles()
{
    m_profilesInstalled.reset();
    m_profiles.reset();
}

// The engine's version is not called: the base takes ownership of this object instead, and
// getCareGameSettings finds it there again.
void CareApp::createGameSettings()
{
    setGameSettings(std::make_unique<CareGameSettings>(getLuaState(), getGameId()));
}

// The flag can only switch an entry off. With "onlydev" set to "true" the answer is false at once;
// with "false" the check falls through and the engine may still refuse the entry, just as it may
// when the key is absent.
bool CareApp::isCommandEnabled(const Tovan2::PropertyNode& command)
{
    if (command.hasProperty(ONLY_DEV_KEY))
    {
        // As with the engine's "onlyeditor": only a value can say "false" (or be empty); any other
        // entry under the key marks the entry as the developers'.
        Tovan2::PropertyValuePtr onlyDev = command.getValue(ONLY_DEV_KEY);
        if (!onlyDev || Tovan2::propertyIsTrue(*onlyDev))
            return false;
    }
    return Application::isCommandEnabled(command);
}

// The cast gives null both when no settings exist yet and when the base holds settings of another
// class, so callers must check the result.
CareGameSettings* CareApp::getCareGameSettings() const
{
    return dynamic_cast<CareGameSettings*>(getGameSettings());
}
