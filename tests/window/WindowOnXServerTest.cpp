// The game window on a real X server: xdotool clicks, drags and types, and the engine's messages
// must arrive in that order with the window's coordinates. Skips without a display or xdotool.
#include "engine/app/window/GameWindowSdl.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/system/PlatformHelpers.h"
#include "platform/os/Os.h"
#include "tests/support/TestEngineContext.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <link.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Last: it brings the X11 headers and their macros.
#include <SDL_syswm.h>

namespace Tovan2::test
{
namespace
{

class Recorder : public iMessageListener
{
public:
    void onMessage(const Message& message) override
    {
        switch (message.getId())
        {
        case MessageId::MouseMove:
        {
            auto* data = message.getDataAs<MouseMessageData>();
            // Moves are many and vary with the server; only the ones with the button held count.
            if (data && (data->buttons & MouseMessageData::ButtonLeft))
                events.push_back("drag");
            break;
        }
        case MessageId::MouseLeftDown:
        case MessageId::MouseLeftUp:
        {
            auto* data = message.getDataAs<MouseMessageData>();
            std::string name = message.getId() == MessageId::MouseLeftDown ? "down" : "up";
            if (data)
                name +=
                    "@" + std::to_string(int(data->position.x)) + "," + std::to_string(int(data->position.y));
            events.push_back(name);
            break;
        }
        case MessageId::KeyDown:
        case MessageId::KeyUp:
        case MessageId::Char:
        {
            auto* data = message.getDataAs<KeyboardMessageData>();
            const char* kind = message.getId() == MessageId::KeyDown
                                   ? "key"
                                   : (message.getId() == MessageId::KeyUp ? "release" : "char");
            events.push_back(std::string(kind) + ":" + (data ? std::to_string(data->key.code) : "?"));
            break;
        }
        case MessageId::DisplayChanged:
        {
            auto* data = message.getDataAs<TemplateMessageData<bool>>();
            events.push_back(std::string("display:") + (data && data->value ? "full" : "windowed"));
            break;
        }
        default:
            break;
        }
    }

    std::vector<std::string> events;
};

bool haveXdotool()
{
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// The arguments are UTF-8 whatever the user's locale: xdotool reads text by the locale and refuses
// "é" in the C locale, which a minimal system runs without any LANG.
bool xdotool(const std::string& arguments)
{
    return std::system(("LC_ALL=C.UTF-8 xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The DRI drivers mapped in this process, by the name each was loaded under.
std::set<std::string> loadedDriDrivers()
{
    std::set<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found)
        {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos)
                static_cast<std::set<std::string>*>(found)->insert(name);
            return 0;
        },
        &drivers);
    return drivers;
}

class WindowOnXServer : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!std::getenv("DISPLAY") || (driver && std::string(driver) != "x11"))
            GTEST_SKIP() << "no display";
        if (!haveXdotool())
            GTEST_SKIP() << "no display: xdotool is missing";
        window = std::make_unique<GameWindowSdl>(&sender, "larkspur.xtest");
        if (!window->open("Window test", 320, 240) || window->getPlatformWindow().videoDriver() != "x11")
            GTEST_SKIP() << "no display: " << window->getPlatformWindow().errorText();
        context.desktop = window->getDesktop();
        sender.addListener(&recorder);
        ASSERT_TRUE(focus());
        pumpFor(200);
        recorder.events.clear();
    }

    void TearDown() override { context.desktop = nullptr; }

    std::string xWindow() const
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window->getPlatformWindow().handle(), &info) ||
            info.subsystem != SDL_SYSWM_X11)
            return "";
        return std::to_string(static_cast<unsigned long>(info.info.x11.window));
    }

    bool focus()
    {
        const std::string id = xWindow();
        // Xvfb has no window manager: the focus is given directly.
        return !id.empty() && xdotool("windowfocus --sync " + id);
    }

    bool moveTo(int x, int y)
    {
        return xdotool("mousemove --sync --window " + xWindow() + " " + std::to_string(x) + " " +
                       std::to_string(y));
    }

    void pumpFor(uint64_t ms)
    {
        const uint64_t end = platform::os::timeMs() + ms;
        while (platform::os::timeMs() < end)
        {
            if (!window->dispatchNextMessage())
                platform::os::sleepMs(5);
        }
    }

    // Pumps until the recorder holds that many events (or the time has passed).
    void pumpUntil(size_t count, uint64_t timeoutMs = 1000)
    {
        const uint64_t end = platform::os::timeMs() + timeoutMs;
        while (recorder.events.size() < count && platform::os::timeMs() < end)
        {
            if (!window->dispatchNextMessage())
                platform::os::sleepMs(5);
        }
        pumpFor(50);
    }

    testsupport::TestEngineContext context;
    MessageSender sender;
    Recorder recorder;
    std::unique_ptr<GameWindowSdl> window;
};

