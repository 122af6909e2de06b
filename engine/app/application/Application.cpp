#include "engine/app/application/Application.h"

#include "engine/app/application/ApplicationSupport.h"
#include "engine/app/cheats/CheatManager.h"
#include "engine/app/data/DataManager.h"
#include "engine/app/highscores/HighScoreManager.h"
#include "engine/app/input/InputHandler.h"
#include "engine/app/metrics/BetaMetrics.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/render/images/ImageManager.h"
#include "engine/app/services/ParticleManager.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/app/services/SoundManager.h"
#include "engine/app/settings/GameSettings.h"
#include "engine/app/tasks/TaskManagerTimed.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapperBase.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Assert.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/message/MessageSender.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/tree/GameTree.h"
#include "platform/os/Os.h"

#include <cstdlib>

namespace Tovan2
{

namespace
{

Application* g_application = nullptr;

} // namespace

Application* getApplication()
{
    return g_application;
}

void setApplication(Application* application)
{
    g_application = application;
    setNodeContext(application);
}

Application::Application(const std::string& manifestPath)
    : m_messageSender(new MessageSender()), m_manifestPath(manifestPath),
      m_startupCursor(false, STARTUP_CURSOR_ID, this)
{
    std::srand(static_cast<unsigned>(platform::os::timeMs()));
}

Application::~Application()
{
    Application::saveAll();
    Application::destroyManagers();
    if (m_startupCursor.isActive())
    {
        m_startupCursor.release();
        m_startupCursor.setActive(false);
    }
    if (m_suppressAsserts)
        setAssertionsSuppressed(false);
    // A forgotten clear must not leave every other part a dangling application.
    if (g_application == this)
        setApplication(nullptr);
}

void Application::forgetTask(iTask* task)
{
    if (task && m_taskManager)
        m_taskManager->removeTask(task);
}

void Application::setDataManager(DataManager* manager)
{
    replaceOwned(m_dataManager, manager);
}

void Application::setHighScoreManager(HighScoreManager* manager)
{
    replaceOwned(m_highScoreManager, manager);
}

void Application::setPlayerManager(PlayerManager* manager)
{
    replaceOwned(m_playerManager, manager);
}

void Application::setObjectFactory(ObjectFactory* factory)
{
    replaceOwned(m_objectFactory, factory);
}

void Application::setResourceManager(ResourceManager* manager)
{
    replaceOwned(m_resourceManager, manager);
}

void Application::setImageManager(ImageManager* manager)
{
    if (manager != m_imageManager)
        forgetTask(m_imageManager);
    replaceOwned(m_imageManager, manager);
}

void Application::setTaskManager(TaskManagerTimed* manager)
{
    replaceOwned(m_taskManager, manager);
}

void Application::setGameWindow(GameWindow* window)
{
    if (window == m_gameWindow)
        return;
    // The assertion handler must never hold a deleted window.
    setAssertionWindow(window);
    replaceOwned(m_gameWindow, window);
}

void Application::setInputHandler(InputHandler* handler)
{
    if (handler != m_inputHandler)
        forgetTask(m_inputHandler);
    replaceOwned(m_inputHandler, handler);
}

void Application::setSoundManager(SoundManager* manager)
{
    if (manager != m_soundManager)
        forgetTask(m_soundManager);
    replaceOwned(m_soundManager, manager);
}

void Application::setGameSettings(GameSettings* settings)
{
    replaceOwned(m_settings, settings);
}

void Application::setRenderer(Renderer* renderer)
{
    replaceOwned(m_renderer, renderer);
}

void Application::setCheatManager(CheatManager* manager)
{
    replaceOwned(m_cheatManager, manager);
}

void Application::setParticleManager(ParticleManager* manager)
{
    replaceOwned(m_particleManager, manager);
}

void Application::setSceneManager(SceneManager* manager)
{
    if (manager != m_sceneManager)
        forgetTask(m_sceneManager);
    replaceOwned(m_sceneManager, manager);
}

void Application::setFileArchive(FileArchive* archive)
{
    replaceOwned(m_fileArchive, archive);
}

void Application::setBetaMetrics(BetaMetrics* metrics)
{
    replaceOwned(m_betaMetrics, metrics);
}

void Application::setLuaState(LuaState* luaState)
{
    if (luaState == m_luaState)
        return;
    replaceOwned(m_luaState, luaState);
}

void Application::setGameTree(const SmartPtr<GameTree>& tree)
{
    m_gameTree = tree;
}

void Application::setGameId(const std::string& gameId)
{
    m_gameId = gameId;
    setSavedDataGameId(gameId);
}

void Application::setSuppressAsserts(bool suppress)
{
    m_suppressAsserts = suppress;
    setAssertionsSuppressed(suppress);
}

void Application::nodeDestroyed(GameNode* node)
{
    if (m_animTree)
        m_animTree->clientDestroyed(node);
}

LuaVar Application::getLuaGlobal(const std::string& name)
{
    if (!m_luaState)
    {
        assertFailed("ptr != 0", TOVAN_ASSERT_FUNCTION, __FILE__, "The application has no Lua state.",
                     __LINE__);
        return LuaVar();
    }
    return m_luaState->getGlobal(name);
}

} // namespace Tovan2
