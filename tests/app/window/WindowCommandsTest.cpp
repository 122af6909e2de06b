// The manifest commands that make the window, the input handler and the cheat manager (on SDL's
// dummy video driver).
#include "tests/app/ApplicationTestSupport.h"

#include "engine/app/cheats/CheatManager.h"
#include "engine/app/input/InputHandler.h"
#include "engine/app/settings/GameSettings.h"
#include "engine/app/window/GameWindowSdl.h"

#include <gtest/gtest.h>

namespace Tovan2::test
{
namespace
{

// Handed to the application when it is made; run() rewrites the file there before each execution.
const char* const kManifestPath = "properties/application.xml";

class WindowCommandsTest : public ApplicationFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationFolderTest::SetUp();
        enter(".");
        app = std::make_unique<Application>(kManifestPath);
        setApplication(app.get());
    }

    // Undoes SetUp() in reverse. The global pointer is cleared before the application is
    // destroyed, so nothing can reach a dead one through it, and the base fixture cleans up last.
    void TearDown() override
    {
        setApplication(nullptr);
        app.reset();
        ApplicationFolderTest::TearDown();
    }

    // Writes a manifest holding the given commands, executes it and returns what went to stderr.
    // Execution is expected to succeed even when a command is faulty, so a test looks for the
    // complaint in the returned text.
    std::string run(const std::string& commands)
    {
        writeFile(kManifestPath, manifestWith(commands));
        testing::internal::CaptureStderr();
        EXPECT_TRUE(app->executeManifest());
        return testing::internal::GetCapturedStderr();
    }

    std::unique_ptr<Application> app;
};

TEST_F(WindowCommandsTest, TheWindowIsMadeWindowedWithTheDefaultTitleAndTheBusyCursor)
{
    run(command("gamewindow", "width=\"320\" height=\"200\" fullscreen=\"false\""));
    auto* window = dynamic_cast<GameWindowSdl*>(app->getGameWindow());
    ASSERT_NE(window, nullptr);
    // A zero id means that the platform made no window. The test is then skipped, because the
    // machine and not the command is at fault.
    if (window->platformWindowId() == 0)
        GTEST_SKIP() << "no window: " << window->getPlatformWindow().errorText();
    EXPECT_EQ(window->getWidth(), 320);
    EXPECT_EQ(window->getHeight(), 200);
    EXPECT_EQ(window->getTitle(), "Brindle Application");
    EXPECT_FALSE(window->isFullscreen()); // always made windowed; connectManagers switches
    EXPECT_FALSE(app->isFullscreen());
    // The services must share the window's own desktop object, not an equal one.
    EXPECT_EQ(app->getServices().getDesktop(), window->getDesktop());
    // The busy cursor covered the commands and was given back after the last one.
    EXPECT_FALSE(app->getStartupCursor().isActive());
    EXPECT_TRUE(window->getCursorOwners(Application::STARTUP_CURSOR_ID).empty());
}

// The width of 50000 is beyond the screen, so the fullscreen="false" in the command is overruled.
TEST_F(WindowCommandsTest, AWindowThatDoesNotFitOnTheScreenIsAlwaysFullScreen)
{
    run(command("gamewindow", "width=\"50000\" height=\"200\" fullscreen=\"false\""));
    EXPECT_TRUE(app->isFullscreen());
}

// Whether the display is the player's choice: forced for a window that does not fit on the screen,
// free for one that fits.
TEST_F(WindowCommandsTest, AWindowThatDoesNotFitForcesTheDisplayOnTheSettings)
{
    struct Case
    {
        const char* size;
        bool forced;
    };
    for (const Case& c :
         {Case{"width=\"50000\" height=\"200\"", true}, Case{"width=\"320\" height=\"200\"", false}})
    {
        // Each case gets a fresh application, so no window or setting carries over. The global
        // pointer is cleared first because the assignment below destroys the old application.
        setApplication(nullptr);
        app = std::make_unique<Application>(kManifestPath);
        setApplication(app.get());
        run(command("settingsmanager") + command("gamewindow", c.size));
        ASSERT_NE(app->getGameSettings(), nullptr);
        EXPECT_EQ(app->getGameSettings()->isDisplayForced(), c.forced) << c.size;
    }
}

// The height is missing, so the command makes nothing and names the absent key on stderr. The
// manifest as a whole still counts as executed, as run() checks.
TEST_F(WindowCommandsTest, WithoutSizeNoWindowIsMade)
{
    const std::string output = run(command("gamewindow", "width=\"320\""));
    EXPECT_EQ(app->getGameWindow(), nullptr);
    EXPECT_NE(output.find("lacks the required key \"height\""), std::string::npos) << output;
}

TEST_F(WindowCommandsTest, TheInputHandlerServesTheWindowAndTheCheatManagerListensFirst)
{
    // The cheat manager's command follows that of the input handler, with which it has to be
    // registered as a listener afterwards.
    run(command("gamewindow", "width=\"320\" height=\"200\"") + command("inputhandler") +
        command("cheatmanager", "playsound=\"true\""));
    ASSERT_NE(app->getInputHandler(), nullptr);
    EXPECT_EQ(app->getInputHandler()->getWindow(), app->getGameWindow());
    ASSERT_NE(app->getCheatManager(), nullptr);
    EXPECT_TRUE(app->getCheatManager()->isPlaySound());
    EXPECT_TRUE(app->getInputHandler()->isRegistered(app->getCheatManager()));
}

} // namespace
} // namespace Tovan2::test
