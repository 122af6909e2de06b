#pragma once
// The game of the script fuzz target: the real game application on the real data folder, started
// as the program starts it but headless. The manifest runs with a null renderer over a fixed-size
// view in place of the window and its renderer, a seeded generator, and no instance lock; the
// particle manager joins too, so particle effects have a kit. Frames are run by hand with a fixed
// step, so no clock is read and nothing sleeps. The caller makes the data folder current while the
// game starts and runs.
#include "engine/app/tasks/TaskPurge.h"
#include "engine/core/containers/Random.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/media/particles/ParticleManager.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "game/minigames/MiniGameClasses.h"
#include "game/shell/CareApp.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace scriptfuzz
{

class HeadlessGame : public CareApp
{
public:
    static constexpr uint64_t RANDOM_SEED = 20240611;
    static constexpr int32_t FRAME_MS = 16;

    // The game as the program runs it, the minigames included.
    HeadlessGame() { addClassEntries(miniGameClassEntries()); }

    void executeCommand(const Tovan2::PropertyNode& command) override
    {
        Tovan2::PropertyValuePtr name = command.getValue("name");
        const std::string text = name ? name->getText() : std::string();
        // No window, so no renderer of a window; one instance lock would stop a second fuzzing job.
        if (text == "gamewindow" || text == "checkinstance")
            return;
        if (text == "renderer")
        {
            auto renderer = std::make_unique<Tovan2::RendererNull>(getImageManager(), &m_view);
            if (renderer->init() != Tovan2::Renderer::ERROR_NONE)
                return;
            m_renderer = renderer.get();
            setRenderer(std::move(renderer));
            return;
        }
        if (text == "random")
        {
            setRandom(std::make_shared<Tovan2::Random>(RANDOM_SEED));
            return;
        }
        CareApp::executeCommand(command);
    }

    // The program's start-up up to its main loop; false when a step stopped it.
    bool start()
    {
        createObjectFactory();
        runEngineScripts();
        if (!isRunning() || !executeManifest() || !isRunning())
            return false;
        // A manifest without particles still gets a kit; one the manifest made stays, as its
        // particle resources were made with it.
        if (!getParticleManager())
        {
            auto particles = std::make_unique<Tovan2::ParticleManager>();
            particles->init(getRenderer());
            setParticleManager(std::move(particles));
        }
        connectManagers();
        onGameStart();
        return isRunning() && getTaskManager() && getLuaState();
    }

    // One pass of the frame's tasks (scenes, input, ticks, drawing, purge). The null renderer's
    // record of the draws (which copies every vertex drawn, so a draw past its buffer is caught) is
    // dropped after each frame.
    void frame()
    {
        getTaskManager()->run(FRAME_MS);
        if (m_renderer)
            m_renderer->clearRecord();
    }
    // The purge alone: what is obsolete goes.
    void purge()
    {
        if (Tovan2::TaskPurge* task = getPurgeTask())
            task->update(0);
    }

private:
    Tovan2::RenderWindowFixed m_view{1024, 768};
    // Owned by the application.
    Tovan2::RendererNull* m_renderer = nullptr;
};

// Points saved data and settings into a new temporary folder, headless and without sound output;
// the folder, empty when it cannot be made. The folder goes when the program exits (a crash leaves
// it, beside the finding).
inline std::string prepareHeadlessRun()
{
    static std::string home;
    home = (std::filesystem::temp_directory_path() / "script-fuzz-XXXXXX").string();
    if (!mkdtemp(home.data()))
        return std::string();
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
    return home;
}

// libFuzzer reads its command line after its initialise hook. The game runs with the data folder
// current, so a finding written while an input runs would land there: the artifact prefix is made
// absolute against the folder the program started in. Two defaults change unless the command line
// sets them: the entropic schedule, whose bookkeeping of the game's hundred thousand features costs
// most of each run, and the per-input leak check, which would run every input twice and scan the
// whole heap since the game keeps its caches and pools across inputs (the test suites check for
// leaks at exit). argv[0] stays as it is: libFuzzer refuses a changed one.
inline void adjustFuzzerOptions(int* argc, char*** argv, const std::string& startFolder)
{
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    auto startsWith = [](const std::string& text, const std::string& prefix)
    { return text.compare(0, prefix.size(), prefix) == 0; };
    std::vector<std::string> defaults = {"-artifact_prefix=./", "-entropic=0", "-detect_leaks=0"};
    for (int i = 1; i < *argc; ++i)
    {
        std::string argument = (*argv)[i];
        for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="})
        {
            const std::string path =
                startsWith(argument, flag) ? argument.substr(std::string(flag).size()) : "/";
            if (path.empty() || path[0] != '/')
                argument = flag + (startFolder + "/" + path);
        }
        for (std::string& fallback : defaults)
            if (!fallback.empty() && startsWith(argument, fallback.substr(0, fallback.find('=') + 1)))
                fallback.clear();
        arguments.push_back(argument);
    }
    for (const std::string& fallback : defaults)
        if (!fallback.empty())
            arguments.push_back(startsWith(fallback, "-artifact_prefix=")
                                    ? "-artifact_prefix=" + startFolder + "/"
                                    : fallback);
    pointers.push_back((*argv)[0]);
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(pointers.size() - 1);
    *argv = pointers.data();
}

} // namespace scriptfuzz
