#include "engine/core/system/Log.h"

#include "platform/os/Os.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Tovan2
{

void logString(const std::string& prefix, const std::string& text)
{
    if (!prefix.empty())
        platform::os::debugOutput(prefix + "\n\t");
    platform::os::debugOutput(text);
}

void logPrintf(const char* format, ...)
{
    // Most lines fit the first buffer; longer ones are formatted again at their full size.
    char small[1024];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int needed = std::vsnprintf(small, sizeof(small), format, args);
    va_end(args);
    if (needed < 0)
    {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(needed) < sizeof(small))
    {
        va_end(again);
        logString(std::string(), std::string(small, static_cast<size_t>(needed)));
        return;
    }
    std::vector<char> large(static_cast<size_t>(needed) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    logString(std::string(), std::string(large.data(), static_cast<size_t>(needed)));
}

} // namespace Tovan2
