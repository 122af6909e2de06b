/*
 * Drives an application through whole runs and checks the order of its steps, from the search for
 * the data folder to the teardown. Most tests write a small data folder, enter a start folder and
 * call run on an application that logs each step. They step in through startHook, which runs at
 * the game's start, or through stopAfter, which ends the run after a named step. The running flag
 * is the common thread: loading the manifest sets it, scripts, commands, tasks and signals can
 * clear it, and the later steps depend on it. The teardown is expected in each logged run, however
 * early it ended.
 */
#include "tests/app/ApplicationTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/CoreLuaScript.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/node/GameNode.h"
#include "engine/scene/tree/GameTree.h"

#include <gtest/gtest.h>

#include "platform/os/Termination.h"

#include <csignal>
#include <cstdlib>

#include <filesystem>

namespace Tovan2::test
{
namespace
{

const char* const kApplicationRunManifestPath = "properties/application.xml";

// Tests share the fixture's log, so each application under test writes its steps to m_log in the
// order they happen.
class ApplicationRunTest : public ApplicationFolderTest
{
protected:
    // A data folder with a manifest and engine scripts that count their runs.
    void writeDataFolder(const std::string& folder, const std::string& commands = std::string())
    {
        // Each script adds to its own counter, and "or 0" makes the first run give 1. The counter
        // line is appended to the real core script, so the engine's functions are there as well.
        writeFile(folder + "/" + kApplicationRunManifestPath, manifestWith(commands));
        writeFile(folder + "/engine/core.lua",
                  testsupport::coreLuaScript() + "\ncoreRuns = (coreRuns or 0) + 1\n");
        writeFile(folder + "/engine/sprites.lua", "spritesRuns = (spritesRuns or 0) + 1\n");
        writeFile(folder + "/engine/modifiers.lua", "modifiersRuns = (modifiersRuns or 0) + 1\n");
    }

