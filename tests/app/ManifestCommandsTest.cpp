// The engine's manifest commands run through a real application on a manifest written by the test.
#include "tests/app/ApplicationTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedEnv.h"

#include "engine/core/containers/Random.h"
#include "engine/scene/modifiers/AnimTree.h"

#include "engine/render/renderer/Renderer.h"
#include "engine/scene/managers/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace Tovan2::test
{
namespace
{

const char* const kManifestCommandsManifestPath = "properties/application.xml";

// A test writes its commands as XML text, passes them to run() and inspects the application left
// in m_app. The temporary folder is entered first because the manifest and the files it names have
// relative paths.
class ManifestCommandsTest : public ApplicationFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationFolderTest::SetUp();
        enter(".");
    }

    void TearDown() override
    {
        m_app.reset();
        ApplicationFolderTest::TearDown();
    }

    // Runs the commands through a fresh application, which stays for the test to inspect; the
    // debug output.
    std::string run(const std::string& commands)
    {
        writeFile(kManifestCommandsManifestPath, manifestWith(commands));
        // The previous application must not stay current while it is replaced. make_unique builds
        // the new one before the assignment destroys the old one, so for a moment both exist, with
        // neither of them current.
        setApplication(nullptr);
        m_app = std::make_unique<Application>(kManifestCommandsManifestPath);
        setApplication(m_app.get());
        // Capturing starts after construction, so the returned text holds what the object factory
        // and the manifest commands log and nothing from the constructor.
        testing::internal::CaptureStderr();
        // As in a run: the Lua state and the object factory exist before the manifest runs.
        m_app->createObjectFactory();
        m_app->executeManifest();
        return testing::internal::GetCapturedStderr();
    }

    std::unique_ptr<Application> m_app;
};

TEST_F(ManifestCommandsTest, TheLaterGameIdWinsAndTheApplicationKeysApply)
{
    run(command("application", "gameid=\"first\" widescreencontent=\"true\" supressassert=\"true\"") +
        command("gameid", "gameid=\"second\""));
    EXPECT_EQ(m_app->getGameId(), "second");
    // The second command has no "widescreencontent": absent reads as false.
    EXPECT_FALSE(m_app->isWideScreenContent());
    // Only a present "supressassert" changes the setting.
    EXPECT_TRUE(m_app->isSuppressAsserts());
}

TEST_F(ManifestCommandsTest, ARendererWithoutWindowFailsTheStartAndIsNotKept)
{
    // No gamewindow command comes before this one, so the renderer has nothing to draw into. The
    // failure shows in the application's state: no renderer is kept, it no longer counts as
    // running, and the start is marked as failed.
    run(command("renderer", ""));
    EXPECT_EQ(m_app->getRenderer(), nullptr);
    EXPECT_FALSE(m_app->isRunning());
    EXPECT_TRUE(m_app->hasStartFailed());
}

using testsupport::operator<<;

// One row of the table below: the value of the "type" attribute and the mode the archive must get
// from it.
struct ArchiveCase
{
    // Becomes part of the test's name, so it must be unique within the table and made of letters
    // and digits.
    const char* name;
    const char* type; // null: no "type"
    uint32_t mode;
};

class FileArchiveCommandTest : public ManifestCommandsTest, public testing::WithParamInterface<ArchiveCase>
{
};

TEST_P(FileArchiveCommandTest, ModeFollowsTheType)
{
    const ArchiveCase& c = GetParam();
    // A null type leaves the attribute out altogether, which is a different input from an
    // attribute with an empty value.
    const std::string type = c.type ? "type=\"" + std::string(c.type) + "\"" : std::string();
    // The test writes no file of this name. The archive object has to exist all the same, since
    // its mode is read from it below.
    run(command("filearchive", "file=\"nothing-here.dat\" " + type));
    ASSERT_NE(m_app->getFileArchive(), nullptr);
    EXPECT_EQ(m_app->getFileArchive()->getMode(), c.mode);
}

