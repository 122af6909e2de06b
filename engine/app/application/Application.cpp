/*
 * Holds the application's managers, window and renderer, and keeps one application as the current
 * one for the whole process. Setters hand each part over by owning pointer, and those whose part
 * may be registered elsewhere first undo that link: a task in the task manager, the render adapter
 * on the window, the metrics recorder. Work that depends on the new part, such as registering
 * resource classes or the archive, follows the swap. The destructor saves, destroys the managers,
 * then takes back what was set process-wide.
 */
#include "engine/app/application/Application.h"

#include "engine/app/application/ApplicationServices.h"
#include "engine/app/application/ApplicationSupport.h"
#include "engine/app/cheats/CheatManager.h"
#include "engine/app/data/DataManager.h"
#include "engine/app/highscores/HighScoreManager.h"
#include "engine/app/input/InputHandler.h"
#include "engine/app/metrics/BetaMetrics.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/app/settings/GameSettings.h"
#include "engine/app/strings/BasicProperties.h"
#include "engine/app/tasks/TaskPurge.h"
#include "engine/app/tasks/TaskRender.h"
#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/app/window/GameRenderWindow.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/context/Services.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Assert.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/media/particles/ParticleManager.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundResourceKit.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/tree/GameTree.h"
#include "platform/os/Os.h"

#include <cstdlib>

