#pragma once
// Entry names decide where bytes land, so each is checked before anything is written: a relative
// path of plain parts joined by "/", valid UTF-8, never reaching above the game folder.
#include <cstddef>
#include <string>
#include <vector>

namespace patcher
{

// Far beyond any real path, and small enough that checking many names costs little memory.
constexpr std::size_t kMaxEntryNameBytes = 4096;
constexpr std::size_t kMaxEntryNameParts = 64;

// Splits a name into its parts; false (and why) for an empty or absolute name, an empty part
// ("a//b"), ".", "..", a NUL, ":" or "\\", text that is not UTF-8, a name longer than
// kMaxEntryNameBytes or of more than kMaxEntryNameParts parts. One trailing "/" (a folder entry)
// is allowed.
bool splitEntryName(const std::string& name, std::vector<std::string>& parts, std::string& reason);

// The first count parts joined by "/".
std::string joinEntryName(const std::vector<std::string>& parts, std::size_t count);

// The name as a message may show it whole: NUL and the other control characters, and bytes that
// are no UTF-8, as "\xNN", a "\" doubled; the rest as it is.
std::string printableEntryName(const std::string& name);

} // namespace patcher
