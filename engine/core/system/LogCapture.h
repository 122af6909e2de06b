#pragma once
// A copy of what the log writes while a capture lives, as whole lines, besides the log's own
// output, and of the Lua host's error reports as fault lines. The data check builds each shift and
// each minigame inside one: whatever the game logs then is a fault of the data, so a message added
// to the game later is checked without the data check knowing it. Captures nest (the innermost one
// alive takes the text); any thread may log meanwhile. The capture sees the log's collapse of
// repeated lines (Log.h) as the log writes it; its start and each take end a run of repeats, so
// the repeats' count is among the lines taken and a line met again after it is taken in full.
#include <mutex>
#include <string>
#include <vector>

namespace Tovan2
{

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines logged since the capture began or since the last take, without their newline;
    // a text given with a prefix (the prefix, a newline and a tab, then the text) is one line,
    // its parts joined by a space. A line not yet ended is taken too.
    std::vector<std::string> takeLines();

    // Called by the log with each text it writes.
    static void record(const std::string& text);

    // Called by the Lua host with each error report it writes to the standard output (never to
    // the log): a script's error is a fault of the data too. The report becomes one fault line.
    static void recordLuaError(const char* report, size_t length);

private:
    void append(const std::string& text);

    std::mutex m_mutex;
    std::string m_pending;
    std::vector<std::string> m_lines;
    LogCapture* m_outer = nullptr;
};

} // namespace Tovan2
