/*
 * Ends the application in two steps: saveAll writes scores, players and settings, then
 * destroyManagers takes the managers apart. Application::run calls them in that order, since
 * saving needs the managers that the second step destroys. The teardown order follows who still
 * points at whom: users go before the things they were given plain pointers to, such as the Lua
 * state. Each save tests its manager first, so a start-up that was cut short can be saved too.
 */
#include "engine/app/application/Application.h"
#include "engine/app/application/ApplicationServices.h"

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
#include "engine/core/containers/Random.h"
#include "engine/core/context/Services.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Assert.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/media/particles/ParticleManager.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/tree/GameTree.h"

namespace Tovan2
{

void Application::saveAll()
{
    if (m_highScoreManager)
        m_highScoreManager->saveScores();
    if (m_playerManager)
    {
        m_playerManager->savePlayerList();
        // Player saving runs in the background (createPlayerManager turns that on), so the write
        // may be unfinished when savePlayerList returns. Waiting here keeps the teardown from
        // overtaking it.
        m_playerManager->waitForSaves();
    }
    if (m_settings)
    {
        // Set before save() so that the flag is in place when the settings are written, and only
        // after the scores and players are done.
        m_settings->setShutdownCorrect(true);
        m_settings->save();
    }
}

void Application::destroyManagers()
{
    if (m_renderWindow)
        m_renderWindow->detach();
    if (m_gameWindow)
    {
        // Other threads may read this pointer at any time, so it is cleared before the window it
        // names is destroyed.
        m_services->setAssertionWindow(nullptr);
        m_gameWindow->destroyWindow();
        m_gameWindow->clearCursorImages();
        m_gameWindow.reset();
    }
    m_dataManager.reset();
    m_highScoreManager.reset();
    m_playerManager.reset();
    if (m_resourceManager)
    {
        m_resourceManager->requestStop();
        // The wake comes after the stop request, so a loader that was sleeping finds the request
        // when it wakes.
        m_resourceManager->wake();
        // The loader is never killed: past the timeout it is waited for, since it only ever
        // finishes the one resource in hand.
        if (!m_resourceManager->waitFor(LOADER_STOP_TIMEOUT_MS))
            m_resourceManager->stopAndJoin();
        m_resourceManager.reset();
    }
    m_objectFactory.reset();
    // The renderer and the image manager stay until the very end: other managers may still hold
    // their images.
    if (m_renderer)
        m_renderer->releaseResources();
    if (m_imageManager)
        m_imageManager->freeDeviceObjects();
    m_particleManager.reset();
    // Must come before the task manager and the input handler go: setTooltip takes the old tooltip
    // out of both, which hold it by plain pointer.
    setTooltip(nullptr);
    m_taskManager.reset();
    m_renderTask.reset();
    m_tickTask.reset();
    m_purgeTask.reset();
    m_messageSender.reset();
    m_inputHandler.reset();
    m_soundManager.reset();
    m_settings.reset();
    m_cheatManager.reset();
    m_sceneManager.reset();
    m_recorderInstalled.reset();
    m_betaMetrics.reset();
    m_basicProperties.reset();
    m_fileArchive.reset();
    m_animTree.reset();
    m_ownAnimTree.reset();
    m_gameTree.reset();
    // The resource manager, object factory, sound manager and settings were all made with a plain
    // pointer to this state, so it goes after them.
    setLuaState(nullptr);
    m_random.reset();
    m_renderer.reset();
    m_renderWindow.reset();
    m_imageManager.reset();
}

} // namespace Tovan2
