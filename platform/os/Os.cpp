/*
 * Gathers small system services: clocks, debug text, message boxes, debugger checks, and the
 * folders and version of the program. The boxes share one gate, canShowDialogs; when it says no,
 * showMessageBox writes to stderr and showChoiceBox reports failure, so neither waits for an
 * answer nobody can give. The folder functions share envOr, which chains an override, a general
 * variable and a built-in default.
 */
#include "platform/os/Os.h"

#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <time.h>
#include <unistd.h>

#ifndef LARKSPUR_VERSION_TEXT
// Used when the build does not define the version.
#define LARKSPUR_VERSION_TEXT "0.0.0"
#endif

namespace platform::os
{

namespace
{

// A variable that is set but empty counts as unset.
std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

std::string homeFolder()
{
    return envOr("HOME", "/tmp");
}

bool haveDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

} // namespace

uint64_t timeMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, but its starting point is
    // arbitrary, so only differences between two results mean something.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t threadCpuTimeMs()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return timeMs();
    // Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

void sleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void debugOutput(const std::string& text)
{
    // Written by length, so percent signs and NUL bytes in the text pass through unchanged.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool canShowDialogs()
{
    // The mere presence of the variable turns dialogs off, even with the value 0.
    return haveDisplay() && !std::getenv("LARKSPUR_HEADLESS");
}

int showChoiceBox(const std::string& text, const std::string& caption,
                  const std::vector<std::string>& buttons, int defaultButton)
{
    if (!canShowDialogs() || buttons.empty())
        return ChoiceBoxFailed;
    // The entries point into the strings of buttons, which stay alive until the box has closed.
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        data[i].buttonid = static_cast<int>(i);
        data[i].text = buttons[i].c_str();
        // The default button answers both Return and Escape; an index outside the list leaves the
        // box without a default.
        data[i].flags = static_cast<int>(i) == defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                                                   SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT
                                                             : 0;
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return ChoiceBoxFailed;
    // SDL reports -1 when the box was closed without a button, which keeps closing apart from a
    // failure to show it.
    if (pressed < 0 || pressed >= static_cast<int>(buttons.size()))
        return ChoiceBoxClosed;
    return pressed;
}

bool isDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        // The prefix is 10 characters long and the number behind it is the tracing process, 0 for
        // none. strtol skips the tab, so "TracerPid:", a tab and 4242 gives true.
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    }
    return false;
}

void breakIntoDebugger()
{
    // Without a debugger or a handler for it, SIGTRAP ends the program.
    std::raise(SIGTRAP);
}

MessageBoxResult showMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons)
{
    if (!canShowDialogs())
    {
        debugOutput("[" + caption + "] " + text + "\n");
        return MessageBoxResult::Other;
    }
    const SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
    // The ids 0, 1 and 2 have to match the cases of the switch below. Return means Yes and Escape
    // means No.
    const SDL_MessageBoxButtonData yesNoButtons[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
                                                     {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "No"}};
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_WARNING;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = buttons == MessageBoxButtons::Ok ? 1 : 2;
    data.buttons = buttons == MessageBoxButtons::Ok ? okButton : yesNoButtons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
    {
        debugOutput("[" + caption + "] " + text + "\n");
        return MessageBoxResult::Other;
    }
    switch (pressed)
    {
    case 0:
        return MessageBoxResult::Ok;
    case 1:
        return MessageBoxResult::Yes;
    case 2:
        return MessageBoxResult::No;
    default:
        return MessageBoxResult::Other;
    }
}

std::string userDataFolder()
{
    // The program's own variable wins over the XDG one, and the home folder comes last; the value
    // is used as it stands, with no subfolder added.
    return envOr("LARKSPUR_DATA_HOME", envOr("XDG_DATA_HOME", homeFolder() + "/.local/share"));
}

std::string userConfigFolder()
{
    return envOr("LARKSPUR_CONFIG_HOME", envOr("XDG_CONFIG_HOME", homeFolder() + "/.config"));
}

std::string tempFolder()
{
    return envOr("TMPDIR", "/tmp");
}

std::string programPath()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::string();
    // readlink writes no terminating NUL, so the string is built from the returned length.
    return std::string(buffer, static_cast<size_t>(n));
}

std::string programFolder()
{
    std::string path = programPath();
    size_t slash = path.rfind('/');
    // "/opt/app/run" gives "/opt/app"; an unreadable program path is empty, has no slash and gives
    // the current folder.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string programVersion()
{
    return LARKSPUR_VERSION_TEXT;
}

} // namespace platform::os
