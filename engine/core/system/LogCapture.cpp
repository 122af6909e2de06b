#include "engine/core/system/LogCapture.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"

#include <cctype>

namespace Tovan2
{

namespace
{

// The innermost capture alive, changed and read under the same lock.
std::mutex g_currentMutex;
LogCapture* g_current = nullptr;

} // namespace

LogCapture::LogCapture()
{
    // A run of repeats begun before belongs to the log before: told there, and a line the capture
    // sees again is written in full.
    logFlush();
    std::lock_guard<std::mutex> lock(g_currentMutex);
    m_outer = g_current;
    g_current = this;
}

LogCapture::~LogCapture()
{
    logFlush();
    std::lock_guard<std::mutex> lock(g_currentMutex);
    // Captures end in the reverse order of their start; one ended out of turn is simply unlinked.
    for (LogCapture** link = &g_current; *link; link = &(*link)->m_outer)
        if (*link == this)
        {
            *link = m_outer;
            break;
        }
}

void LogCapture::record(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_currentMutex);
    if (g_current)
        g_current->append(text);
}

void LogCapture::recordLuaError(const char* report, size_t length)
{
    std::lock_guard<std::mutex> lock(g_currentMutex);
    if (!g_current)
        return;
    // The report's lines (the message, "stack traceback:", one per call level) on one line.
    std::string line = std::string(kLogFaultMark) + "a Lua error:";
    size_t begin = 0;
    while (begin < length)
    {
        size_t end = begin;
        while (end < length && report[end] != '\n')
            ++end;
        size_t first = begin;
        size_t last = end;
        while (first < last && std::isspace(static_cast<unsigned char>(report[first])))
            ++first;
        while (last > first && std::isspace(static_cast<unsigned char>(report[last - 1])))
            --last;
        if (last > first)
            line.append(line.back() == ':' ? " " : " | ").append(report + first, last - first);
        begin = end + 1;
    }
    g_current->append(line + "\n");
}

void LogCapture::append(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending += text;
    size_t end;
    while ((end = m_pending.find('\n')) != std::string::npos)
    {
        // A prefixed text: "prefix\n\ttext" stays one line.
        if (end + 1 < m_pending.size() && m_pending[end + 1] == '\t')
        {
            m_pending.replace(end, 2, " ");
            continue;
        }
        m_lines.push_back(m_pending.substr(0, end));
        m_pending.erase(0, end + 1);
    }
}

std::vector<std::string> LogCapture::takeLines()
{
    // The repeats of the last line are among the lines taken, and the next line is seen in full.
    logFlush();
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    lines.swap(m_lines);
    if (!m_pending.empty())
        lines.push_back(std::move(m_pending));
    m_pending.clear();
    return lines;
}

} // namespace Tovan2