namespace Tovan2
{

namespace
{

// Not owned. Only setApplication writes it; it is null until the first call and again once the
// current application is destroyed.
Application* g_application = nullptr;

} // namespace

Application* getApplication()
{
    return g_application;
}

// Withdraws the old application's services before installing the new one's, so the two sets never
// overlap. Passing the current application again skips the withdrawal but still installs; passing
// null only withdraws.
void setApplication(Application* application)
{
    if (g_application && g_application != application)
        g_application->getServices().withdraw();
    g_application = application;
    if (application)
        application->getServices().install();
}

// Makes only the services and the message sender; the managers arrive through the setters.
// Construction does not make this the current application, which takes a call to setApplication.
Application::Application(const std::string& manifestPath)
    : m_services(std::make_unique<ApplicationServices>(*this)),
      m_messageSender(std::make_unique<MessageSender>()), m_manifestPath(manifestPath),
      m_startupCursor(false, STARTUP_CURSOR_ID, this)
{
    // The seed belongs to the whole process, so making another application restarts the rand()
    // sequence for everyone.
    std::srand(static_cast<unsigned>(platform::os::timeMs()));
}

// Saving comes first because destroyManagers takes away what there is to save. The calls are
// qualified since any derived part is already gone and its overrides could not run.
Application::~Application()
{
    Application::saveAll();
    Application::destroyManagers();
    if (m_startupCursor.isActive())
    {
        m_startupCursor.release();
        m_startupCursor.setActive(false);
    }
    // Suppression is process-wide and would outlast this application, so it is lifted here if this
    // one left it on.
    if (m_suppressAsserts)
        setAssertionsSuppressed(false);
    // A forgotten clear must not leave every other part a dangling application.
    if (g_application == this)
        setApplication(nullptr);
    else
        m_services->withdraw();
}

// Called by setters before they let go of a manager that is also a task, so the task manager does
// not keep a pointer to it. Does nothing without a task or a task manager.
void Application::forgetTask(iTask* task)
{
    if (task && m_taskManager)
        m_taskManager->removeTask(task);
}

void Application::setDataManager(std::unique_ptr<DataManager> manager)
{
    replaceOwned(m_dataManager, std::move(manager));
}

void Application::setHighScoreManager(std::unique_ptr<HighScoreManager> manager)
{
    replaceOwned(m_highScoreManager, std::move(manager));
}

void Application::setPlayerManager(std::unique_ptr<PlayerManager> manager)
{
    replaceOwned(m_playerManager, std::move(manager));
}

void Application::setObjectFactory(std::unique_ptr<ObjectFactory> factory)
{
    replaceOwned(m_objectFactory, std::move(factory));
}

void Application::setResourceManager(std::unique_ptr<ResourceManager> manager)
{
    replaceOwned(m_resourceManager, std::move(manager));
}

void Application::setImageManager(std::unique_ptr<ImageManager> manager)
{
    // Handing in the manager already held must not unregister its task. A new manager is not added
    // as a task here; that is left to the caller.
    if (manager.get() != m_imageManager.get())
        forgetTask(m_imageManager.get());
    replaceOwned(m_imageManager, std::move(manager));
}

void Application::setTaskManager(std::unique_ptr<TaskManagerTimed> manager)
{
    replaceOwned(m_taskManager, std::move(manager));
}

void Application::setGameWindow(std::unique_ptr<GameWindow> window)
{
    // Assertion reports must never reach a deleted window, nor the renderer.
    m_services->setAssertionWindow(window.get());
    // The adapter outlives the window, so it lets go before the swap and stays detached until
    // makeRenderWindow attaches it to the new one.
    if (m_renderWindow && window.get() != m_gameWindow.get())
        m_renderWindow->detach();
    replaceOwned(m_gameWindow, std::move(window));
}

void Application::setInputHandler(std::unique_ptr<InputHandler> handler)
{
    if (handler.get() != m_inputHandler.get())
        forgetTask(m_inputHandler.get());
    replaceOwned(m_inputHandler, std::move(handler));
}

void Application::setSoundManager(std::unique_ptr<SoundManager> manager)
{
    if (manager.get() != m_soundManager.get())
        forgetTask(m_soundManager.get());
    replaceOwned(m_soundManager, std::move(manager));
}

void Application::setGameSettings(std::unique_ptr<GameSettings> settings)
{
    replaceOwned(m_settings, std::move(settings));
}

void Application::setRenderer(std::unique_ptr<Renderer> renderer)
{
    replaceOwned(m_renderer, std::move(renderer));
    // Image resources made from now on draw with this renderer.
    registerResourceClasses();
}

void Application::setCheatManager(std::unique_ptr<CheatManager> manager)
{
    replaceOwned(m_cheatManager, std::move(manager));
}

void Application::setParticleManager(std::unique_ptr<ParticleManager> manager)
{
    replaceOwned(m_particleManager, std::move(manager));
}

void Application::setSceneManager(std::unique_ptr<SceneManager> manager)
{
    if (manager.get() != m_sceneManager.get())
        forgetTask(m_sceneManager.get());
    replaceOwned(m_sceneManager, std::move(manager));
}

void Application::setFileArchive(std::unique_ptr<FileArchive> archive)
{
    replaceOwned(m_fileArchive, std::move(archive));
    // Data reads with the archive bit, and those with the default mode, go to the new archive.
    setRegisteredArchive(m_fileArchive.get());
}

void Application::setBetaMetrics(std::unique_ptr<BetaMetrics> metrics)
{
    // The recorder was built on a raw pointer to the old metrics, so it goes before them. With
    // null metrics none is installed afterwards.
    m_recorderInstalled.reset();
    replaceOwned(m_betaMetrics, std::move(metrics));
    if (m_betaMetrics)
        m_recorderInstalled.emplace(m_betaMetrics.get());
}

void Application::setLuaState(std::unique_ptr<LuaState> luaState)
{
    replaceOwned(m_luaState, std::move(luaState));
}

void Application::setGameTree(const SmartPtr<GameTree>& tree)
{
    m_gameTree = tree;
}

void Application::setGameId(const std::string& gameId)
{
    std::lock_guard<std::mutex> lock(m_gameIdMutex);
    m_gameId = gameId;
}

std::string Application::getGameId() const
{
    // The copy is made under the lock, so a later setGameId cannot change the string the caller
    // holds.
    std::lock_guard<std::mutex> lock(m_gameIdMutex);
    return m_gameId;
}

// The application keeps ownership of the result. After a window change, call this again: the same
// adapter comes back, attached to the new window. Null when there is no window.
iRenderWindow* Application::makeRenderWindow()
{
    if (!m_gameWindow)
        return nullptr;
    // One adapter for the application's life: a renderer made for an earlier window follows the
    // new one instead of pointing at a deleted window.
    if (m_renderWindow)
        m_renderWindow->attach(*m_gameWindow);
    else
        m_renderWindow = std::make_unique<GameRenderWindow>(*m_gameWindow);
    return m_renderWindow.get();
}

void Application::setSuppressAsserts(bool suppress)
{
    // Remembered so that the destructor knows whether to lift the suppression.
    m_suppressAsserts = suppress;
    setAssertionsSuppressed(suppress);
}

// Without a Lua state it reports an assertion and, if that returns, gives back a
// default-constructed LuaVar instead of dereferencing null.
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
