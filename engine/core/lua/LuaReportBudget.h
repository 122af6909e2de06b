#pragma once
// One budget for every report a script causes: its errors' tracebacks, its own tovan.logFault
// lines, the engine's fault lines met inside a call a script made into the engine, and the counts
// the per-callback error counts write (LuaTickErrors). Reports are counted by where they come from,
// the script's file and line (the innermost Lua line when the report is made), not by their text
// or their object (with the outermost Lua line of the call, so that one line reached from two
// chunks is two places): the first report of a place is written in full, later ones are counted and a
// count line per place is written at least once a minute while they go on, and when the host
// closes. However many places a script makes, the reports written in a minute stay within
// BYTES_PER_MINUTE, however many come in one frame; when they are spent one line says so, and what
// did not fit is counted in one line when the next minute begins. The game's own lines are not
// scripts' reports: a fault the engine logs outside a script's call passes untouched. The minute
// is the frames' time (logFrameTimeMs).
// A native message box asked inside a script's call (an unknown class, tovan.messageBox) is shown
// once for each place in a run; after that the place's box is its report, "<place>: [<caption>]
// <text>", counted as any other. Boxes asked outside the scripts' calls (the program's start) show.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <thread>

struct lua_State;

namespace Tovan2
{

class LuaState;

class LuaReportBudget
{
public:
    static constexpr int64_t REPORT_MS = 60000;
    static constexpr size_t BYTES_PER_MINUTE = 64 * 1024;
    // Places told apart; more are counted together with the reports past the minute's bytes.
    static constexpr size_t MAX_PLACES = 4096;

    explicit LuaReportBudget(LuaState& host);
    ~LuaReportBudget();
    LuaReportBudget(const LuaReportBudget&) = delete;
    LuaReportBudget& operator=(const LuaReportBudget&) = delete;

    // The place of the running script: "<file>:<line>" of the innermost Lua function with a line on
    // the interpreter's stack; when there is none, "(no script line)" and the report's message
    // (its first line, cut), which is all that tells such sites apart.
    static std::string placeOf(lua_State* state, const char* message = nullptr);

    // Whether a report of about `bytes` from the place is written; else it is counted.
    bool admit(const std::string& place, size_t bytes);
    // Writes a count line of a caller's own (a fault line with its newline) when it fits the
    // minute; false when it does not: the caller keeps its count for later.
    bool writeCountLine(const std::string& line);
    // A report the engine makes for a script (a value or object it refused), from the place: the
    // fault line "<place>: <text>" is written when admit lets it, else counted.
    void reportFault(const std::string& place, const std::string& text);
    // Writes every count not yet told.
    void flush();
    // Writes the counts, then forgets the places whose counts are told: the next report of each is
    // written in full again (within the minute's bytes). For a tool that names every report with
    // what it did just before, as the data check names each with the control it used.
    void forgetPlaces();

    // A fault line met inside a script's call into this host's engine is that script's report, from
    // its line; any other passes. The log reaches it through one gate for every host (installed
    // with the first), which asks the host whose script is calling.
    bool admitFault(const std::string& line);
    // Whether a message box asked now is shown: always outside a script's call, once for each place
    // inside one; a box not shown is reported from its place.
    bool admitBox(const std::string& text, const std::string& caption);

private:
    struct Place
    {
        int withheld = 0;
    };

    // Starts a new minute when one has passed, writing the counts due.
    void turnMinute();
    // The minute's bytes are spent: one line says so, once a minute.
    void tellSpent();
    void writeCounts();
    int64_t now() const;

    LuaState& m_host;
    std::thread::id m_thread;
    std::map<std::string, Place> m_places;
    // The places whose box was shown, for the whole run (forgetPlaces leaves them).
    std::set<std::string> m_boxPlaces;
    int m_overflowReports = 0;
    int64_t m_minuteBeganMs = 0;
    size_t m_minuteBytes = 0;
    bool m_spentTold = false;
    bool m_writing = false;
};

} // namespace Tovan2
