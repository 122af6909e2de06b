#include "engine/core/system/Log.h"

#include "engine/core/system/LogCapture.h"
#include "engine/core/system/LogName.h"
#include "engine/core/system/LogRepeats.h"

#include "platform/os/Os.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace Tovan2
{

size_t logTextKeptBytes(const char* text, size_t length)
{
    if (length <= kMaxLogTextBytes)
        return length;
    // Back to the start of a UTF-8 character, so the cut never splits one.
    size_t kept = kMaxLogTextBytes;
    while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
        --kept;
    return kept;
}

std::string cutLogText(const char* text, size_t length)
{
    const size_t kept = logTextKeptBytes(text, length);
    std::string cut(text, kept);
    if (kept == length)
        return cut;
    cut += " [... cut, " + std::to_string(length) + " bytes in all]";
    if (text[length - 1] == '\n')
        cut += '\n';
    return cut;
}

namespace
{

bool isShownRaw(unsigned char byte)
{
    return (byte >= 0x20 && byte != 0x7F) || byte == '\n' || byte == '\t';
}

// The run of repeated lines, changed and written under one lock so that a count stays next to
// its line whatever the threads do.
std::mutex g_repeatsMutex;
LogRepeats g_repeats;
std::atomic<uint64_t> g_frame{0};
std::atomic<int64_t> g_frameTimeMs{0};

// The repeats still untold at the program's end are told then.
void flushAtExit()
{
    logFlush();
}

void writeOut(const std::string& text)
{
    if (text.empty())
        return;
    platform::os::debugOutput(text);
    LogCapture::record(text);
}

// Every text the log writes goes out here: to the debug output and to a capture when one lives.
// The line breaks and tabs a text is written with stay; any other control byte a text carries (a
// carriage return or a terminal's escape inside a name or a script's message) is written visibly,
// so that it cannot rewrite a line on the reader's screen.
void writeLogText(const std::string& text)
{
    size_t raw = 0;
    while (raw < text.size() && isShownRaw(static_cast<unsigned char>(text[raw])))
        ++raw;
    std::string shown;
    if (raw < text.size())
    {
        shown.assign(text, 0, raw);
        for (size_t i = raw; i < text.size(); ++i)
        {
            const unsigned char byte = static_cast<unsigned char>(text[i]);
            if (isShownRaw(byte) || !appendControlEscape(shown, byte))
                shown += static_cast<char>(byte);
        }
    }
    static const bool registered = std::atexit(flushAtExit) == 0;
    (void)registered;
    std::lock_guard<std::mutex> lock(g_repeatsMutex);
    writeOut(g_repeats.take(raw == text.size() ? text : shown, g_frameTimeMs.load(), g_frame.load()));
}

} // namespace

void logString(const std::string& prefix, const std::string& text)
{
    // One text, so that a prefixed line repeated is seen as one line repeated.
    std::string whole;
    if (!prefix.empty())
        whole = cutLogText(prefix.data(), prefix.size()) + "\n\t";
    whole += text.size() <= kMaxLogTextBytes ? text : cutLogText(text.data(), text.size());
    writeLogText(whole);
}

void logFrameBegins(int ms)
{
    ++g_frame;
    if (ms > 0)
        g_frameTimeMs += ms;
}

int64_t logFrameTimeMs()
{
    return g_frameTimeMs.load();
}

void logFlush()
{
    std::lock_guard<std::mutex> lock(g_repeatsMutex);
    writeOut(g_repeats.flush());
}

void logPrintf(const char* format, ...)
{
    // Most lines fit the first buffer; longer ones are formatted again at their full size, which
    // the log then cuts.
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
    writeLogText(cutLogText(large.data(), static_cast<size_t>(needed)));
}

} // namespace Tovan2
