#pragma once
// The operating-system services the engine needs, in one narrow interface.
// Everything above platform/ reaches the OS only through here.
#include <cstdint>
#include <string>

namespace platform::os
{

// Milliseconds from a monotonic clock; never goes backwards.
uint64_t timeMs();

void sleepMs(uint32_t ms);

// The debug output channel (stderr). Writes the text as it is, adding nothing.
void debugOutput(const std::string& text);

enum class MessageBoxButtons
{
    Ok,
    YesNo,
};

enum class MessageBoxResult
{
    Ok,
    Yes,
    No,
    Other, // closed, failed, or no display to show it on
};

// Modal message box over SDL2 when a display exists. Headless, the text goes to the
// debug output and the result is Other.
MessageBoxResult showMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons = MessageBoxButtons::Ok);

// The user's application-data folder ($LARKSPUR_DATA_HOME, else $XDG_DATA_HOME, else ~/.local/share).
std::string userDataFolder();

// The user's settings folder ($LARKSPUR_CONFIG_HOME, else $XDG_CONFIG_HOME, else ~/.config).
std::string userConfigFolder();

// A folder for temporary files ($TMPDIR, else /tmp).
std::string tempFolder();

// Absolute path of the running program, and the folder it sits in.
std::string programPath();
std::string programFolder();

// The program version as set by the build ("1.0.0.0" style).
std::string programVersion();

} // namespace platform::os