// The mode of "encryptzip" combines the other two: 2 for "zip" and 4 for "encryptfile" give 6. The
// comparison is case-sensitive, so "EncryptZip" is not recognised and falls back to 0, the same as
// "file" or no type.
INSTANTIATE_TEST_SUITE_P(
    Types, FileArchiveCommandTest,
    testing::Values(ArchiveCase{"Absent", nullptr, 0}, ArchiveCase{"File", "file", 0},
                    ArchiveCase{"Zip", "zip", 2}, ArchiveCase{"EncryptFile", "encryptfile", 4},
                    ArchiveCase{"EncryptZip", "encryptzip", 6}, ArchiveCase{"OtherCase", "EncryptZip", 0}),
    [](const testing::TestParamInfo<ArchiveCase>& info) { return std::string(info.param.name); });

// One row of the table below: the attribute text as it goes into the command, and the resulting
// frame time in whole milliseconds.
struct FrameTimeCase
{
    const char* name;
    const char* attributes;
    int64_t frameTime;
};

class TaskManagerCommandTest : public ManifestCommandsTest, public testing::WithParamInterface<FrameTimeCase>
{
};

TEST_P(TaskManagerCommandTest, FrameTimeComesFromMaxFps)
{
    run(command("taskmanager", GetParam().attributes));
    ASSERT_NE(m_app->getTaskManager(), nullptr);
    EXPECT_EQ(m_app->getTaskManager()->getFrameTime(), GetParam().frameTime);
}

// The frame time is 1000 / max_fps with the fraction dropped: 1000 / 60 = 16.67 gives 16 and 1000
// / 30 = 33.33 gives 33. A missing, zero or negative rate gives 16, the value for 60 frames per
// second.
INSTANTIATE_TEST_SUITE_P(Rates, TaskManagerCommandTest,
                         testing::Values(FrameTimeCase{"Sixty", "max_fps=\"60\"", 16},
                                         FrameTimeCase{"Thirty", "max_fps=\"30\"", 33},
                                         FrameTimeCase{"Absent", "", 16},
                                         // No division by zero or by a negative rate.
                                         FrameTimeCase{"Zero", "max_fps=\"0\"", 16},
                                         FrameTimeCase{"Negative", "max_fps=\"-5\"", 16}),
                         [](const testing::TestParamInfo<FrameTimeCase>& info)
                         { return std::string(info.param.name); });

TEST_F(ManifestCommandsTest, RandomIsSeededFromTheEnabledSeedOnly)
{
    run("    <Command name=\"random\"><Node id=\"seed\" value=\"-7\"/></Command>\n");
    ASSERT_NE(m_app->getRandom(), nullptr);
    // The seed is widened to 64 signed bits before it becomes unsigned, so -7 turns into 2^64 - 7.
    // The expected generator has to take the same route, or the two states would differ.
    Random expected(static_cast<uint64_t>(int64_t{-7}));
    // Comparing the states rather than a drawn number also shows that nothing has drawn from the
    // application's generator since it was seeded.
    EXPECT_EQ(m_app->getRandom()->state(), expected.state());

    // An editor-only seed is passed over for the clock.
    run("    <Command name=\"random\"><Node id=\"seed\" value=\"-7\" onlyeditor=\"true\"/></Command>\n");
    ASSERT_NE(m_app->getRandom(), nullptr);
    EXPECT_NE(m_app->getRandom()->state(), expected.state());
}

TEST_F(ManifestCommandsTest, SecondCopyOfTheSameGameStopsAtCheckInstance)
{
    Application first(kManifestCommandsManifestPath);
    first.setGameId("locked-game");
    // checkInstance returns true when another copy holds the lock for this game id, so false means
    // that this application now has it. It has to live until the end of the test, because the lock
    // goes with it.
    ASSERT_FALSE(first.checkInstance());

    // The order matters: the lock belongs to a game id, so "gameid" must come before
    // "checkinstance". The "taskmanager" command stands last to show that the run was cut off
    // there.
    run(command("gameid", "gameid=\"locked-game\"") + command("checkinstance") + command("taskmanager"));
    EXPECT_FALSE(m_app->isRunning());
    // The commands after it did not run.
    EXPECT_EQ(m_app->getTaskManager(), nullptr);

    // Another game is not held back by it.
    run(command("gameid", "gameid=\"other-game\"") + command("checkinstance"));
    EXPECT_TRUE(m_app->isRunning());
}

