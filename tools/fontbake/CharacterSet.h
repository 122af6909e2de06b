#pragma once
// The characters a font is baked with, named on the command line: "ascii", "latin1", single code
// points "U+20AC" and ranges "U+2013-U+2014", separated by commas; or every character of a UTF-8
// text file (the texts a font must show, for a large script such as Chinese).
#include <cstdint>
#include <set>
#include <string>

namespace fontbake
{

using CharacterSet = std::set<uint32_t>;

// Adds the characters the list names; false, with the offending item in error, for a bad item.
bool addCharacterList(const std::string& list, CharacterSet& out, std::string& error);
// Adds every character of the UTF-8 text but line ends and tabs; false for bytes that are not UTF-8.
bool addCharactersOfText(const std::string& text, CharacterSet& out, std::string& error);

} // namespace fontbake
