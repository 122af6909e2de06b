#pragma once
// The operating-system services the engine needs, in one narrow interface.
// Everything above platform/ reaches the OS only through here.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::os
{

// Milliseconds from a monotonic clock; never goes backwards.
uint64_t timeMs();

// Milliseconds of processor time the calling thread has used: what a busy loop spends, whatever
// else the machine runs meanwhile.
uint64_t threadCpuTimeMs();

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

// Whether modal boxes can be shown: a display exists and LARKSPUR_HEADLESS is not set.
bool canShowDialogs();

// Results of showChoiceBox besides a button index.
constexpr int ChoiceBoxClosed = -1; // closed without pressing a button
constexpr int ChoiceBoxFailed = -2; // headless, or the box could not be shown

// Modal box with the given buttons, left to right; Return and Escape press defaultButton.
// Returns the index of the pressed button, ChoiceBoxClosed or ChoiceBoxFailed. Shows nothing
// and writes nothing when it fails: the caller decides how to report.
int showChoiceBox(const std::string& text, const std::string& caption,
                  const std::vector<std::string>& buttons, int defaultButton);

// Whether a debugger is tracing this process.
bool isDebuggerAttached();

// Stops in the attached debugger (SIGTRAP). Call only when isDebuggerAttached: without a
// debugger the signal ends the program.
void breakIntoDebugger();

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
