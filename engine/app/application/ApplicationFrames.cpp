#include "engine/app/application/Application.h"

#include "engine/app/application/ApplicationSupport.h"
#include "engine/app/input/InputHandler.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/app/services/SoundManager.h"
#include "engine/app/settings/GameSettings.h"
#include "engine/app/tasks/TaskManagerTimed.h"
#include "engine/app/tasks/TaskPurge.h"
#include "engine/app/tasks/TaskRender.h"
#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/system/Log.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/message/MessageSender.h"
#include "platform/os/Os.h"

namespace Tovan2
{

namespace
{

// The tasks run each frame in the order they are added here.
void addTask(TaskManagerTimed* taskManager, iTask* task)
{
    if (taskManager && task)
        taskManager->addTask(task);
}

} // namespace

void Application::connectManagers()
{
    MessageSender* bus = m_messageSender;
    auto listen = [bus](iMessageListener* listener)
    {
        if (bus)
            bus->addListener(listener);
    };

    if (m_sceneManager)
    {
        addTask(m_taskManager, m_sceneManager);
        listen(m_sceneManager);
    }
    if (m_inputHandler)
    {
        addTask(m_taskManager, m_inputHandler);
        listen(m_inputHandler);
    }
    forgetTask(m_tickTask);
    replaceOwned(m_tickTask, new TaskTickUpdate(m_animTree, m_gameTree));
    addTask(m_taskManager, m_tickTask);
    if (m_renderer)
    {
        forgetTask(m_renderTask);
        replaceOwned(m_renderTask, new TaskRender(m_renderer, m_gameTree));
        addTask(m_taskManager, m_renderTask);
    }
    if (m_soundManager)
    {
        addTask(m_taskManager, m_soundManager);
        listen(m_soundManager);
    }
    if (m_taskManager)
    {
        forgetTask(m_purgeTask);
        replaceOwned(m_purgeTask, new TaskPurge(m_animTree, m_gameTree, m_luaState));
        addTask(m_taskManager, m_purgeTask);
    }
    if (m_renderer)
    {
        addTask(m_taskManager, m_renderer->getImageManager());
        listen(m_renderer);
    }
    if (m_settings)
    {
        if (m_gameWindow)
            m_gameWindow->setCustomCursorsEnabled(m_settings->getBool("customcursors"));
        listen(m_settings);
    }
    if (m_gameWindow)
        m_gameWindow->applyFullscreen(m_fullscreen);
    if (m_resourceManager)
        listen(m_resourceManager);
}

void Application::mainLoop()
{
    // Without a task manager no frame could ever run, and nothing would end the loop.
    if (!m_taskManager)
    {
        logPrintf("Error: no task manager; the main loop does not run\n");
        return;
    }
    while (m_running)
    {
        if (m_gameWindow && m_gameWindow->dispatchNextMessage())
            continue;
        if (m_gameWindow && (m_gameWindow->isMinimized() || m_gameWindow->isSessionInactive()))
        {
            platform::os::sleepMs(IDLE_SLEEP_MS);
            continue;
        }
        // A message or a task may have removed the task manager.
        if (!m_taskManager)
            break;
        m_taskManager->runFrame();
    }
}

} // namespace Tovan2
