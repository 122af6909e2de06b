#pragma once
// The one check every binding makes on a time, a duration or a speed a script hands in: a value out
// of its kind's range is the calling script's fault, refused with one line naming the script's line,
// and the caller keeps what it had.
#include "engine/core/tasks/ScriptFrameTime.h"

#include <string>

namespace Tovan2
{

// True when the value is of its kind's range; else writes "<place>: <what> <value> ms, no ... from 0
// to <limit> ms; refused" and returns false. `what` names the receiver and what is done to it
// ("Timer: its duration is set to").
bool acceptScriptTime(double value, ScriptTimeKind kind, const std::string& what);

} // namespace Tovan2
