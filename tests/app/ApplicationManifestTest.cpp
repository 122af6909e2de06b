/*
 * Runs manifests through an application that logs its steps, and compares the log and the error
 * output with what each manifest should cause. Most tests hand runManifest a text made of
 * commands; it writes the file, executes it and returns what went to stderr, while m_log keeps the
 * commands that were reached. A "greet" command leaves two entries, one when it is dispatched and
 * one when it has run, so a skipped command can be told from one that was tried and failed. A
 * later command in the list shows that the run went on after the problem.
 */
#include "tests/app/ApplicationTestSupport.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Tovan2::test
{
namespace
{

const char* const kManifestPath = "properties/application.xml";

class ApplicationManifestTest : public ApplicationFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationFolderTest::SetUp();
        enter(".");
    }

    // Writes the manifest and runs its commands through a fresh application; the debug output.
    std::string runManifest(const std::string& manifestText, bool* result = nullptr)
    {
        // The manifest has to be on disk before executeManifest reads it. The application is a
        // local, so the process pointer is set for the run alone and cleared before the function
        // returns.
        writeFile(kManifestPath, manifestText);
        StepApplication app(m_log, kManifestPath);
        setApplication(&app);
        testing::internal::CaptureStderr();
        bool ran = app.executeManifest();
        std::string output = testing::internal::GetCapturedStderr();
        if (result)
            *result = ran;
        setApplication(nullptr);
        // The step's own entry is taken out, which leaves the commands alone for the tests to
        // compare.
        m_log.erase(std::remove(m_log.begin(), m_log.end(), "executeManifest"), m_log.end());
        return output;
    }

    EventLog m_log;
};

using testsupport::operator<<;

struct OnlyEditorCase
{
    const char* name;
    const char* value; // null: no "onlyeditor" at all
    bool enabled;
};

// Each case is checked twice: by asking isCommandEnabled directly and by running a manifest that
// holds the command.
class OnlyEditorTest : public ApplicationManifestTest, public testing::WithParamInterface<OnlyEditorCase>
{
};

TEST_P(OnlyEditorTest, DecidesWhetherTheCommandRuns)
{
    const OnlyEditorCase& c = GetParam();
    PropertyNode node("", "Command");
    node.add(new PropertyValue("name", std::string("greet")));
    // A null value leaves the property out altogether, which is a different case from an empty
    // string.
    if (c.value)
        node.add(new PropertyValue("onlyeditor", std::string(c.value)));
    Application app(kManifestPath);
    EXPECT_EQ(app.isCommandEnabled(node), c.enabled);

    const std::string attribute = c.value ? "onlyeditor=\"" + std::string(c.value) + "\"" : std::string();
    runManifest(
        manifestWith(command("greet", "who=\"first\" " + attribute) + command("greet", "who=\"after\"")));
    EventLog expected;
    // A disabled command is dropped before it is dispatched, so not even "command:greet" is logged
    // for it. For "true" the log is just "command:greet", "greeted:after"; for "false" the two
    // entries of "first" come before these.
    if (c.enabled)
        expected = {"command:greet", "greeted:first"};
    expected.push_back("command:greet");
    expected.push_back("greeted:after");
    EXPECT_EQ(m_log, expected);
}

// The comparison is exact: absent, empty and "false" let the command run, while "False" and "yes"
// disable it just as "true" does.
INSTANTIATE_TEST_SUITE_P(
    Values, OnlyEditorTest,
    testing::Values(OnlyEditorCase{"Absent", nullptr, true}, OnlyEditorCase{"False", "false", true},
                    OnlyEditorCase{"Empty", "", true}, OnlyEditorCase{"True", "true", false},
                    OnlyEditorCase{"CapitalisedFalse", "False", false},
                    OnlyEditorCase{"Other", "yes", false}),
    [](const testing::TestParamInfo<OnlyEditorCase>& info) { return std::string(info.param.name); });

TEST_F(ApplicationManifestTest, OnlyEditorThatIsNotAValueDisablesTheCommand)
{
    PropertyNode node("", "Command");
    node.add(new PropertyValue("name", std::string("greet")));
    // Here "onlyeditor" is a child node and not a value. It must count as set, not as absent.
    node.addNode("onlyeditor", "Node");
    Application app(kManifestPath);
    EXPECT_FALSE(app.isCommandEnabled(node));
}

