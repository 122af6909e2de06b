/*
 * Checks the helpers for keys, mouse, clipboard, message box and program version without touching
 * a real desktop. Where a desktop matters, a test builds a FakeDesktop, sets its fields to what
 * the system would report, and then calls the free functions, which answer from those fields. The
 * first test builds none and checks the answers given while no engine context is installed. The
 * message box and version tests need no fake either: one goes by an environment variable, the
 * other by a table of texts.
 */
#include "engine/core/system/PlatformHelpers.h"

#include "FakeDesktop.h"
#include "engine/core/system/KeyCodes.h"
#include "platform/os/VirtualKeys.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

namespace key = Tovan2::key;
namespace vk = platform::os::vk;
using testsupport::FakeDesktop;
using testsupport::FakeWindow;

TEST(PlatformHelpers, WithoutADesktopNothingIsDownAndNothingIsKnown)
{
    // Stops the test if an earlier one left a context installed, since the answers below would
    // then come from that context.
    ASSERT_EQ(Tovan2::getEngineContext(), nullptr);
    EXPECT_FALSE(Tovan2::isKeyDown(key::Ctrl));
    FakeWindow window;
    // Starts at 5 so that the zeros expected below prove both outputs are written, not left as
    // they were.
    int x = 5;
    int y = 5;
    Tovan2::getMousePosition(&window, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(Tovan2::getClipboardText(nullptr).empty());
    Tovan2::setClipboardText("nowhere to go");
}

TEST(PlatformHelpers, KeyStateGoesByTheCodesVirtualKey)
{
    FakeDesktop desktop;
    desktop.keysDown = {vk::Control, vk::F1 + 7, vk::RWin};
    EXPECT_TRUE(Tovan2::isKeyDown(key::Ctrl));
    EXPECT_TRUE(Tovan2::isKeyDown(key::F1 + 7));
    // Holding the general Control key says nothing about the left one, and a code with no key
    // behind it, such as 500, counts as up.
    EXPECT_FALSE(Tovan2::isKeyDown(key::LeftCtrl));
    EXPECT_FALSE(Tovan2::isKeyDown(key::Shift));
    EXPECT_FALSE(Tovan2::isKeyDown(key::None));
    EXPECT_FALSE(Tovan2::isKeyDown(500));
    // "Either Windows key" is down when only the right one is.
    EXPECT_TRUE(Tovan2::isKeyDown(key::Windows));
    EXPECT_FALSE(Tovan2::isKeyDown(key::LeftWindows));
}

TEST(PlatformHelpers, MousePositionIsMappedToGameCoordinatesWithoutClamping)
{
    FakeDesktop desktop;
    desktop.screenX = 900;
    desktop.screenY = 700;
    desktop.clientX = -3;
    desktop.clientY = 5;
    FakeWindow window;
    // Scale x, scale y, then the offsets subtracted after scaling.
    window.mapping = {0.5f, 2.0f, 1.0f, 0.25f};

    int x = 0;
    int y = 0;
    Tovan2::getMousePosition(&window, x, y);
    EXPECT_EQ(desktop.lastWindow, 7u);
    EXPECT_EQ(x, -2); // -3 × 0.5 − 1 = −2.5, truncated toward zero
    EXPECT_EQ(y, 9);  // 5 × 2 − 0.25 = 9.75

    // Without a window the screen position comes back unmapped.
    Tovan2::getMousePosition(nullptr, x, y);
    EXPECT_EQ(x, 900);
    EXPECT_EQ(y, 700);

    desktop.pointerKnown = false;
    Tovan2::getMousePosition(&window, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(PlatformHelpers, HugeMappedPositionsStayDefined)
{
    FakeDesktop desktop;
    // 2,000,000,000 × 100 is far outside int, and C++ leaves such a float conversion undefined, so
    // the result has to be limited first.
    desktop.clientX = 2000000000;
    desktop.clientY = -2000000000;
    FakeWindow window;
    window.mapping = {100.0f, 100.0f, 0.0f, 0.0f};
    int x = 0;
    int y = 0;
    Tovan2::getMousePosition(&window, x, y);
    EXPECT_EQ(x, INT_MAX);
    EXPECT_EQ(y, INT_MIN);
}

TEST(PlatformHelpers, ClipboardCarriesTextUpToItsFirstNul)
{
    FakeDesktop desktop;
    // The length of 10 carries the nul and the tail into the string: five bytes of text, the nul,
    // four of tail.
    Tovan2::setClipboardText(std::string("K\xC3\xA4se\0tail", 10));
    EXPECT_EQ(desktop.clipboard, "K\xC3\xA4se");
    Tovan2::UTF8String text = Tovan2::getClipboardText(nullptr);
    EXPECT_EQ(text.str(), "K\xC3\xA4se");
    // Counted in characters: the five bytes hold four, as the umlaut takes two.
    EXPECT_EQ(text.length(), 4);

    // A lone FF is never valid UTF-8; U+FFFD, the bytes EF BF BD, takes its place.
    desktop.clipboard = "bad \xFF byte";
    EXPECT_EQ(Tovan2::getClipboardTextBytes(nullptr), "bad \xEF\xBF\xBD byte");

    desktop.clipboardReadable = false;
    EXPECT_TRUE(Tovan2::getClipboardText(nullptr).empty());
}

TEST(PlatformHelpers, HeadlessMessageBoxAnswersOneAndLogsTheText)
{
    setenv("LARKSPUR_HEADLESS", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Tovan2::showMessageBox("Your image is too high", ""), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Your image is too high"), std::string::npos);
}

TEST(PlatformHelpers, VersionHasFourNumbers)
{
    // Absent parts become 0 and leading zeros go. A part may be at most 65535; a fifth part, an
    // empty part, a sign or a letter makes the whole result empty.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"1.2.3.4", "1.2.3.4"},
        {"1.0.0", "1.0.0.0"},
        {"7", "7.0.0.0"},
        {"01.2", "1.2.0.0"},
        {"65535.0.0.0", "65535.0.0.0"},
        {"65536.0", ""},
        {"1.2.3.4.5", ""},
        {"1..2", ""},
        {"1.2.", ""},
        {"", ""},
        {"1.x", ""},
        {"-1.2", ""},
        {"99999999999999999999", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tovan2::fourPartVersion(c.in), c.out) << c.in;
    std::string version = Tovan2::getProgramVersion().str();
    EXPECT_FALSE(version.empty());
    // The program's own version must already be in the four-part form, so converting it changes
    // nothing.
    EXPECT_EQ(Tovan2::fourPartVersion(version), version);
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3);
}

} // namespace
