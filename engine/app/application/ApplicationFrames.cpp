/*
 * Connects the existing managers to the frame and then runs the frames. connectManagers hands
 * tasks to the task manager and listeners to the message bus, and the order of its steps is the
 * order within a frame: scenes, input, tick, render, sound, purge, images. Absent managers are
 * skipped, so a frame holds just the tasks whose managers the manifest made. mainLoop then gives
 * each pass either to a window message, to a short sleep or to one frame, until the running flag
 * clears.
 */
#include "engine/app/application/Application.h"

#include "engine/app/application/ApplicationLuaFunctions.h"
#include "engine/app/application/ApplicationSupport.h"
#include "engine/app/input/InputHandler.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/app/settings/GameSettings.h"
#include "engine/app/tasks/TaskPurge.h"
#include "engine/app/tasks/TaskRender.h"
#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/system/Log.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scene/managers/SceneManager.h"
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
    MessageSender* bus = m_messageSender.get();
    // Without a message bus this does nothing, so the steps below need no test of their own.
    auto listen = [bus](iMessageListener* listener)
    {
        if (bus)
            bus->addListener(listener);
    };

    if (m_sceneManager)
    {
        addTask(m_taskManager.get(), m_sceneManager.get());
        listen(m_sceneManager.get());
    }
    if (m_inputHandler)
    {
        addTask(m_taskManager.get(), m_inputHandler.get());
        listen(m_inputHandler.get());
    }
    // The task manager holds tasks by bare pointer, so an old task has to leave it before
    // replaceOwned deletes the object. The render and purge tasks below keep the same order.
    forgetTask(m_tickTask.get());
    replaceOwned(m_tickTask, std::make_unique<TaskTickUpdate>(m_animTree, m_gameTree, m_ownAnimTree));
    addTask(m_taskManager.get(), m_tickTask.get());
    if (m_renderer)
    {
        forgetTask(m_renderTask.get());
        replaceOwned(m_renderTask, std::make_unique<TaskRender>(m_renderer.get(), m_gameTree));
        addTask(m_taskManager.get(), m_renderTask.get());
    }
    if (m_soundManager)
    {
        addTask(m_taskManager.get(), m_soundManager.get());
        listen(m_soundManager.get());
    }
    if (m_taskManager)
    {
        forgetTask(m_purgeTask.get());
        // Added after the tick and render tasks, so it runs once both are done with the game tree
        // they share with it.
        replaceOwned(m_purgeTask,
                     std::make_unique<TaskPurge>(m_animTree, m_gameTree, m_luaState.get(), m_ownAnimTree));
        addTask(m_taskManager.get(), m_purgeTask.get());
    }
    if (m_renderer)
    {
        addTask(m_taskManager.get(), m_renderer->getImageManager());
        listen(m_renderer.get());
    }
    if (m_settings)
    {
        if (m_gameWindow)
            m_gameWindow->setCustomCursorsEnabled(m_settings->getBool("customcursors"));
        listen(m_settings.get());
    }
    if (m_gameWindow)
        m_gameWindow->applyFullscreen(m_fullscreen);
    if (m_resourceManager)
        listen(m_resourceManager.get());
    if (m_luaState && m_basicProperties)
        publishStringTableFunctions(*m_luaState, m_basicProperties);
    createTooltip();
}

void Application::mainLoop()
{
    // Without a task manager no frame could ever run, and nothing would end the loop.
    if (!m_taskManager)
    {
        logPrintf("Error: no task manager; the main loop does not run\n");
        return;
    }
    // Both continue statements come back to this test, so a termination signal is noticed even
    // while messages keep arriving.
    while (stillRunning())
    {
        // Messages go before frames: if this returns true three times in a row, three passes go by
        // without a frame.
        if (m_gameWindow && m_gameWindow->dispatchNextMessage())
            continue;
        if (m_gameWindow && (m_gameWindow->isMinimized() || m_gameWindow->isSessionInactive()))
        {
            // Without the sleep the loop would spin here. Messages are still polled about 25 times
            // a second (1000 / 40), so the window can be restored, but no task runs meanwhile.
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
