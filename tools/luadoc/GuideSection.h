#pragma once
// The guide's generated reference: the catalogue written as Markdown, and the guide's text with
// that section put between its two marker lines.
#include "tools/luadoc/LuaClassCatalogue.h"

#include <map>
#include <string>
#include <vector>

namespace luadoc
{

inline constexpr const char* kBeginMarker =
    "<!-- luadoc:begin (generated from the bindings by tools/luadoc; do not edit by hand) -->";
inline constexpr const char* kEndMarker = "<!-- luadoc:end -->";

// One line about a class or a function, by its name.
using Notes = std::map<std::string, std::string>;

// The Markdown of the catalogue, each line ending in "\n"; the notes give the line under a
// class's or a function's name where there is one.
std::string renderSection(const Catalogue& catalogue, const Notes& classNotes, const Notes& functionNotes);

// The names of the notes that name no class (classNotes) or no function (functionNotes) of the
// catalogue, sorted: a note left behind by a renamed or removed binding.
std::vector<std::string> unknownNotes(const Catalogue& catalogue, const Notes& classNotes,
                                      const Notes& functionNotes);

struct Replacement
{
    bool ok = false;
    std::string text;  // the guide with the new section, when ok
    std::string error; // why not, otherwise
};

// The guide with everything between the marker lines (each alone on its line, the begin marker
// first, each once) replaced by the section; the markers and the rest stay as they were.
Replacement replaceSection(const std::string& guide, const std::string& section);

} // namespace luadoc
