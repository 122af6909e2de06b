#include "engine/core/lua/LuaTickErrors.h"

#include "engine/core/system/LogFault.h"

namespace Tovan2
{

bool LuaTickErrors::reportDue(int ms)
{
    if (ms > 0)
        m_sinceReportMs += ms < REPORT_MS ? ms : REPORT_MS;
    if (m_sinceReportMs < REPORT_MS)
        return false;
    m_sinceReportMs = 0;
    return true;
}

void LuaTickErrors::report(const std::string& who)
{
    const int withheld = m_count.withheld();
    if (withheld <= m_reported)
        return;
    logFault("%s: %d more error%s of its \"%s\", their tracebacks not written\n", who.c_str(),
             withheld - m_reported, withheld - m_reported == 1 ? "" : "s", m_count.lastFailedCall());
    m_reported = withheld;
}

} // namespace Tovan2
