// The manifest commands that make the game window, the input handler and the cheat manager.
#include "engine/app/application/Application.h"

#include "engine/app/cheats/CheatManager.h"
#include "engine/app/input/InputHandler.h"
#include "engine/app/settings/GameSettings.h"
#include "engine/app/strings/BasicProperties.h"
#include "engine/app/window/GameWindowSdl.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/tree/GameTree.h"

namespace Tovan2
{

namespace
{

const char* const kDefaultTitle = "Brindle Application";

} // namespace

// True means that the command's name was recognized, even if the command then failed; false leaves
// the name for others to handle.
bool Application::executeWindowCommand(const std::string& name, const PropertyNode& command)
{
    if (name == "gamewindow")
    {
        PropertyValuePtr width = command.getValue("width");
        PropertyValuePtr height = command.getValue("height");
        if (!width || !height)
        {
            // Reports one key at a time: with both missing, width is named first.
            reportMissingKey(command, width ? "height" : "width");
            return true;
        }
        auto window = std::make_unique<GameWindowSdl>(m_messageSender.get(), getGameId());
        const int w = width->toInt();
        const int h = height->toInt();
        // A window that does not fit on the screen is always shown full screen; that is no choice
        // of the player's, so the settings do not keep it.
        bool fullscreen = true;
        // Strictly larger in both directions: 800x600 fits a 1024x768 screen, but 1024x768 on a
        // 1280x768 screen does not, as 768 > 768 is false.
        const bool fits = window->getScreenWidth() > w && window->getScreenHeight() > h;
        if (m_settings)
            m_settings->setDisplayForced(!fits);
        if (fits)
        {
            // The player's setting wins over the manifest's flag, which counts only without
            // settings. With neither, the window opens full screen.
            if (m_settings)
                fullscreen = m_settings->getBool("fullscreen");
            else if (command.hasProperty("fullscreen"))
                fullscreen = command.getFlag("fullscreen");
        }
        m_fullscreen = fullscreen;
        std::string title = kDefaultTitle;
        if (m_basicProperties && m_basicProperties->hasString("GAME_TITLE"))
            title = m_basicProperties->getString("GAME_TITLE");
        window->open(title, w, h);
        setGameWindow(std::move(window));
        // The active flag keeps a repeated command from acquiring the cursor a second time.
        if (!m_startupCursor.isActive())
        {
            m_startupCursor.setActive(true);
            m_startupCursor.acquire();
        }
        return true;
    }
    if (name == "inputhandler")
    {
        // The handler gets the tree and window as they are now, null if not made yet, so
        // "gamewindow" belongs before this command in the manifest.
        setInputHandler(std::make_unique<InputHandler>(m_gameTree.get(), m_gameWindow.get()));
        return true;
    }
    if (name == "cheatmanager")
    {
        // Likewise takes the current input handler and scene manager, so both should exist before
        // this command runs.
        auto manager = std::make_unique<CheatManager>(m_inputHandler.get(), m_sceneManager.get());
        // Without the key the manager keeps its own default.
        if (command.hasProperty("playsound"))
            manager->setPlaySound(command.getFlag("playsound"));
        setCheatManager(std::move(manager));
        return true;
    }
    return false;
}

} // namespace Tovan2
