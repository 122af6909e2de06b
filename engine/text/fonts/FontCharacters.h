#pragma once
// How font files and texts name characters: the glyph key "c", the characters of kerning groups,
// the break spaces that every font lays out but never draws, and the groups of look-alike
// characters that stand in for one another.
#include <cstdint>
#include <string>
#include <vector>

namespace Tovan2
{

// The highest code point a font file may name.
constexpr uint32_t MAX_FONT_CODEPOINT = 0x10FFFF;

// U+0020, U+00A0, U+2000 to U+200B, U+202F, U+205F and U+3000.
bool isBreakSpace(uint32_t c);

// The character of a glyph key: the text's first code point, or, when that is "#", the rest read as
// hexadecimal ("#20AC" is U+20AC; "#" alone is 0). Empty text gives 0. False when the number is
// beyond MAX_FONT_CODEPOINT.
bool readGlyphCharacter(const std::string& text, uint32_t& out);

// One character of a kerning group at position i: the code point there, or "#" followed by
// hexadecimal digits up to the next ";" (or the end). i moves past what was read. False when a "#"
// has no number (or one beyond MAX_FONT_CODEPOINT); i still moves on.
bool readKerningCharacter(const std::vector<uint32_t>& text, size_t& i, uint32_t& out);

// The code points of UTF-8 text, a stray byte standing for itself.
std::vector<uint32_t> decodeCharacters(const std::string& text);

// The four look-alike groups (double quotes, single quotes, degree signs, dashes); each is searched
// from its first character on for one the font has.
const std::vector<std::vector<uint32_t>>& lookalikeGroups();

} // namespace Tovan2