TEST_F(ManifestCommandsTest, InstanceLockGoesWithTheApplication)
{
    {
        Application first(kManifestCommandsManifestPath);
        first.setGameId("short-lived");
        // Both applications live in the same process, so the lock has to be given up by the
        // destructor at the closing brace. A lock that lasted until the process ends would make
        // the second check return true.
        ASSERT_FALSE(first.checkInstance());
    }
    Application second(kManifestCommandsManifestPath);
    second.setGameId("short-lived");
    EXPECT_FALSE(second.checkInstance());
}

TEST_F(ManifestCommandsTest, AnUnwritableSavedDataFolderLocksOutsideItAndSaysSo)
{
    // A file where the saved-data root should be: nothing can be made below it.
    writeFile("blocked", "not a folder");
    makeFolder("runtime");
    // The saved-data root now points at a plain file, so a lock below it cannot be made, and the
    // runtime folder is where the replacement lock has to turn up.
    testsupport::ScopedEnv dataHome("LARKSPUR_DATA_HOME", (m_root / "blocked").string());
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (m_root / "runtime").string());
    Application first(kManifestCommandsManifestPath);
    // The slash is a path separator, so this id cannot serve as a file name as it stands and still
    // has to lead to a working lock.
    first.setGameId("read only/game");
    testing::internal::CaptureStderr();
    ASSERT_FALSE(first.checkInstance());
    const std::string log = testing::internal::GetCapturedStderr();
    // The message must name both the failure and the place used instead. The rest of the lock's
    // name after the prefix is left open.
    EXPECT_NE(log.find("cannot be taken; using " + (m_root / "runtime").string() + "/larkspur-"),
              std::string::npos)
        << log;
    Application second(kManifestCommandsManifestPath);
    second.setGameId("read only/game");
    EXPECT_TRUE(second.checkInstance()) << "a second copy must not run over the same saves";
}

TEST_F(ManifestCommandsTest, ManagersAreCreatedInOrderFromTheirCommands)
{
    run(command("lua") + command("taskmanager") + command("imagemanager") + command("gametree") +
        command("basicproperties"));
    EXPECT_NE(m_app->getLuaState(), nullptr);
    ASSERT_NE(m_app->getImageManager(), nullptr);
    EXPECT_NE(m_app->getGameTree().get(), nullptr);
    EXPECT_NE(m_app->getBasicProperties(), nullptr);
}

TEST_F(ManifestCommandsTest, AnimTreeOwnsItselfAndIsPublishedToScripts)
{
    run(command("animtree"));
    ASSERT_NE(m_app->getAnimTree(), nullptr);
    // getTree gives the tree a node belongs to. The anim tree is its own root, so it must answer
    // with its own address and not with null or the game tree.
    EXPECT_EQ(m_app->getAnimTree()->getTree(), m_app->getAnimTree());
    // No "lua" command is needed, because run() has the Lua state made before the manifest.
    // Indexing a missing anim table would be a Lua error, so the script depends on the table as
    // well as on its animtree entry.
    EXPECT_TRUE(m_app->getLuaState()->doString("return anim.animtree ~= nil").toBool());
}

TEST_F(ManifestCommandsTest, DataManagerWithoutFilesIsReportedNotFatal)
{
    // The "taskmanager" command follows so that its manager can show below that the run went on
    // after the reported error.
    const std::string output = run(command("datamanager") + command("taskmanager"));
    EXPECT_NE(output.find("\"files\""), std::string::npos) << output;
    EXPECT_NE(m_app->getDataManager(), nullptr);
    EXPECT_NE(m_app->getTaskManager(), nullptr);
}

TEST_F(ManifestCommandsTest, ActivatingAnUnknownSceneIsLoggedAndShowsNoScene)
{
    // The data manager is given no files and therefore has no scene definitions, which makes
    // "nowhere" an unknown name.
    const std::string output = run(command("datamanager") + command("taskmanager") + command("scenemanager") +
                                   command("activatescene", "scene=\"nowhere\""));
    ASSERT_NE(m_app->getSceneManager(), nullptr);
    EXPECT_NE(output.find("activatescene: there is no scene \"nowhere\""), std::string::npos) << output;
    EXPECT_EQ(m_app->getSceneManager()->currentScene(), nullptr);
}

