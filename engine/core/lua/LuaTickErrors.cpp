/*
 * Paces the log lines about a callback that keeps failing: reportDue adds up frame time, and
 * report writes how many errors were withheld since the last line that got through.
 */
#include "engine/core/lua/LuaTickErrors.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/system/LogFault.h"

namespace Tovan2
{

bool LuaTickErrors::reportDue(int ms)
{
    // Capping a frame at REPORT_MS keeps the sum below 120000, so it cannot overflow.
    if (ms > 0)
        m_sinceReportMs += ms < REPORT_MS ? ms : REPORT_MS;
    if (m_sinceReportMs < REPORT_MS)
        return false;
    m_sinceReportMs = 0;
    return true;
}

void LuaTickErrors::report(const std::string& who, LuaState* host)
{
    const int withheld = m_count.withheld();
    if (withheld <= m_reported)
        return;
    const int count = withheld - m_reported;
    const std::string line = who + ": " + std::to_string(count) +
                             (count == 1 ? " more error" : " more errors") + " of its \"" +
                             m_count.lastFailedCall() + "\", their tracebacks not written\n";
    // Within the scripts' reports a minute; a count that does not fit is told later.
    if (host)
    {
        if (!host->reports().writeCountLine(line))
            return;
    }
    else
    {
        logFault("%s", line.c_str());
    }
    // A refused line skips this, so its errors are counted again next time.
    m_reported = withheld;
}

} // namespace Tovan2
