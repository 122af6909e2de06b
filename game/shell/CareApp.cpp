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
#include "game/progress/PlayerProgress.h"
#include "game/shell/CareGameSettings.h"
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
constexpr const char* HINT_MANAGER_GLOBAL = "hintManager";
constexpr const char* QUIT_FUNCTION = "showQuitMessage";
} // namespace

CareApp::CareApp() : Application(MANIFEST_PATH)
{
    m_quitConfirmation = std::make_unique<QuitConfirmation>(
        [this]() { setRunning(false); },
        [this]() -> Tovan2::Scene*
        { return getSceneManager() ? getSceneManager()->currentScene() : nullptr; });
    m_quitConfirmation->setNoAction([this](DialogCare* dialog) { cancelQuit(dialog); });
    installGameServices();
}

CareApp::~CareApp()
{
    CareApp::destroyManagers();
    withdrawGameServices();
}

void CareApp::installGameServices()
{
    m_levelContext = std::make_unique<LevelContext>();
    Tovan2::installService<LevelContext>(m_levelContext.get());
    Tovan2::installService<iLevelServices>(m_levelContext.get());
    Tovan2::installService<iCareLevelServices>(m_levelContext.get());
    m_shellEffects = std::make_unique<ShellEffects>();
    Tovan2::installService<iShellServices>(m_shellEffects.get());
    Tovan2::installService<QuitConfirmation>(m_quitConfirmation.get());
    Tovan2::installService<iProgressLevelServices>(m_levelContext.get());
    m_playerProgress = std::make_unique<PlayerProgress>();
    Tovan2::installService<iPlayerQueries>(m_playerProgress.get());
    Tovan2::installService<iCareProgress>(m_playerProgress.get());
    m_trophyHost = std::make_unique<TrophyHost>(*this);
    Tovan2::installService<iTrophyServices>(m_trophyHost.get());
    Tovan2::installService<iSettingsHost>(this);
    // The shop reads the pointer each frame, as the window has it.
    m_shopBuilder = std::make_unique<ShopBuilder>(
        [this](Tovan2::Point_t<float>& at)
        {
            Tovan2::GameWindow* window = getGameWindow();
            if (!window)
                return false;
            const Tovan2::Point_t<int> mouse = window->getMousePosition();
            at = Tovan2::Point_t<float>(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
            return true;
        });
    Tovan2::installService<iShopBuilder>(m_shopBuilder.get());
}

void CareApp::withdrawGameServices()
{
    Tovan2::installService<iShopBuilder>(nullptr);
    m_shopBuilder.reset();
    Tovan2::installService<iSettingsHost>(nullptr);
    Tovan2::installService<iTrophyServices>(nullptr);
    m_trophyHost.reset();
    Tovan2::installService<iCareLevelServices>(nullptr);
    Tovan2::installService<iShellServices>(nullptr);
    m_shellEffects.reset();
    Tovan2::installService<QuitConfirmation>(nullptr);
    Tovan2::installService<iCareProgress>(nullptr);
    Tovan2::installService<iPlayerQueries>(nullptr);
    m_playerProgress.reset();
    Tovan2::installService<iProgressLevelServices>(nullptr);
    Tovan2::installService<iLevelServices>(nullptr);
    Tovan2::installService<LevelContext>(nullptr);
    m_levelContext.reset();
}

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

void CareApp::onGameStart()
{
    Application::onGameStart();
    createHintManager();
    publishQuitFunction();
    preloadQuitQuestion();
    makeFirstScenePending();
}

void CareApp::createHintManager()
{
    releaseHintManager();
    m_hintManager = std::make_shared<HintManager>();
    if (Tovan2::TaskManagerTimed* tasks = getTaskManager())
        tasks->addTask(m_hintManager.get());
    Tovan2::installService<iHintServices>(m_hintManager.get());
    if (Tovan2::LuaState* lua = getLuaState())
        lua->getGlobals()[HINT_MANAGER_GLOBAL] = m_hintManager->getLuaTable();
}

void CareApp::releaseHintManager()
{
    if (!m_hintManager)
        return;
    if (Tovan2::TaskManagerTimed* tasks = getTaskManager())
        tasks->removeTask(m_hintManager.get());
    Tovan2::installService<iHintServices>(nullptr);
    // Scripts that kept the global find nil rather than a dead object.
    if (Tovan2::LuaState* lua = getLuaState())
        lua->getGlobals()[HINT_MANAGER_GLOBAL].setNil();
    m_hintManager.reset();
}

void CareApp::publishQuitFunction()
{
    Tovan2::LuaState* lua = getLuaState();
    if (!lua)
        return;
    Tovan2::LuaVar engineTable = lua->getEngineTable();
    if (engineTable.isTable())
        Tovan2::bindFunction(engineTable, QUIT_FUNCTION, [this]() { showQuitMessage(); });
}

void CareApp::preloadQuitQuestion()
{
    if (Tovan2::ResourceManager* resources = getResourceManager())
        resources->loadSection(QuitConfirmation::SECTION, false);
}

void CareApp::showQuitMessage()
{
    m_quitConfirmation->request();
}

void CareApp::cancelQuit(DialogCare* dialog)
{
    m_quitConfirmation->cancel(dialog);
}

void CareApp::makeFirstScenePending()
{
    Tovan2::SceneManager* scenes = getSceneManager();
    if (!scenes)
        return;
    Tovan2::Scene* first = scenes->createScene(FIRST_SCENE, "");
    if (!first)
    {
        // The scene the manifest activated stays the next one, so the game still shows a scene.
        Tovan2::logPrintf("No scene \"%s\" in the definitions or the Lua table \"scenes\": the game "
                          "starts on the scene the manifest activated\n",
                          FIRST_SCENE);
        return;
    }
    scenes->setNextScene(first);
}

void CareApp::destroyManagers()
{
    // The game's own managers leave here, before the engine's that they use: the current level
    // holds Lua tables and nodes of the scene.
    releaseHintManager();
    if (m_levelContext)
        m_levelContext->releaseCurrent();
    Tovan2::installService<Tovan2::PlayerManager>(nullptr);
    Application::destroyManagers();
}

void CareApp::createPlayerManager(const Tovan2::PropertyNode& command)
{
    Application::createPlayerManager(command);
    Tovan2::installService<Tovan2::PlayerManager>(getPlayerManager());
}

void CareApp::createGameSettings()
{
    setGameSettings(std::make_unique<CareGameSettings>(getLuaState(), getGameId()));
}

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

CareGameSettings* CareApp::getCareGameSettings() const
{
    return dynamic_cast<CareGameSettings*>(getGameSettings());
}