TEST_F(ApplicationManifestTest, UnknownCommandsAndElementsThatAreNoNodesAreSkippedSilently)
{
    const std::string output =
        runManifest(manifestWith(command("nosuchcommand") + "    <String>greet</String>\n" +
                                 command("appstartcursor") + command("greet", "who=\"still here\"")));
    // The String element leaves no entry at all, whereas the two commands without effect are
    // dispatched and logged before nothing comes of them.
    EXPECT_EQ(m_log, (EventLog{"command:nosuchcommand", "command:appstartcursor", "command:greet",
                               "greeted:still here"}));
    EXPECT_EQ(output, "");
}

TEST_F(ApplicationManifestTest, CommandWithoutNameIsReportedAndSkipped)
{
    const std::string output =
        runManifest(manifestWith("    <Command gameid=\"x\"/>\n" + command("greet", "who=\"next\"")));
    EXPECT_EQ(m_log, (EventLog{"command:?", "command:greet", "greeted:next"}));
    EXPECT_NE(output.find("manifest command without a name lacks the required key \"name\""),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("px != 0"), std::string::npos) << output;
}

TEST_F(ApplicationManifestTest, MissingRequiredKeyIsReportedAndTheCommandSkipped)
{
    // "who" present but not a value counts as missing too.
    const std::string output = runManifest(
        manifestWith(command("greet") + "    <Command name=\"greet\"><Node id=\"who\"/></Command>\n" +
                     command("greet", "who=\"third\"")));
    // All three commands are dispatched, but the two without a usable "who" stop before greeting.
    EXPECT_EQ(m_log, (EventLog{"command:greet", "command:greet", "command:greet", "greeted:third"}));
    EXPECT_NE(output.find("manifest command \"greet\" lacks the required key \"who\" and is skipped"),
              std::string::npos)
        << output;
}

TEST_F(ApplicationManifestTest, ManifestWithoutCommandListIsReported)
{
    bool ran = true;
    const std::string output = runManifest(
        "<?xml version=\"1.0\" ?>\n<root><Vector id=\"other\"><Command name=\"greet\"/></Vector></root>\n",
        &ran);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(m_log.empty());
    EXPECT_NE(output.find("holds no command list \"commands\""), std::string::npos) << output;
}

TEST_F(ApplicationManifestTest, ManifestThatCannotBeReadRunsNothing)
{
    StepApplication app(m_log, "properties/missing.xml");
    EXPECT_FALSE(app.executeManifest());
    // The step is logged even though it failed, and no command follows it.
    EXPECT_EQ(m_log, EventLog{"executeManifest"});
}

// The window's creation puts up the busy cursor; the end of the command list takes it down.
class WindowCommandApplication : public StepApplication
{
public:
    WindowCommandApplication(EventLog& log, EventLog& events) : StepApplication(log), m_events(events) {}

    void executeCommand(const PropertyNode& command) override
    {
        if (command.getString("name") == "window")
        {
            // The window must exist before the cursor is acquired, since the owners are counted on
            // the window. The count is taken here, while the command list is still running,
            // because it is gone afterwards.
            setGameWindow(std::make_unique<RecordingWindow>(m_events));
            getStartupCursor().setActive(true);
            getStartupCursor().acquire();
            ownersDuringCommands = getGameWindow()->getCursorOwners(STARTUP_CURSOR_ID).size();
            return;
        }
        StepApplication::executeCommand(command);
    }

    size_t ownersDuringCommands = 0;

private:
    EventLog& m_events;
};

TEST_F(ApplicationManifestTest, StartupCursorIsReleasedAfterTheLastCommand)
{
    writeFile(kManifestPath, manifestWith(command("window") + command("greet", "who=\"x\"")));
    EventLog events;
    WindowCommandApplication app(m_log, events);
    setApplication(&app);
    app.executeManifest();
    // One owner during the commands and none afterwards: without the first check, a cursor that
    // was never acquired would pass too.
    EXPECT_EQ(app.ownersDuringCommands, 1u);
    EXPECT_FALSE(app.getStartupCursor().isActive());
    EXPECT_TRUE(app.getGameWindow()->getCursorOwners(Application::STARTUP_CURSOR_ID).empty());
}

} // namespace
} // namespace Tovan2::test