TEST_F(WindowOnXServer, ClickDragAndTypeArriveInOrder)
{
    ASSERT_TRUE(moveTo(10, 20));
    pumpFor(50);
    Point_t<int> at = window->getMousePosition();
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 20);

    ASSERT_TRUE(xdotool("click 1"));
    pumpUntil(2);
    ASSERT_TRUE(xdotool("mousedown 1"));
    ASSERT_TRUE(moveTo(60, 70));
    ASSERT_TRUE(xdotool("mouseup 1"));
    pumpUntil(5);
    ASSERT_TRUE(xdotool("type --delay 20 ab"));
    pumpUntil(11);

    std::vector<std::string> events;
    for (const std::string& event : recorder.events)
        if (events.empty() || event != "drag" || events.back() != "drag")
            events.push_back(event); // one "drag" for a run of them
    EXPECT_EQ(events,
              (std::vector<std::string>{"down@10,20", "up@10,20", "down@10,20", "drag", "up@60,70", "key:65",
                                        "char:97", "release:65", "key:66", "char:98", "release:66"}));
}

TEST_F(WindowOnXServer, TextOfAnyScriptArrivesAsCharacters)
{
    ASSERT_TRUE(moveTo(10, 10));
    // xdotool maps a spare key to each character only while it types it: the window must read
    // the key while the mapping holds, so it pumps while xdotool types on a thread of its own. On a
    // loaded machine the mapping can go before the window reads the key; the typing is then tried
    // again, a few times at most.
    const std::vector<std::string> expected{"char:233", "char:20013"};
    std::vector<std::string> characters;
    for (int attempt = 0; attempt < 3 && characters != expected; ++attempt)
    {
        recorder.events.clear();
        bool typed = false;
        std::thread typist([&typed] { typed = xdotool("type --delay 200 \"\xC3\xA9\xE4\xB8\xAD\""); });
        pumpUntil(2, 3000);
        typist.join();
        EXPECT_TRUE(typed);
        characters.clear();
        for (const std::string& event : recorder.events)
            if (event.rfind("char:", 0) == 0)
                characters.push_back(event);
    }
    EXPECT_EQ(characters, expected) << testing::PrintToString(recorder.events);
}

TEST_F(WindowOnXServer, FullScreenWithoutAWindowManagerFallsBackToAWindow)
{
    // Xvfb runs no window manager: nothing would make the window cover the screen, while SDL
    // would report it did. The window stays the one there was, and the request is still reported.
    const platform::os::WindowId before = window->platformWindowId();
    window->setFullscreen(true);
    pumpFor(200);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"display:full"});
    recorder.events.clear();
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_EQ(window->platformWindowId(), before);
    EXPECT_EQ(SDL_GetWindowFlags(window->getPlatformWindow().handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    Rectangle_t<int> client = window->clientRect();
    EXPECT_EQ(client.width, 320);
    EXPECT_EQ(client.height, 240);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(window->getDrawableSize(width, height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);

    // It still takes input.
    ASSERT_TRUE(focus());
    ASSERT_TRUE(moveTo(5, 6));
    ASSERT_TRUE(xdotool("click 1"));
    pumpUntil(2);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"down@5,6", "up@5,6"}));
}

TEST_F(WindowOnXServer, OnlyAnOpenGlRendererGetsAnOpenGlWindowAndItStillTakesInput)
{
    // A window drawn by software must not load the GL driver.
    EXPECT_EQ(SDL_GetWindowFlags(window->getPlatformWindow().handle()) & SDL_WINDOW_OPENGL, 0u);

    window->requireOpenGl();
    pumpFor(200);
    ASSERT_TRUE(window->getPlatformWindow().exists());
    EXPECT_NE(SDL_GetWindowFlags(window->getPlatformWindow().handle()) & SDL_WINDOW_OPENGL, 0u);
    Rectangle_t<int> client = window->clientRect();
    EXPECT_EQ(client.width, 320);
    EXPECT_EQ(client.height, 240);

    ASSERT_TRUE(focus());
    ASSERT_TRUE(moveTo(7, 8));
    ASSERT_TRUE(xdotool("click 1"));
    pumpUntil(2);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"down@7,8", "up@7,8"}));
}

TEST_F(WindowOnXServer, TheGlDriverOutlivesItsWindowForTheLeakCheck)
{
    // SDL lets the driver go with the window's display. What the driver keeps at exit can only be
    // named, and so suppressed, while it is mapped: the test main keeps it to the end.
    window->requireOpenGl();
    pumpFor(50);
    const std::set<std::string> drivers = loadedDriDrivers();
    if (drivers.empty())
        GTEST_SKIP() << "the GL window loaded no DRI driver";
    window.reset();
    EXPECT_EQ(loadedDriDrivers(), drivers);
}

TEST_F(WindowOnXServer, TheClipboardKeepsUtf8Text)
{
    setClipboardText("Grüße 中文");
    EXPECT_EQ(getClipboardTextBytes(window.get()), "Grüße 中文");
}

} // namespace
} // namespace Tovan2::test
