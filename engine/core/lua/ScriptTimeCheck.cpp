/*
 * Tests a number from a script against the range of its kind; one outside is logged in a single
 * line that places the calling script, and the caller learns only yes or no.
 */
#include "engine/core/lua/ScriptTimeCheck.h"

#include "engine/core/lua/LuaReportBudget.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapperBase.h"
#include "engine/core/system/LogFault.h"

#include <cstdio>

namespace Tovan2
{

namespace
{

// Used as a snprintf format, so each text must take exactly one double, the limit.
const char* rangeText(ScriptTimeKind kind)
{
    switch (kind)
    {
    case ScriptTimeKind::Tick:
        return "no frame time from 0 to %g ms";
    case ScriptTimeKind::Span:
        return "no time from 0 to %g ms";
    default:
        return "no speed from 0 to %g";
    }
}

} // namespace

bool acceptScriptTime(double value, ScriptTimeKind kind, const std::string& what)
{
    if (isScriptTime(value, kind))
        return true;
    // The refusal is the calling script's, even inside a call bound as the engine's own work.
    const bool own = LuaWrapperBase::setInEnginesOwnWork(false);
    LuaState* host = LuaWrapperBase::activeHost();
    const std::string place =
        host ? LuaReportBudget::placeOf(host->getInterpreter()) : std::string("(no script)");
    char range[64];
    std::snprintf(range, sizeof(range), rangeText(kind), scriptTimeLimit(kind));
    const char* unit = kind == ScriptTimeKind::Speed ? "" : " ms";
    logFault("%s: %s %g%s, %s; refused\n", place.c_str(), what.c_str(), value, unit, range);
    // Restored only after logFault, so the line is written under the cleared flag; a return added
    // in between must restore it too.
    LuaWrapperBase::setInEnginesOwnWork(own);
    return false;
}

} // namespace Tovan2