TEST_F(ManifestCommandsTest, ResourceManagerWithoutPreloadReturnsOnceTheLoaderIsIdle)
{
    // An empty root gives the loader nothing to load. The test does not wait or poll after run(),
    // so the command itself must not return before the loader is idle.
    writeFile("sections.xml", "<?xml version=\"1.0\" ?>\n<root/>\n");
    run("    <Command name=\"resourcemanager\"><Vector id=\"files\"><Node file=\"sections.xml\"/>"
        "</Vector></Command>\n");
    ASSERT_NE(m_app->getResourceManager(), nullptr);
    EXPECT_TRUE(m_app->getResourceManager()->isLoadingDone());
}

// The sections nothing is drawn without are loaded by the command itself, on the calling thread:
// the loader thread is not started for them.
TEST_F(ManifestCommandsTest, PreloadedSectionsAreLoadedBeforeTheCommandReturnsWithoutTheLoaderThread)
{
    // None of the three sound files is written, so each load attempted here fails. Section "first"
    // is listed for preloading below and "later" is not.
    writeFile("sections.xml", "<?xml version=\"1.0\" ?>\n<root><Vector id=\"Sections\">"
                              "<Section name=\"first\"><Sound id=\"a\" file=\"missing_a.ogg\"/>"
                              "<Sound id=\"b\" file=\"missing_b.ogg\"/></Section>"
                              "<Section name=\"later\"><Sound id=\"c\" file=\"missing_c.ogg\"/></Section>"
                              "</Vector></root>\n");
    // "unknown" names no section of the file. It stands after "first" in the preload list and must
    // not keep the command from finishing.
    const std::string output =
        run("    <Command name=\"resourcemanager\"><Vector id=\"files\"><Node file=\"sections.xml\"/>"
            "</Vector><Vector id=\"preloadsections\"><Node section=\"first\"/><Node section=\"unknown\"/>"
            "</Vector></Command>\n");
    ResourceManager* resources = m_app->getResourceManager();
    ASSERT_NE(resources, nullptr);
    // A section counts as loaded once its loads have been attempted, even if they failed: neither
    // sound of "first" exists.
    EXPECT_TRUE(resources->getSection("first")->isLoaded());
    EXPECT_FALSE(resources->getSection("later")->isLoaded());
    EXPECT_FALSE(resources->isRunning());
    // Done means that no requested load is outstanding, not that each section is loaded: "later"
    // is still unloaded at this point.
    EXPECT_TRUE(resources->isLoadingDone());
    // The missing files are reported as any failed load is.
    EXPECT_NE(output.find("The resource 'a' did not load"), std::string::npos) << output;
}

// A command that builds a manager, repeated after something took the first one: the repeat is
// refused with a logged error, and whoever holds the first one can still use it.
struct RepeatCase
{
    const char* name;
    std::string commands;
    // The command that run() appends once more. It must already occur in commands, otherwise it
    // would be a first run and nothing would be refused.
    const char* repeated;
    // What the manager's users still hold, checked after the run.
    std::function<void(Application&)> check;
};

class RepeatedCommandTest : public ManifestCommandsTest, public testing::WithParamInterface<RepeatCase>
{
};

TEST_P(RepeatedCommandTest, IsRefusedAndTheFirstManagerStaysWithItsUsers)
{
    const RepeatCase& c = GetParam();
    // The size is meant for "gamewindow", whose second run must be refused for being a repeat and
    // not for lacking a size. The other commands simply get it too.
    const std::string output = run(c.commands + command(c.repeated, "width=\"320\" height=\"200\""));
    EXPECT_NE(output.find("manifest command \"" + std::string(c.repeated) + "\" is repeated and skipped"),
              std::string::npos)
        << output;
    // An ASSERT or GTEST_SKIP inside the check returns from the check alone, not from this test
    // body, so the call stays last.
    c.check(*m_app);
}

const std::string kWindow = command("gamewindow", "width=\"320\" height=\"200\" fullscreen=\"false\"");

