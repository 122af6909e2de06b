/*
 * Formats a fault message, puts the fault mark in front of it and hands the line to the log,
 * unless an installed gate refuses it.
 */
#include "engine/core/system/LogFault.h"

#include "engine/core/context/Services.h"
#include "engine/core/system/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Tovan2
{

void logFault(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs a copy of its own.
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (needed < 0)
    {
        va_end(again);
        return;
    }
    // One byte more for the NUL that vsnprintf writes; the line leaves it out.
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    std::string line = kLogFaultMark + std::string(text.data(), static_cast<size_t>(needed));
    if (iFaultReportGate* gate = findService<iFaultReportGate>())
        if (!gate->admitFault(line))
            return;
    logString(std::string(), line);
}

bool isLoggedFault(const std::string& line)
{
    return line.rfind(kLogFaultMark, 0) == 0;
}

} // namespace Tovan2
