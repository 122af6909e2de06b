// The one main() of every test program: tests run headless unless a test run asks for a display.
#include "tests/support/GlDriverPin.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

int main(int argc, char** argv)
{
    // Tests that need a real display (under Xvfb) set LARKSPUR_TEST_DISPLAY; they open GL contexts,
    // so the system's GL driver is kept loaded for the leak check at exit.
    if (!std::getenv("LARKSPUR_TEST_DISPLAY"))
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LARKSPUR_HEADLESS", "1", 0);
    }
    else
        testsupport::pinGlDriver();
    setenv("LARKSPUR_SOURCE_DIR", LARKSPUR_SOURCE_DIR, 0);
    // What a test saves without a folder of its own goes to one of the program's, never to the
    // user's saved games and settings. A death test's child, started again from here, finds the
    // folders set by its parent and makes none (it ends without coming back to remove one).
    std::optional<testsupport::TempFolder> home;
    if (!std::getenv("LARKSPUR_DATA_HOME") || !std::getenv("LARKSPUR_CONFIG_HOME"))
    {
        home.emplace("larkspur-test-home");
        setenv("LARKSPUR_DATA_HOME", (home->path() + "/data").c_str(), 0);
        setenv("LARKSPUR_CONFIG_HOME", (home->path() + "/config").c_str(), 0);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
