/*
 * Provides the surroundings for running a real Application without a real window, saved games or
 * user folders. The fixture redirects the environment and current folder, and text helpers build
 * manifests for it to load. The recording classes derive from the real managers and override only
 * some of their methods, so whatever is not overridden still runs the real code. StepApplication
 * does the same for the application itself, running each real step and noting it. The recorders
 * and StepApplication hold the test's log by reference, so the log must outlive them.
 */
#pragma once
// Shared pieces of the application tests: a temporary folder tree that the test runs in (the current
// folder and the saved-data folder are restored afterwards), and stand-in managers that write what
// happens to them into one event list.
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
#include "engine/app/window/GameWindow.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/media/particles/ParticleManager.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/tree/GameTree.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tovan2::test
{

using EventLog = std::vector<std::string>;

// Runs each test in a fresh folder tree below the system's temporary folder, with the saved-data
// home inside it; everything global that an application touches is put back afterwards.
class ApplicationFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument lets setenv replace a value that is already there.
        setenv("LARKSPUR_HEADLESS", "1", 1);
        // The folder was made by a member initialiser, but gtest's ASSERT macros cannot be used in
        // a constructor, so a failure is reported here. A fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_TRUE(m_folder.made()) << m_folder.error();
    }

    void TearDown() override
    {
        setApplication(nullptr);
        // TearDown runs before the members are destroyed, so the process has left the temporary
        // tree by the time m_folder goes.
        std::filesystem::current_path(m_previous);
    }

    // A file below the root, with its folders.
    void writeFile(const std::string& path, const std::string& bytes) const
    {
        // The path must be relative: joining an absolute path with this operator would drop
        // m_root. It counts from the root even after enter has changed the current folder.
        std::filesystem::path full = m_root / path;
        std::filesystem::create_directories(full.parent_path());
        // Binary mode keeps the bytes as given, without line-end conversion, and opening the file
        // discards any earlier content.
        std::ofstream out(full, std::ios::binary);
        out << bytes;
    }

    // Folders that already exist are fine, so calls may overlap.
    void makeFolder(const std::string& path) const { std::filesystem::create_directories(m_root / path); }

    // The engine's real core script in a data folder below the root: the nodes' Lua faces need it.
    void writeCoreLuaScript(const std::string& dataFolder) const
    {
        writeFile(dataFolder + "/engine/core.lua", testsupport::coreLuaScript());
    }

    // Makes a folder below the root the current folder.
    void enter(const std::string& path) const
    {
        // current_path throws when the folder does not exist, so it is made first.
        makeFolder(path);
        std::filesystem::current_path(m_root / path);
    }

private:
    // Members are initialised in the order they are declared, and each step here needs the one
    // before: the folder gives m_root, and m_root gives both environment values. Destruction runs
    // the other way, so the variables are dealt with before the folder.
    testsupport::TempFolder m_folder{"application-test"};

protected:
    // The top of the test's folder tree.
    const std::filesystem::path m_root = m_folder.path();

private:
    // Taken while the fixture is constructed, before a test can call enter, so it is the folder
    // the test run started in.
    const std::filesystem::path m_previous = std::filesystem::current_path();
    // Saved data and settings go below the root too, never to the user's home.
    testsupport::ScopedEnv m_dataHome{"LARKSPUR_DATA_HOME", (m_root / "home").string()};
    testsupport::ScopedEnv m_configHome{"LARKSPUR_CONFIG_HOME", (m_root / "config").string()};
};

// A manifest whose command list holds the given elements (XML text).
inline std::string manifestWith(const std::string& commands)
{
    // The text goes in unescaped. Results of command() can be joined and passed directly, as each
    // ends with its own line break.
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n  <Vector id=\"commands\">\n" + commands +
           "  </Vector>\n</root>\n";
}

// One command element; the extra text goes inside the element's start tag.
inline std::string command(const std::string& name, const std::string& attributes = std::string())
{
    // Nothing is escaped, so a name must not contain a double quote, and the attribute text brings
    // its own quotes, as in who="Ann".
    return "    <Command name=\"" + name + "\" " + attributes + "/>\n";
}

// Stand-in managers. Each writes "<what>.<event>" into the log; destruction is "~<what>".

