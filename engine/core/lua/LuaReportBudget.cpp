#include "engine/core/lua/LuaReportBudget.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapperBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/PlatformHelpers.h"

#include <lua.hpp>

#include <cstring>
#include <functional>
#include <iterator>

namespace Tovan2
{

namespace
{
// How deep the stack is searched for a script's line.
constexpr int kPlaceSearchLevels = 200;

// The log's and the message boxes' one gate for every host: a fault line or a box met inside a
// bound call is put to the budget of the host whose script made the call. It holds nothing, so it
// lives as long as the program and never dangles however hosts come and go.
class ScriptReportGate : public iFaultReportGate, public iMessageBoxGate
{
public:
    bool admitFault(const std::string& line) override
    {
        LuaState* caller = LuaWrapperBase::activeHost();
        return !caller || caller->reports().admitFault(line);
    }

    bool admitBox(const std::string& text, const std::string& caption) override
    {
        LuaState* caller = LuaWrapperBase::activeHost();
        return !caller || caller->reports().admitBox(text, caption);
    }
};

void installScriptReportGate()
{
    static ScriptReportGate gate;
    static const bool installed =
        (installService<iFaultReportGate>(&gate), installService<iMessageBoxGate>(&gate), true);
    (void)installed;
}
} // namespace

LuaReportBudget::LuaReportBudget(LuaState& host)
    : m_host(host), m_thread(std::this_thread::get_id()), m_minuteBeganMs(logFrameTimeMs())
{
    installScriptReportGate();
}

LuaReportBudget::~LuaReportBudget()
{
    flush();
}

std::string LuaReportBudget::placeOf(lua_State* state, const char* message)
{
    // The innermost Lua line, and the outermost one: the same failing line reached from two
    // different chunks is two places, the same line reached by every object a script makes is one.
    std::string inner;
    std::string outer;
    lua_Debug record;
    for (int level = 0; state && level < kPlaceSearchLevels && lua_getstack(state, level, &record); ++level)
    {
        if (!lua_getinfo(state, "Sl", &record) || record.currentline <= 0)
            continue;
        // Told apart by the whole source (a chunk's text, whose short name is cut), named by the
        // short one.
        std::string line = std::string(record.short_src) + ":" + std::to_string(record.currentline);
        if (record.source && std::strlen(record.source) >= sizeof(record.short_src))
            line += " #" + std::to_string(std::hash<std::string>()(record.source) % 100000);
        if (inner.empty())
            inner = line;
        else
            outer = line;
    }
    if (!inner.empty())
        return outer.empty() || outer == inner ? inner : inner + " (called from " + outer + ")";
    // Native code working on a script's values: the engine's site, told by its message.
    std::string place = "(no script line)";
    while (message && (*message == '\r' || *message == '\n' || *message == ' '))
        ++message;
    if (message && *message)
    {
        const char* end = message;
        while (*end && *end != '\r' && *end != '\n' && end - message < 80)
            ++end;
        place.append(" ").append(message, end);
    }
    return place;
}

int64_t LuaReportBudget::now() const
{
    return logFrameTimeMs();
}

bool LuaReportBudget::admit(const std::string& place, size_t bytes)
{
    turnMinute();
    auto found = m_places.find(place);
    if (found != m_places.end())
    {
        ++found->second.withheld;
        return false;
    }
    if (m_minuteBytes + bytes > BYTES_PER_MINUTE || m_places.size() >= MAX_PLACES)
    {
        ++m_overflowReports;
        tellSpent();
        return false;
    }
    m_places.emplace(place, Place());
    m_minuteBytes += bytes;
    return true;
}

bool LuaReportBudget::writeCountLine(const std::string& line)
{
    turnMinute();
    if (m_minuteBytes + line.size() > BYTES_PER_MINUTE)
        return false;
    m_minuteBytes += line.size();
    m_writing = true;
    logFault("%s", line.c_str());
    m_writing = false;
    return true;
}

void LuaReportBudget::reportFault(const std::string& place, const std::string& text)
{
    if (!admit(place, place.size() + text.size() + 2))
        return;
    m_writing = true;
    logFault("%s: %s\n", place.c_str(), text.c_str());
    m_writing = false;
}

bool LuaReportBudget::admitFault(const std::string& line)
{
    // Every host installs its budget as the gate; the line belongs to the host whose script made
    // the call into the engine, whichever budget the log found.
    // Inside a node's own frame that a script runs (self:tick), the engine's faults are its own.
    if (LuaWrapperBase::inEnginesOwnWork())
        return true;
    // What the game makes for itself in a script's call (LuaMadeBounds::GameOwn) is no script's.
    if (m_host.made().isGameOwn())
        return true;
    if (m_writing || std::this_thread::get_id() != m_thread || !m_host.isInBoundCall())
        return true;
    return admit(placeOf(m_host.getInterpreter()), line.size());
}

bool LuaReportBudget::admitBox(const std::string& text, const std::string& caption)
{
    // Unlike a fault line, a box of the engine's own work that a script runs (self:tick) is held
    // back as well: it would come back as often as the script calls.
    if (std::this_thread::get_id() != m_thread || !m_host.isInBoundCall())
        return true;
    const std::string place = placeOf(m_host.getInterpreter(), text.c_str());
    if (m_boxPlaces.size() < MAX_PLACES && m_boxPlaces.insert(place).second)
        return true;
    std::string shown = text;
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.pop_back();
    reportFault(place, "[" + caption + "] " + shown);
    return false;
}

void LuaReportBudget::turnMinute()
{
    const int64_t time = now();
    if (time - m_minuteBeganMs < REPORT_MS)
        return;
    m_minuteBeganMs = time;
    m_minuteBytes = 0;
    m_spentTold = false;
    writeCounts();
}

void LuaReportBudget::tellSpent()
{
    // Outside the minute's bytes: one line a minute at most.
    if (m_spentTold)
        return;
    m_spentTold = true;
    m_writing = true;
    logFault("scripts: the %zu KB of scripts' reports a minute are spent; later ones are counted, and their "
             "number told when the next minute begins\n",
             BYTES_PER_MINUTE / 1024);
    m_writing = false;
}

void LuaReportBudget::flush()
{
    writeCounts();
}

void LuaReportBudget::forgetPlaces()
{
    writeCounts();
    // A count the minute could not take yet stays, to be told later.
    for (auto it = m_places.begin(); it != m_places.end();)
        it = it->second.withheld == 0 ? m_places.erase(it) : std::next(it);
}

void LuaReportBudget::writeCounts()
{
    int untold = 0;
    for (auto& [place, counts] : m_places)
    {
        if (counts.withheld == 0)
            continue;
        const std::string line = place + ": " + std::to_string(counts.withheld) +
                                 (counts.withheld == 1 ? " more report" : " more reports") +
                                 " of a script from here, not written\n";
        if (m_minuteBytes + line.size() > BYTES_PER_MINUTE)
        {
            // Told in a later minute.
            untold += counts.withheld;
            continue;
        }
        m_minuteBytes += line.size();
        m_writing = true;
        logFault("%s", line.c_str());
        m_writing = false;
        counts.withheld = 0;
    }
    if (m_overflowReports == 0 && untold == 0)
        return;
    m_writing = true;
    if (m_overflowReports > 0)
        logFault("scripts: %d more report%s not written: past the %zu KB of scripts' reports a minute\n",
                 m_overflowReports, m_overflowReports == 1 ? "" : "s", BYTES_PER_MINUTE / 1024);
    if (untold > 0)
        logFault("scripts: %d more report%s counted, their counts told later\n", untold,
                 untold == 1 ? "" : "s");
    m_writing = false;
    m_overflowReports = 0;
}

} // namespace Tovan2
