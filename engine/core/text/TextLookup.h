#pragma once
// The one door through which text formatting reads the application's string table: the installed
// engine context answers it. Until a context with a string table is installed every lookup finds
// nothing, so number display falls back to empty separators.
#include <string>

namespace Tovan2
{

// Looks an id up through the engine context; false, with out left empty, when there is no context,
// no string table, or the lookup fails. Main thread only.
bool lookupText(const std::string& id, std::string& out);

} // namespace Tovan2
