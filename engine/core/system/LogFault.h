#pragma once
// The one way to log a fault of the data: data the program cannot use as it stands (a number out
// of range, a part missing, a description of the wrong kind). Such a line begins with
// kLogFaultMark; the data check counts these lines while it builds the game's scenes, shifts and
// minigames, and the whole-program tests fail on them.
#include <cstddef>
#include <string>

namespace Tovan2
{

constexpr const char* kLogFaultMark = "Error: ";

// As logPrintf, the text after kLogFaultMark.
void logFault(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether the logged line reports a fault (begins with kLogFaultMark).
bool isLoggedFault(const std::string& line);

// The gate of fault lines that a higher layer installs (findService): a fault logged while a script
// calls into the engine is that script's report, and may be withheld and counted (LuaReportBudget).
class iFaultReportGate
{
public:
    virtual ~iFaultReportGate() = default;
    // Whether the fault line (its whole text, mark and newline included) is written.
    virtual bool admitFault(const std::string& line) = 0;
};

} // namespace Tovan2