class RecordingWindow : public GameWindow
{
public:
    explicit RecordingWindow(EventLog& log) : m_log(log) {}
    // The destructor overrides a virtual one, so it is reached when the application deletes the
    // object through a GameWindow pointer. The entry is written before the base class destructor
    // runs.
    ~RecordingWindow() override { m_log.push_back("~window"); }

    void destroyWindow() override { m_log.push_back("window.destroyWindow"); }
    // Not passed on to GameWindow; the log entry is the whole effect, with the flag spelled out so
    // that tests can check it.
    void applyFullscreen(bool fullscreen) override
    {
        m_log.push_back(std::string("window.applyFullscreen(") + (fullscreen ? "true" : "false") + ")");
    }
    void setCustomCursorsEnabled(bool enabled) override
    {
        // Passed on first, unlike applyFullscreen, so the base class keeps its own state as well.
        GameWindow::setCustomCursorsEnabled(enabled);
        m_log.push_back(std::string("window.customCursors(") + (enabled ? "true" : "false") + ")");
    }
    // Fixed answers, as no platform window stands behind this class. Calls to setFullscreen are
    // ignored and, unlike applyFullscreen, leave no entry.
    platform::os::WindowId platformWindowId() const override { return 0; }
    ViewMapping viewMapping() const override { return ViewMapping(); }
    void setFullscreen(bool /*on*/) override {}

    // Sets the base class's flag directly, so a test can play a minimised window without a
    // platform event.
    void setMinimizedForTest(bool minimized) { m_minimized = minimized; }

private:
    EventLog& m_log;
};

class RecordingDataManager : public DataManager
{
public:
    explicit RecordingDataManager(EventLog& log) : DataManager(nullptr), m_log(log) {}
    ~RecordingDataManager() override { m_log.push_back("~data"); }

private:
    EventLog& m_log;
};

class RecordingHighScores : public HighScoreManager
{
public:
    explicit RecordingHighScores(EventLog& log) : HighScoreManager("", ""), m_log(log) {}
    ~RecordingHighScores() override { m_log.push_back("~scores"); }
    // Replaces the real saving, so a test can see when scores would be written without any being
    // written.
    void saveScores() override { m_log.push_back("scores.save"); }

private:
    EventLog& m_log;
};

class RecordingPlayers : public PlayerManager
{
public:
    explicit RecordingPlayers(EventLog& log) : PlayerManager(""), m_log(log) {}
    ~RecordingPlayers() override { m_log.push_back("~players"); }
    void savePlayerList() override { m_log.push_back("players.save"); }

private:
    EventLog& m_log;
};

class RecordingResources : public ResourceManager
{
public:
    // Built in synchronous mode and without the two objects its base class can be given.
    explicit RecordingResources(EventLog& log)
        : ResourceManager(nullptr, nullptr, eLoaderMode::SYNCHRONOUS), m_log(log)
    {
    }
    ~RecordingResources() override { m_log.push_back("~resources"); }
    void clearLoadProgress() override { m_log.push_back("resources.clearLoadProgress"); }
    void requestStop() override { m_log.push_back("resources.requestStop"); }
    void wake() override { m_log.push_back("resources.wake"); }
    // Returns at once and reports success; the timeout only goes into the entry, so waitFor(100)
    // costs a test no time.
    bool waitFor(int64_t timeoutMs) override
    {
        m_log.push_back("resources.waitFor(" + std::to_string(timeoutMs) + ")");
        return true;
    }

private:
    EventLog& m_log;
};

class RecordingImages : public ImageManager
{
public:
    explicit RecordingImages(EventLog& log) : m_log(log) {}
    ~RecordingImages() override { m_log.push_back("~images"); }
    void freeDeviceObjects() override { m_log.push_back("images.freeDeviceObjects"); }
    // Replaces the real update, so a frame shows the image manager's turn and does none of its
    // work.
    void update(int32_t /*ms*/) override { m_log.push_back("images.update"); }

private:
    EventLog& m_log;
};

class RecordingRenderer : public RendererNull
{
public:
    // The image manager is borrowed, not owned. It has to outlive this renderer, which is why
    // teardown expects "~renderer" before "~images".
    RecordingRenderer(EventLog& log, ImageManager* images) : RendererNull(images, nullptr), m_log(log) {}
    ~RecordingRenderer() override { m_log.push_back("~renderer"); }
    void releaseResources() override { m_log.push_back("renderer.releaseResources"); }

private:
    EventLog& m_log;
};

