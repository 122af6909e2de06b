#pragma once
// The script errors of one per-frame callback of one object (a node's "onTick", a task's "update"),
// reported the way the log can bear: the first traceback as always (LuaErrorCount), then a fault
// line with the number of the rest at least once a minute of the frames' time while they go on,
// and once more when the object goes.
#include "engine/core/lua/LuaErrorCount.h"

#include <string>

namespace Tovan2
{

class LuaState;

class LuaTickErrors
{
public:
    // The longest time the count of withheld tracebacks waits to be written.
    static constexpr int REPORT_MS = 60000;

    LuaErrorCount& count() { return m_count; }
    const LuaErrorCount& count() const { return m_count; }
    // What the caller is, as its owner noted it (a node's class, taken while the node is whole, for
    // the line written when it is destroyed).
    const std::string& kind() const { return m_kind; }
    void setKind(const std::string& kind) { m_kind = kind; }

    // Adds a frame's time; true once REPORT_MS have passed since the last time it was true.
    bool reportDue(int ms);
    // The fault line "<who>: N more errors of its "<call>", their tracebacks not written" for the
    // errors not reported yet; nothing when there are none. Through the host's budget of the
    // scripts' reports when there is a host: a line past the minute's bytes waits.
    void report(const std::string& who, LuaState* host);

private:
    LuaErrorCount m_count;
    std::string m_kind;
    int m_sinceReportMs = 0;
    int m_reported = 0;
};

} // namespace Tovan2
