#pragma once
// Entry names decide where bytes land, so each is checked before anything is written: a relative
// path of plain parts joined by "/", valid UTF-8, never reaching above the game folder.
#include <string>
#include <vector>

namespace patcher
{

// Splits a name into its parts; false (and why) for an empty or absolute name, an empty part
// ("a//b"), ".", "..", a NUL, ":" or "\\", or text that is not UTF-8. One trailing "/" (a
// folder entry) is allowed.
bool splitEntryName(const std::string& name, std::vector<std::string>& parts, std::string& reason);

} // namespace patcher