// Only the destruction is recorded. Adding, removing, counting and running tasks is
// TaskManagerTimed's own code, which the tests about the task list depend on.
class RecordingTaskManager : public TaskManagerTimed
{
public:
    explicit RecordingTaskManager(EventLog& log) : m_log(log) {}
    ~RecordingTaskManager() override { m_log.push_back("~tasks"); }

private:
    EventLog& m_log;
};

class RecordingInput : public InputHandler
{
public:
    explicit RecordingInput(EventLog& log) : m_log(log) {}
    ~RecordingInput() override { m_log.push_back("~input"); }
    void update(int32_t /*ms*/) override { m_log.push_back("input.update"); }

private:
    EventLog& m_log;
};

class RecordingSound : public SoundManager
{
public:
    explicit RecordingSound(EventLog& log) : SoundManager(nullptr, nullptr), m_log(log) {}
    ~RecordingSound() override { m_log.push_back("~sound"); }
    void update(int32_t /*ms*/) override { m_log.push_back("sound.update"); }

private:
    EventLog& m_log;
};

class RecordingSettings : public GameSettings
{
public:
    RecordingSettings(EventLog& log, LuaState* lua) : GameSettings(lua), m_log(log) {}
    ~RecordingSettings() override { m_log.push_back("~settings"); }
    void setShutdownCorrect(bool correct) override
    {
        // The real setter runs first, so the value can be read back through the settings
        // afterwards.
        GameSettings::setShutdownCorrect(correct);
        m_log.push_back(std::string("settings.shutdownCorrect(") + (correct ? "true" : "false") + ")");
    }
    // Records without calling the base class, so no settings are written.
    void save() override { m_log.push_back("settings.save"); }

private:
    EventLog& m_log;
};

class RecordingCheats : public CheatManager
{
public:
    explicit RecordingCheats(EventLog& log) : m_log(log) {}
    ~RecordingCheats() override { m_log.push_back("~cheats"); }

private:
    EventLog& m_log;
};

class RecordingParticles : public ParticleManager
{
public:
    explicit RecordingParticles(EventLog& log) : m_log(log) {}
    ~RecordingParticles() override { m_log.push_back("~particles"); }

private:
    EventLog& m_log;
};

class RecordingScenes : public SceneManager
{
public:
    explicit RecordingScenes(EventLog& log) : m_log(log) {}
    ~RecordingScenes() override { m_log.push_back("~scenes"); }
    void update(int32_t /*ms*/) override { m_log.push_back("scenes.update"); }

private:
    EventLog& m_log;
};

class RecordingMetrics : public BetaMetrics
{
public:
    explicit RecordingMetrics(EventLog& log) : m_log(log) {}
    ~RecordingMetrics() override { m_log.push_back("~metrics"); }

private:
    EventLog& m_log;
};

// Answers string lookups from a map that the test fills, in place of BasicProperties' own lookup.
class RecordingStrings : public BasicProperties
{
public:
    explicit RecordingStrings(EventLog& log) : m_log(log) {}
    ~RecordingStrings() override { m_log.push_back("~strings"); }
    bool hasString(const std::string& id) override { return m_texts.count(id) > 0; }
    std::string getString(const std::string& id) override
    {
        // Uses find rather than the index operator, which would add an entry for an unknown id and
        // make hasString answer true from then on.
        auto found = m_texts.find(id);
        return found == m_texts.end() ? std::string() : found->second;
    }

    // Public, so a test can fill or change it after construction and the next lookup sees the
    // change.
    std::map<std::string, std::string> m_texts;

private:
    EventLog& m_log;
};

class RecordingArchive : public FileArchive
{
public:
    explicit RecordingArchive(EventLog& log) : FileArchive("none.dat", 0), m_log(log) {}
    ~RecordingArchive() override { m_log.push_back("~archive"); }

private:
    EventLog& m_log;
};

class RecordingGameTree : public GameTree
{
public:
    explicit RecordingGameTree(EventLog& log) : GameTree(nullptr), m_log(log) {}
    ~RecordingGameTree() override { m_log.push_back("~gametree"); }

private:
    EventLog& m_log;
};