    EventLog m_log;
};

TEST_F(ApplicationRunTest, ManifestOnlyInParentDataFolderMakesThatFolderCurrentForTheWholeRun)
{
    // An empty core script would make later checks fail for reasons that have nothing to do with
    // the run, so the test stops here.
    ASSERT_FALSE(testsupport::coreLuaScript().empty());
    // The program starts in "game/work", which has no data folder of its own. The candidate that
    // fits is "../data", that is "game/data".
    writeDataFolder("game/data", command("greet", "who=\"lark\""));
    writeFile("game/data/levels/one.txt", "level");
    enter("game/work");
    const std::filesystem::path dataFolder = m_root / "game/data";

    StepApplication app(m_log, kApplicationRunManifestPath);
    setApplication(&app);
    // The task ends the game from a script on its third frame, which also proves that scripts
    // still reach the application in the main loop. The frame count is checked after the run.
    ActionTask quitter(3, [&app] { app.getLuaState()->doString("tovan.exitApp()"); });
    // Weak references let the test see whether the teardown really freed the nodes. Strong ones
    // would keep them alive.
    WeakRef<GameTree> tree;
    WeakRef<GameNode> child;
    app.startHook = [&](StepApplication& self)
    {
        // As the manifest's "gametree" command does; the nodes reach the application's Lua state.
        self.setGameTree(SmartPtr<GameTree>(new GameTree(self.getLuaState())));
        tree = self.getGameTree();
        auto* node = new GameNode("child");
        self.getGameTree()->addChild(node);
        child = node;
        EXPECT_TRUE(self.getLuaGlobal("gameTree").isTable());
        EXPECT_TRUE(node->getLuaTable().isTable());
        EXPECT_EQ(std::filesystem::path(self.getDataFolder()), dataFolder);
        EXPECT_EQ(std::filesystem::current_path(), dataFolder);
        EXPECT_TRUE(fileExists("levels/one.txt"));
        // "engine/core.lua" runs when the Lua state is created and again with the other two.
        EXPECT_EQ(self.getLuaGlobal("coreRuns").toInt(), 2);
        // The other two scripts run once, unlike the core script, so their counters stop at 1.
        EXPECT_EQ(self.getLuaGlobal("spritesRuns").toInt(), 1);
        EXPECT_EQ(self.getLuaGlobal("modifiersRuns").toInt(), 1);
        const auto& scripts = self.getLuaState()->getScripts();
        // The core script ran twice but is listed once, so there are three entries. The assertion
        // guards the indexing below.
        ASSERT_EQ(scripts.size(), 3);
        EXPECT_EQ(scripts[0].name, "engine/core.lua");
        EXPECT_EQ(scripts[2].name, "engine/modifiers.lua");
        self.setTaskManager(std::make_unique<TaskManagerTimed>());
        // The manager gets the address of a local of the test. That works because the teardown
        // inside run drops the manager while the task still exists.
        self.getTaskManager()->addTask(&quitter);
    };
    app.run();

    // The complete order of an undisturbed run. The command's two entries come before
    // "executeManifest", so that step is logged when its list is done, and the save comes before
    // the managers are destroyed.
    EXPECT_EQ(m_log, (EventLog{"loadManifest", "createObjectFactory", "runEngineScripts", "command:greet",
                               "greeted:lark", "executeManifest", "connectManagers", "onGameStart",
                               "mainLoop", "saveAll", "destroyManagers"}));
    EXPECT_EQ(quitter.frames(), 3);
    // Nothing else may hold the tree or its child once the run is over, or these references would
    // still lock.
    EXPECT_FALSE(tree.lock());
    EXPECT_FALSE(child.lock());
    EXPECT_FALSE(app.isRunning());
    EXPECT_EQ(app.getLuaState(), nullptr);
    EXPECT_EQ(app.getObjectFactory(), nullptr);
    EXPECT_EQ(app.getTaskManager(), nullptr);
    EXPECT_EQ(app.getTickTask(), nullptr);
    EXPECT_EQ(app.getMessageSender(), nullptr);
    // The data folder stays current even after the teardown; run does not go back to the folder it
    // was started in.
    EXPECT_EQ(std::filesystem::current_path(), dataFolder);
}

using testsupport::operator<<;

// One layout of folders for the search. The three lists hold paths below the test's root: folders
// with a valid manifest, with a malformed one, and with none.
struct SearchCase
{
    const char* name;
    std::vector<std::string> goodManifests;
    std::vector<std::string> brokenManifests;
    std::vector<std::string> emptyFolders;
    const char* expectedFolder; // below the root; null when none is found
};

class DataFolderSearchTest : public ApplicationRunTest, public testing::WithParamInterface<SearchCase>
{
};

// The candidates are taken from the folder the search starts in (here "a/b/start").
TEST_P(DataFolderSearchTest, FindsTheFirstCandidateWithAWellFormedManifest)
{
    const SearchCase& c = GetParam();
    for (const std::string& folder : c.goodManifests)
        writeDataFolder(folder);
    // The Vector element is never closed, so the file exists but does not parse. The search must
    // pass over it like a missing one.
    for (const std::string& folder : c.brokenManifests)
        writeFile(folder + "/" + kApplicationRunManifestPath, "<root><Vector id=\"commands\"></root>");
    for (const std::string& folder : c.emptyFolders)
        makeFolder(folder);
    // The start folder is entered after the layout is written, as the relative candidates are
    // resolved from it.
    enter("a/b/start");

    Application app(kApplicationRunManifestPath);
    testing::internal::CaptureStderr();
    const bool found = app.loadManifest();
    const std::string output = testing::internal::GetCapturedStderr();

    EXPECT_EQ(found, c.expectedFolder != nullptr);
    // A successful search turns the running flag on, and a failed one leaves it off.
    EXPECT_EQ(app.isRunning(), found);
    // The program ends unsuccessfully without a manifest.
    EXPECT_EQ(app.hasStartFailed(), !found);
    if (c.expectedFolder)
    {
        // The application's own record and the process's current folder must agree, since data
        // files are opened by relative paths.
        EXPECT_EQ(std::filesystem::path(app.getDataFolder()), m_root / c.expectedFolder);
        EXPECT_EQ(std::filesystem::current_path(), m_root / c.expectedFolder);
        EXPECT_EQ(output.find("Couldn't find"), std::string::npos) << output;
    }
    else
    {
        // The line says where it looked, the folder it was started in among them.
        EXPECT_NE(output.find("Error: Couldn't find or failed to parse application manifest file "
                              "properties/application.xml (looked in the program's folder, then in "
                              "./data, ../data, ../../data and . from " +
                              (m_root / "a/b/start").string() + ")\n"),
                  std::string::npos)
            << output;
    }
}

// From "a/b/start" the candidates are "a/b/start/data", "a/b/data", "a/data" and last "a/b/start"
// itself. In BrokenBeforeGood the first fails to parse, the second does not exist and the third is
// taken. In ParentBeforeStartFolder "a/data" wins, although the start folder has a manifest too.
INSTANTIATE_TEST_SUITE_P(
    Candidates, DataFolderSearchTest,
    testing::Values(
        SearchCase{"OnlyParent", {"a/b/data"}, {}, {}, "a/b/data"},
        SearchCase{"OwnBeforeParent", {"a/b/start/data", "a/b/data"}, {}, {}, "a/b/start/data"},
        SearchCase{"GrandParent", {"a/data"}, {}, {}, "a/data"},
        // An own data folder without a manifest must not move the parent's candidate.
        SearchCase{"EmptyOwnFolder", {"a/b/data"}, {}, {"a/b/start/data"}, "a/b/data"},
        SearchCase{"BrokenBeforeGood", {"a/data"}, {"a/b/start/data"}, {}, "a/data"},
        // A copy of the data folder under another name, the program started in it.
        SearchCase{"StartFolderItself", {"a/b/start"}, {}, {}, "a/b/start"},
        SearchCase{"DataBelowBeforeStartFolder", {"a/b/start/data", "a/b/start"}, {}, {}, "a/b/start/data"},
        SearchCase{"ParentBeforeStartFolder", {"a/data", "a/b/start"}, {}, {}, "a/data"},
        SearchCase{"OnlyBroken", {}, {"a/b/data"}, {}, nullptr},
        SearchCase{"Nowhere", {}, {}, {"a/b/start/data"}, nullptr}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(ApplicationRunTest, WithoutManifestRunReportsItAndOnlyTearsDown)
{
    // A script beside the broken manifest must not run: nothing has shown the folder to be data.
    writeFile("w/data/" + std::string(kApplicationRunManifestPath), "<root>");
    writeFile("w/data/engine/core.lua", "error('must not run')\n");
    enter("w");
    StepApplication app(m_log, kApplicationRunManifestPath);
    setApplication(&app);

    testing::internal::CaptureStderr();
    app.run();
    const std::string output = testing::internal::GetCapturedStderr();

    EXPECT_NE(output.find("application manifest file properties/application.xml"), std::string::npos)
        << output;
    // No step lies between the failed search and the teardown, not even a save, as nothing was
    // loaded that could be saved.
    EXPECT_EQ(m_log, (EventLog{"loadManifest", "destroyManagers"}));
    EXPECT_FALSE(app.isRunning());
    // The Lua state was never created, so the script in the rejected folder had no chance to run.
    EXPECT_EQ(app.getLuaState(), nullptr);
    EXPECT_EQ(app.getGameWindow(), nullptr);
    EXPECT_EQ(app.getMessageSender(), nullptr);
}

// One way to stop the start-up, with the steps that may still be logged. The stop comes from a
// named step, from the core script or from a command.
struct StopCase
{
    const char* name;
    const char* stopAfter; // a step, or empty when a script or command stops
    const char* coreScript;
    const char* commands;
    EventLog expected;
};

class StartupStopTest : public ApplicationRunTest, public testing::WithParamInterface<StopCase>
{
};

// Clearing the running flag at any start-up step skips the rest, the main loop and the save, but
// never the teardown.
TEST_P(StartupStopTest, SkipsTheRestButTearsDown)
{
    const StopCase& c = GetParam();
    writeDataFolder("data", c.commands);
    // Replaces the core script that writeDataFolder has just written. The order matters: the other
    // way round, the case's own script would be lost.
    writeFile("data/engine/core.lua", c.coreScript);
    enter(".");
    StepApplication app(m_log, kApplicationRunManifestPath);
    setApplication(&app);
    app.stopAfter = c.stopAfter;
    EventLog teardown;
    // The settings write to a log of their own, so the step log stays comparable. Cases that stop
    // before the game's start never run the hook and leave this log empty.
    app.startHook = [&teardown](StepApplication& self)
    { self.setGameSettings(std::make_unique<RecordingSettings>(teardown, nullptr)); };

    app.run();

    EXPECT_EQ(m_log, c.expected);
    EXPECT_FALSE(app.isRunning());
    EXPECT_EQ(app.getLuaState(), nullptr);
    // Settings created by the start hook are deleted without a save.
    if (!teardown.empty())
    {
        // The destructor is the sole entry. A save would have been recorded before it.
        EXPECT_EQ(teardown, EventLog{"~settings"});
    }
}

// The core script first runs while the object factory is being created, so a stop in it still logs
// "createObjectFactory" but no "runEngineScripts". A stop command ends the list at once: "greet"
// with "late" is never dispatched, yet the "executeManifest" step itself is logged.
INSTANTIATE_TEST_SUITE_P(
    Steps, StartupStopTest,
    testing::Values(StopCase{"ExitAppInCoreScript",
                             "",
                             "tovan.exitApp()\n",
                             "",
                             {"loadManifest", "createObjectFactory", "destroyManagers"}},
                    StopCase{"AfterEngineScripts",
                             "runEngineScripts",
                             "",
                             "",
                             {"loadManifest", "createObjectFactory", "runEngineScripts", "destroyManagers"}},
                    StopCase{"StopCommandEndsTheList",
                             "",
                             "",
                             "    <Command name=\"stop\"/>\n    <Command name=\"greet\" who=\"late\"/>\n",
                             {"loadManifest", "createObjectFactory", "runEngineScripts", "command:stop",
                              "executeManifest", "destroyManagers"}},
                    StopCase{"AfterConnect",
                             "connectManagers",
                             "",
                             "",
                             {"loadManifest", "createObjectFactory", "runEngineScripts", "executeManifest",
                              "connectManagers", "destroyManagers"}},
                    StopCase{"InStartHook",
                             "onGameStart",
                             "",
                             "",
                             {"loadManifest", "createObjectFactory", "runEngineScripts", "executeManifest",
                              "connectManagers", "onGameStart", "destroyManagers"}}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(ApplicationRunTest, WithoutTaskManagerTheMainLoopReturnsAndTheRunSaves)
{
    writeDataFolder("data");
    enter(".");
    // Neither a manifest command nor a start hook provides a task manager here, so the main loop
    // has nothing to run. It must report that and return, not spin forever.
    StepApplication app(m_log, kApplicationRunManifestPath);
    testing::internal::CaptureStderr();
    app.run();
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("no task manager"), std::string::npos) << output;
    // The last two entries show that this counts as a normal end: the save still happens, directly
    // before the teardown.
    EXPECT_EQ(m_log.back(), "destroyManagers");
    EXPECT_EQ(m_log[m_log.size() - 2], "saveAll");
}

TEST_F(ApplicationRunTest, ATerminationSignalDuringTheStartUpEndsItAndSaves)
{
    writeDataFolder("data");
    enter(".");
    StepApplication app(m_log, kApplicationRunManifestPath);
    // The request is already pending when run begins, so it is noticed at the first opportunity,
    // after the manifest has been loaded.
    platform::os::requestTermination(SIGTERM);
    testing::internal::CaptureStderr();
    app.run();
    const std::string output = testing::internal::GetCapturedStderr();
    // The request is process-wide. Left set, it would end the runs of the tests that follow.
    platform::os::clearTerminationRequest();
    EXPECT_NE(output.find("Termination signal 15: the game ends and saves"), std::string::npos) << output;
    EXPECT_FALSE(app.isRunning());
    // Unlike a start-up stopped through the running flag, which skips the save, a termination
    // signal leads to one even this early.
    const std::vector<std::string> expected = {"loadManifest", "saveAll", "destroyManagers"};
    EXPECT_EQ(m_log, expected);
}

TEST_F(ApplicationRunTest, ResourceLoaderLosesItsSectionsBeforeTheTeardown)
{
    writeDataFolder("data");
    enter(".");
    StepApplication app(m_log, kApplicationRunManifestPath);
    // Stops the run before the command list and the main loop, so what the resource manager
    // records comes from the way down.
    app.stopAfter = "runEngineScripts";
    EventLog events;
    app.startHook = nullptr;
    // Created before the start-up stops, as a manifest command would.
    app.setResourceManager(std::make_unique<RecordingResources>(events));
    app.run();
    ASSERT_FALSE(events.empty());
    // The load progress is cleared before anything else happens to the manager, and its
    // destruction comes last. The assertion above guards front and back against an empty log.
    EXPECT_EQ(events.front(), "resources.clearLoadProgress");
    EXPECT_EQ(events.back(), "~resources");
}

// A window whose queue restores it from minimised on the third look.
class RestoringWindow : public RecordingWindow
{
public:
    using RecordingWindow::RecordingWindow;

    bool dispatchNextMessage() override
    {
        // Each call counts as one look at the queue. The first two find it empty, the third
        // restores the window and reports a message handled, and later ones find it empty again.
        if (++looks == 3)
        {
            setMinimizedForTest(false);
            return true;
        }
        return false;
    }

    int looks = 0;
};

TEST_F(ApplicationRunTest, MessagesComeFirstAndAMinimisedWindowRunsNoFrames)
{
    writeDataFolder("data");
    enter(".");
    StepApplication app(m_log, kApplicationRunManifestPath);
    EventLog events;
    // The raw pointer stays for the tasks to read, while the hook passes ownership to the
    // application. It must not be used after run, which destroys the window.
    auto* window = new RestoringWindow(events);
    window->setMinimizedForTest(true);
    // The count is copied out during the first frame because the window is gone after the run. A
    // value of -1 would mean that no frame ever ran.
    int looksAtFirstFrame = -1;
    ActionTask first(1, [&] { looksAtFirstFrame = window->looks; });
    // Ends the run on its second frame by clearing the flag directly.
    ActionTask quitter(2, [&app] { app.setRunning(false); });
    app.startHook = [&](StepApplication& self)
    {
        self.setGameWindow(std::unique_ptr<GameWindow>(window));
        self.setTaskManager(std::make_unique<TaskManagerTimed>());
        self.getTaskManager()->addTask(&first);
        self.getTaskManager()->addTask(&quitter);
    };
    app.run();
    // Two idle turns, the restoring message, then an empty queue before the first frame.
    EXPECT_EQ(looksAtFirstFrame, 4);
    // The idle turns while the window was minimised did not count as frames, so the quitter saw
    // just its own two.
    EXPECT_EQ(quitter.frames(), 2);
}

TEST_F(ApplicationRunTest, SavedDataFunctionsNameTheGamesFolders)
{
    enter(".");
    Application app(kApplicationRunManifestPath);
    setApplication(&app);
    // The saved data folder is named after the game id, so the id has to be set before a script
    // asks for the folder.
    app.setGameId("Lark Test");
    app.createLuaState();
    LuaState* lua = app.getLuaState();
    ASSERT_NE(lua, nullptr);

    const std::string saved = lua->doString("return tovan.getSavedDataDir()").toString();
    const std::string temp = lua->doString("return tovan.getTempDir()").toString();
    // The id goes through makeSafeFileName, so the folder may be spelled differently from "Lark
    // Test". The expected path applies the same conversion.
    EXPECT_EQ(std::filesystem::path(saved), m_root / "home/Brindle/Games" / makeSafeFileName("Lark Test"));
    // The folders must exist on disk, not just be named, so a script can write to them straight
    // away.
    EXPECT_TRUE(std::filesystem::is_directory(saved));
    EXPECT_EQ(std::filesystem::path(temp), std::filesystem::path(saved) / "_temp");
    EXPECT_TRUE(std::filesystem::is_directory(temp));

    // Checked before and after, to show that it is the script's call that clears the flag. Nothing
    // is torn down by it: the application and its Lua state are still in place.
    EXPECT_TRUE(app.isRunning());
    lua->doString("tovan.exitApp()");
    EXPECT_FALSE(app.isRunning());
}

TEST_F(ApplicationRunTest, LuaStateIsCreatedOnce)
{
    enter(".");
    Application app(kApplicationRunManifestPath);
    app.createLuaState();
    LuaState* first = app.getLuaState();
    // The factory needs a Lua state and creates one when there is none. Here it must keep the
    // existing one, or all that was registered in it would be lost.
    app.createObjectFactory();
    EXPECT_EQ(app.getLuaState(), first);
    EXPECT_NE(app.getObjectFactory(), nullptr);
    // The object factory publishes its class list beside the application's functions.
    EXPECT_TRUE(first->getEngineTable()["getCppClassNames"].isCallable());
    EXPECT_TRUE(first->getEngineTable()["exitApp"].isCallable());
}

TEST_F(ApplicationRunTest, EveryEngineModifierClassIsKnownToLuaAfterTheFactoriesAreRegistered)
{
    writeDataFolder("data");
    enter("data");
    Application app(kApplicationRunManifestPath);
    // No separate call creates the Lua state: creating the object factory brings it along, and the
    // classes are then known to scripts.
    app.createObjectFactory();
    LuaState* lua = app.getLuaState();
    ASSERT_NE(lua, nullptr);
    for (const char* name : {"AnimTree", "Modifier", "ModifierGroup", "ModifierAlpha", "ModifierFraction",
                             "ModifierFrame", "ModifierDelay", "ModifierVisibility", "GameNode"})
        EXPECT_TRUE(lua->getClass(name).isTable()) << name;
    // The visibility fade is a timed modifier to scripts.
    EXPECT_TRUE(
        lua->doString(
               "return rawget(getClass('ModifierVisibility'), '__base') == getClass('ModifierFraction')")
            .toBool());
}

TEST_F(ApplicationRunTest, LuaGlobalWithoutLuaStateIsNil)
{
    Application app(kApplicationRunManifestPath);
    testing::internal::CaptureStderr();
    // No Lua state has been created, so there is no table to look in. The call must report this
    // and return an empty value, not crash.
    LuaVar value = app.getLuaGlobal("anything");
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(value.isNumber());
    EXPECT_NE(output.find("ptr != 0"), std::string::npos) << output;
}

TEST_F(ApplicationRunTest, DestroyingTheApplicationClearsTheProcessPointer)
{
    // Created on the heap so that the test decides when the destructor runs and can look at the
    // process pointer afterwards.
    auto* app = new Application(kApplicationRunManifestPath);
    setApplication(app);
    EXPECT_EQ(getApplication(), app);
    // The destructor clears the pointer, which is why tests that set it to a local application
    // need not reset it themselves.
    delete app;
    EXPECT_EQ(getApplication(), nullptr);
}

} // namespace
} // namespace Tovan2::test