INSTANTIATE_TEST_SUITE_P(
    Managers, RepeatedCommandTest,
    testing::Values(
        RepeatCase{"WindowAfterInputHandler", kWindow + command("gametree") + command("inputhandler"),
                   "gamewindow",
                   [](Application& app)
                   {
                       ASSERT_NE(app.getInputHandler(), nullptr);
                       // Had the repeat replaced the window, the handler would still point at the
                       // first one and the two addresses would differ.
                       EXPECT_EQ(app.getInputHandler()->getWindow(), app.getGameWindow());
                       // A frame of input reads the window's cursor.
                       app.getInputHandler()->update(16);
                   }},
        RepeatCase{"ImageManagerAfterRenderer",
                   command("taskmanager") + command("imagemanager") + kWindow + command("renderer"),
                   "imagemanager",
                   [](Application& app)
                   {
                       // Whether a renderer can be made depends on the display. Without one the
                       // relation below cannot be checked and the case is skipped, though the
                       // refusal of the repeat has already been tested by then.
                       if (!app.getRenderer())
                           GTEST_SKIP() << "no renderer on this display";
                       EXPECT_EQ(app.getRenderer()->getImageManager(), app.getImageManager());
                   }},
        RepeatCase{"TaskManagerAfterImageManager", command("taskmanager") + command("imagemanager"),
                   "taskmanager",
                   [](Application& app)
                   {
                       ASSERT_NE(app.getImageManager(), nullptr);
                       // The image manager takes its time from the task manager that existed when
                       // it was built, so the application must still hold that same one after the
                       // repeat.
                       EXPECT_EQ(app.getImageManager()->getClock(), app.getTaskManager());
                   }},
        RepeatCase{"RendererAfterParticleManager",
                   command("imagemanager") + kWindow + command("renderer") + command("particlemanager"),
                   "renderer",
                   [](Application& app)
                   {
                       if (!app.getRenderer())
                           GTEST_SKIP() << "no renderer on this display";
                       EXPECT_NE(app.getParticleManager(), nullptr);
                   }},
        RepeatCase{"InputHandlerAfterCheatManager",
                   kWindow + command("gametree") + command("inputhandler") + command("cheatmanager"),
                   "inputhandler",
                   [](Application& app)
                   {
                       ASSERT_NE(app.getInputHandler(), nullptr);
                       // The cheat manager listens to the first handler, which must still run.
                       app.getInputHandler()->update(16);
                   }},
        RepeatCase{"TreeAfterSceneManager",
                   command("gametree") + command("animtree") + command("scenemanager"), "gametree",
                   [](Application& app) { EXPECT_NE(app.getGameTree().get(), nullptr); }}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

// Every command that builds a manager refuses a second run, also from a later manifest; the
// commands that build nothing run again.
TEST_F(ManifestCommandsTest, EveryManagerCommandRunsOnceAndTheOthersRepeat)
{
    // These commands run here without attributes. The list builds the manifest and is then used
    // again to look for one refusal per name.
    const char* const once[] = {"basicproperties", "gametree",        "animtree",         "imagemanager",
                                "random",          "settingsmanager", "highscoremanager", "playermanager",
                                "taskmanager",     "filearchive",     "soundmanager",     "scenemanager"};
    std::string commands;
    for (const char* name : once)
        commands += command(name);
    run(commands);
    testing::internal::CaptureStderr();
    // The same application runs the same manifest again, so each listed command now meets the
    // manager it built the first time.
    m_app->executeManifest();
    const std::string repeated = testing::internal::GetCapturedStderr();
    for (const char* name : once)
        EXPECT_NE(repeated.find("\"" + std::string(name) + "\" is repeated and skipped"), std::string::npos)
            << name;

    // run() makes a fresh application, so the managers built above do not count here. The repeats
    // under test are those inside this one manifest.
    const std::string output = run(command("gameid", "gameid=\"a\"") + command("gameid", "gameid=\"b\"") +
                                   command("lua") + command("lua"));
    EXPECT_EQ(output.find("is repeated"), std::string::npos) << output;
    EXPECT_EQ(m_app->getGameId(), "b");
}

} // namespace
} // namespace Tovan2::test
