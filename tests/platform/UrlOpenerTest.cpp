/*
 * Checks which addresses may reach the desktop's opener and how programs are started as children.
 * The address tests give UrlOpener a launcher that only records or fails, so no browser starts.
 * The others call startDetached() with real programs and read the outcome from the file system and
 * /proc. A child may still be at work when startDetached() returns, so these tests poll with
 * eventually().
 */
#include "platform/os/UrlOpener.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using platform::os::UrlOpener;
using platform::os::UrlOpenResult;

struct AddressCase
{
    const char* address;
    // Expected of both isOpenableUrl() and open(), which have to agree.
    bool opened;
};

const AddressCase ADDRESS_CASES[] = {
    {"http://example.org", true},
    {"https://example.org/path?q=1#top", true},
    {"HTTPS://Example.org/", true},
    {"hTtP://user:pw@example.org:8080/x", true},
    {"http://[::1]:80/", true},
    {"https://example.org/a b", true},
    {"", false},
    {"example.org", false},
    {"/etc/passwd", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"ftp://example.org/", false},
    {"mailto:someone@example.org", false},
    {"http:/example.org", false},
    {"http://", false},
    {"https:///path", false},
    {"http://user@/", false},
    {"http://:80/", false},
    {"http://[]/", false},
    {"-http://example.org", false},
    {"--help", false},
    {" http://example.org", false},
    {"http://example.org/\nInjected: line", false},
    {"http://exa\tmple.org", false},
    {"http://example.org/\x7f", false},
    {"https://example.org\r", false},
    {"httpx://example.org", false},
};

TEST(UrlOpener, OpensOnlyWebAddressesAndHandsThemOverAsOneArgument)
{
    for (const AddressCase& c : ADDRESS_CASES)
    {
        std::vector<std::vector<std::string>> started;
        UrlOpener opener(
            [&](const std::vector<std::string>& argv)
            {
                started.push_back(argv);
                return true;
            });
        const UrlOpenResult result = opener.open(c.address);
        EXPECT_EQ(platform::os::isOpenableUrl(c.address), c.opened) << c.address;
        if (c.opened)
        {
            EXPECT_EQ(result, UrlOpenResult::Opened) << c.address;
            ASSERT_EQ(started.size(), 1u) << c.address;
            EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", c.address}));
        }
        else
        {
            EXPECT_EQ(result, UrlOpenResult::Refused) << c.address;
            EXPECT_TRUE(started.empty()) << c.address;
        }
    }
}

TEST(UrlOpener, ALauncherThatFailsIsReported)
{
    UrlOpener opener([](const std::vector<std::string>&) { return false; });
    EXPECT_EQ(opener.open("https://example.org/"), UrlOpenResult::StartFailed);
    // A null launcher counts as a failed start, not as a refused address.
    EXPECT_EQ(UrlOpener(nullptr).open("https://example.org/"), UrlOpenResult::StartFailed);
}

TEST(UrlOpener, StartingNothingFails)
{
    EXPECT_FALSE(platform::os::startDetached({}));
    EXPECT_FALSE(platform::os::startDetached({""}));
    // A program that cannot be found must be reported to the caller, not only noticed in the
    // child.
    EXPECT_FALSE(platform::os::startDetached({"larkspur-no-such-program-here"}));
}

// Children of this process that have ended but were not reaped.
int countZombieChildren()
{
    int zombies = 0;
    const std::string parent = std::to_string(getpid());
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc"))
    {
        // Entries that are no process, and processes that end during the walk, yield no line and
        // are skipped.
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat))
            continue;
        // pid (name) state ppid ...: the name may hold spaces, so read after its closing bracket.
        const size_t close = stat.rfind(')');
        // The state begins two characters after the bracket: "812 (a) b) Z 640" leaves "Z 640", a
        // zombie whose parent is 640.
        if (close == std::string::npos || close + 2 >= stat.size())
            continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == parent && state == "Z")
            ++zombies;
    }
    return zombies;
}

// Waits up to a generous limit for the condition; the tests assert the outcome, never the time.
template <class Condition> bool eventually(Condition condition)
{
    // 500 rounds of 10 ms make about five seconds; the check after the loop covers the last sleep.
    for (int i = 0; i < 500; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(UrlOpener, StartedProgramsGetTheirArgumentsVerbatimAndAreReaped)
{
    const testsupport::TempFolder temp("url-opener");
    ASSERT_TRUE(temp.made()) << temp.error();
    const fs::path folder = temp.path();
    // A shell would split this at the blank and run the part after ";".
    const fs::path target = folder / "a b;touch shell-ran";

    ASSERT_TRUE(platform::os::startDetached({"touch", target.string()}));
    EXPECT_TRUE(eventually([&] { return fs::exists(target); }));
    EXPECT_FALSE(fs::exists(folder / "shell-ran"));
    EXPECT_FALSE(fs::exists("shell-ran"));

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(platform::os::startDetached({"true"}));
    // A child that has ended stays a zombie until it is reaped, so a short wait is allowed.
    EXPECT_TRUE(eventually([] { return countZombieChildren() == 0; }));
}

// The signals the caller ignores for itself, as the started program sees them.
TEST(UrlOpener, StartedProgramsGetDefaultSignalHandling)
{
    // Ignored signals stay ignored across exec, unlike handlers, so the start has to reset them
    // itself.
    const int ignored[] = {SIGPIPE, SIGXFSZ};
    struct sigaction previous[2];
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(sigaction(ignored[i], &ignore, &previous[i]), 0);
    const testsupport::TempFolder temp("url-opener-signals");
    ASSERT_TRUE(temp.made()) << temp.error();
    // The argument after the script becomes $0, so the path needs no quoting inside the script
    // text. The copy is written as ".part" and then renamed, so a file under the final name is
    // complete.
    const fs::path status = fs::path(temp.path()) / "status";
    // The child copies its own status (with its ignored-signal mask) and then names it done.
    const bool started = platform::os::startDetached(
        {"sh", "-c", "cat /proc/self/status > \"$0.part\" && mv \"$0.part\" \"$0\"", status.string()});
    // Restored before the assertion on the start, which leaves the test on failure and would keep
    // the signals ignored for later tests.
    for (int i = 0; i < 2; ++i)
        sigaction(ignored[i], &previous[i], nullptr);
    ASSERT_TRUE(started);
    ASSERT_TRUE(eventually([&] { return fs::exists(status); }));
    std::ifstream in(status);
    std::string line;
    // Starts with all bits set, so a status without a SigIgn line fails the check below.
    unsigned long long mask = ~0ull;
    while (std::getline(in, line))
        if (line.rfind("SigIgn:", 0) == 0)
            mask = std::stoull(line.substr(7), nullptr, 16);
    // Signal n is bit n - 1 of the mask: SIGPIPE, 13 on Linux, is 0x1000.
    for (int signal : ignored)
        EXPECT_EQ(mask & (1ull << (signal - 1)), 0u) << "signal " << signal << " is still ignored";
}

} // namespace
