/*
 * Brings the game up to the point where its scripts have declared everything, without a window.
 * prepareHeadlessRun sets the environment and belongs before the game object is created; start
 * then runs the engine scripts, the manifest and the game's own start in that order. The
 * manifest's commands pass through executeCommand, which replaces or drops those that need a
 * display or the instance lock.
 */
#include "tools/luadoc/HeadlessGame.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/render/renderer/null/RendererNull.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace luadoc
{

void HeadlessGame::executeCommand(const Tovan2::PropertyNode& command)
{
    Tovan2::PropertyValuePtr name = command.getValue("name");
    const std::string text = name ? name->getText() : std::string();
    // Dropping these two keeps the manifest going without opening a window or checking for another
    // instance.
    if (text == "gamewindow" || text == "checkinstance")
        return;
    if (text == "renderer")
    {
        auto renderer = std::make_unique<Tovan2::RendererNull>(getImageManager(), &m_view);
        // The renderer is handed over only after init reports no error; otherwise it is destroyed
        // here.
        if (renderer->init() == Tovan2::Renderer::ERROR_NONE)
            setRenderer(std::move(renderer));
        return;
    }
    // Everything else, a command without a name included, runs as in the real game.
    CareApp::executeCommand(command);
}

bool HeadlessGame::start(const std::string& dataFolder, std::string& error)
{
    std::error_code failure;
    // This changes the folder of the whole process, so relative paths a caller still needs must be
    // made absolute beforehand.
    std::filesystem::current_path(std::filesystem::u8path(dataFolder), failure);
    if (failure)
    {
        error = "cannot enter the data folder " + dataFolder + ": " + failure.message();
        return false;
    }
    // Published as the program publishes it: that installs the services scenes are made through.
    Tovan2::setApplication(this);
    createObjectFactory();
    runEngineScripts();
    // isRunning is asked on both sides of the manifest, so a stop during the engine scripts or
    // during the manifest ends the start here.
    if (!isRunning() || !executeManifest() || !isRunning())
    {
        error = "the manifest of " + dataFolder + " did not run to its end (see the log above)";
        return false;
    }
    connectManagers();
    onGameStart();
    // Callers use the Lua state without a check of their own after a successful start, so a
    // missing one counts as a failure.
    if (!isRunning() || !getLuaState())
    {
        error = "the game stopped while it started (see the log above)";
        return false;
    }
    return true;
}

bool prepareHeadlessRun()
{
    // Static because the exit handler still needs the path after this function has returned. It is
    // constructed before the handler is registered, so it is destroyed only after the handler has
    // run.
    static std::string home;
    home = (std::filesystem::temp_directory_path() / "luadoc-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters in place, so home then holds the
    // real folder.
    if (!mkdtemp(home.data()))
        return false;
    std::atexit(
        []
        {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        });
    setenv("LARKSPUR_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("LARKSPUR_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("LARKSPUR_HEADLESS", "1", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}

} // namespace luadoc
