/*
 * Checks the system layer against the real machine: the clock, the folders taken from environment
 * variables, message boxes without a display, the program's own path, and the lock that keeps a
 * second copy out. The headless tests set LARKSPUR_HEADLESS themselves, so each can run alone, and
 * the variable stays set for the rest of the process.
 */
#include "platform/os/Os.h"
#include "platform/os/InstanceLock.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{

TEST(Os, ClockNeverGoesBackwards)
{
    uint64_t previous = platform::os::timeMs();
    for (int i = 0; i < 1000; ++i)
    {
        uint64_t now = platform::os::timeMs();
        // Equal readings are fine: many of the thousand turns fall within one millisecond.
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(Os, FoldersFollowTheEnvironment)
{
    const testsupport::ScopedEnv dataHome("LARKSPUR_DATA_HOME", "/tmp/larkspur-data");
    const testsupport::ScopedEnv configHome("XDG_CONFIG_HOME", "/tmp/xdg-config");
    const testsupport::ScopedEnv noOwnConfigHome("LARKSPUR_CONFIG_HOME", "");
    // Makes the variable absent rather than merely empty before the folders are asked for, so that
    // XDG_CONFIG_HOME decides the result.
    unsetenv("LARKSPUR_CONFIG_HOME");
    EXPECT_EQ(platform::os::userDataFolder(), "/tmp/larkspur-data");
    EXPECT_EQ(platform::os::userConfigFolder(), "/tmp/xdg-config");
}

TEST(Os, HeadlessMessageBoxAnswersOther)
{
    setenv("LARKSPUR_HEADLESS", "1", 1);
    EXPECT_EQ(platform::os::showMessageBox("text", "caption"), platform::os::MessageBoxResult::Other);
}

TEST(Os, ProgramPathNamesThisTest)
{
    // Ties the test to the name of its program: a build under another name fails here.
    EXPECT_NE(platform::os::programPath().find("test_platform"), std::string::npos);
    EXPECT_FALSE(platform::os::programVersion().empty());
}

} // namespace

namespace
{

TEST(Os, HeadlessChoiceBoxFailsWithoutShowing)
{
    setenv("LARKSPUR_HEADLESS", "1", 1);
    EXPECT_FALSE(platform::os::canShowDialogs());
    // Nobody can choose, so the caller gets the failure value and not one of the two choices.
    EXPECT_EQ(platform::os::showChoiceBox("text", "caption", {"One", "Two"}, 0),
              platform::os::ChoiceBoxFailed);
}

} // namespace

namespace
{

// One copy holds the lock; a copy that ends as it should takes its file away, and the next start
// takes the lock anew.
TEST(InstanceLockFile, TheLockHoldsOutASecondCopyAndItsFileGoesWithARelease)
{
    // Declared before the locks and so destroyed after them: the folder is still there when they
    // let go of their files.
    testsupport::TempFolder folder("instance-lock");
    ASSERT_TRUE(folder.made()) << folder.error();
    const std::string path = folder.path() + "/instance.lock";
    platform::os::InstanceLock first;
    ASSERT_EQ(first.acquire(path), platform::os::InstanceLock::Result::Acquired);
    EXPECT_TRUE(std::filesystem::exists(path));
    platform::os::InstanceLock second;
    // Both locks live in one process, so the lock has to belong to the object. POSIX record locks,
    // which belong to the whole process, would let the second one in.
    EXPECT_EQ(second.acquire(path), platform::os::InstanceLock::Result::HeldElsewhere);
    first.release();
    EXPECT_FALSE(std::filesystem::exists(path)) << "a clean end leaves no lock file behind";
    EXPECT_EQ(second.acquire(path), platform::os::InstanceLock::Result::Acquired);
    {
        // No release is called here; the destructor alone has to take the file away.
        platform::os::InstanceLock ending;
        EXPECT_EQ(ending.acquire(folder.path() + "/other.lock"),
                  platform::os::InstanceLock::Result::Acquired);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/other.lock")) << "nor does its end by scope";
}

} // namespace