class RecordingLua : public LuaState
{
public:
    explicit RecordingLua(EventLog& log) : m_log(log) {}
    // Written before LuaState's own destructor starts, so any entry that precedes it in the log
    // was made while the state was still whole.
    ~RecordingLua() override { m_log.push_back("~lua"); }

private:
    EventLog& m_log;
};

// A task that counts its frames and runs an action on one of them.
class ActionTask : public iTask
{
public:
    // The action is copied into the task, but whatever it captures by reference has to live as
    // long as the task runs.
    template <typename F> ActionTask(int32_t onFrame, F action) : m_onFrame(onFrame), m_action(action) {}

    void update(int32_t /*ms*/) override
    {
        // Counts first, then compares: with onFrame 1 the action runs in the first update. Later
        // frames go past the number, so it runs once; 0 is already passed at the first update.
        if (++m_frames == m_onFrame)
            m_action();
    }

    int32_t frames() const { return m_frames; }

private:
    int32_t m_onFrame;
    std::function<void()> m_action;
    int32_t m_frames = 0;
};

// An application that writes each start-up step into the log, can clear the running flag right after
// a named step, and knows two commands of its own: "stop" clears the running flag, "greet" needs the
// key "who".
class StepApplication : public Application
{
public:
    // Once this class's part is destroyed, virtual calls made by Application's destructor no
    // longer reach these overrides. Steps taken during destruction therefore leave no step
    // entries, though the recording managers still write theirs.
    explicit StepApplication(EventLog& log, const std::string& manifestPath = "properties/application.xml")
        : Application(manifestPath), m_log(log)
    {
    }

    // The argument is evaluated before step is entered, so the real load has finished when the
    // name is logged. Its result is handed back unchanged, and a failed load is logged as well.
    bool loadManifest() override { return step("loadManifest", Application::loadManifest()); }
    void createObjectFactory() override
    {
        Application::createObjectFactory();
        step("createObjectFactory");
    }
    void runEngineScripts() override
    {
        Application::runEngineScripts();
        step("runEngineScripts");
    }
    bool executeManifest() override
    {
        bool result = Application::executeManifest();
        return step("executeManifest", result);
    }
    void connectManagers() override
    {
        Application::connectManagers();
        step("connectManagers");
    }
    void onGameStart() override
    {
        // Calling an empty std::function throws, so the hook is optional only because of this
        // test. It runs before the entry, and its own entries come first.
        if (startHook)
            startHook(*this);
        step("onGameStart");
    }
    void mainLoop() override
    {
        // Returns when the loop has ended, so entries made during frames stand before "mainLoop".
        // Setting stopAfter to this step is therefore too late to end the loop.
        Application::mainLoop();
        step("mainLoop");
    }
    void saveAll() override
    {
        Application::saveAll();
        step("saveAll");
    }
    void destroyManagers() override
    {
        // Logged before the work, unlike the other steps, so the managers' destruction entries
        // follow this one. It bypasses step, so stopAfter has no effect here.
        m_log.push_back("destroyManagers");
        Application::destroyManagers();
    }

    void executeCommand(const PropertyNode& command) override
    {
        PropertyValuePtr name = command.getValue("name");
        // A command without a name is logged as "command:?" and still goes on to Application.
        m_log.push_back("command:" + (name ? name->getText() : std::string("?")));
        // Does not return: after clearing the flag, "stop" is passed to
        // Application::executeCommand like any other command.
        if (name && name->getText() == "stop")
            setRunning(false);
        if (name && name->getText() == "greet")
        {
            std::string who;
            // Without the key there is no "greeted:" entry, but the command still counts as
            // handled and does not reach Application.
            if (readRequiredText(command, "who", who))
                m_log.push_back("greeted:" + who);
            return;
        }
        Application::executeCommand(command);
    }

    using Application::readRequiredText;

    std::function<void(StepApplication&)> startHook;
    // The step after which the running flag is cleared.
    std::string stopAfter;

private:
    // Logs the name, then clears the running flag if this is the chosen step, whatever the result
    // was. Passing the result through lets the bool steps return it directly; the void ones use
    // the default and ignore it.
    bool step(const std::string& name, bool result = true)
    {
        m_log.push_back(name);
        if (name == stopAfter)
            setRunning(false);
        return result;
    }

    EventLog& m_log;
};

} // namespace Tovan2::test
