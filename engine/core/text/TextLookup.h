#pragma once
// The one door through which text formatting reads the application's string table. The string table
// installs its lookup here once it exists; until then every lookup finds nothing, so number display
// falls back to empty separators.
#include <functional>
#include <string>

namespace Tovan2
{

// Answers the text of a string id as the string table's getString does (including its fallback to the
// id with the platform suffix); returns false when the table has no text for the id.
using TextLookupHook = std::function<bool(const std::string& id, std::string& out)>;

// Replaces the installed hook; an empty function removes it. Main thread only.
void setTextLookupHook(TextLookupHook hook);

// Looks an id up through the installed hook; false, with out left empty, when there is none or it fails.
bool lookupText(const std::string& id, std::string& out);

} // namespace Tovan2
