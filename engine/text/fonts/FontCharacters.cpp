#include "engine/text/fonts/FontCharacters.h"

#include "engine/core/text/UTF8String.h"

#include <cctype>

namespace Tovan2
{

namespace
{

// Hexadecimal digits from p up to the end: true with the value when there is at least one digit.
// Leading white space and a "0x" are skipped as a "%x" read would; the value saturates past the
// highest code point so that no digit count can overflow it.
bool readHex(const std::vector<uint32_t>& text, size_t p, size_t end, uint32_t& out)
{
    while (p < end && text[p] < 0x80 && std::isspace(int(text[p])))
        ++p;
    if (p + 1 < end && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X') && p + 2 < end &&
        text[p + 2] < 0x80 && std::isxdigit(int(text[p + 2])))
        p += 2;
    uint64_t value = 0;
    bool any = false;
    for (; p < end && text[p] < 0x80 && std::isxdigit(int(text[p])); ++p)
    {
        const int c = int(text[p]);
        const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
        value = value * 16 + uint64_t(digit);
        if (value > MAX_FONT_CODEPOINT)
            value = uint64_t(MAX_FONT_CODEPOINT) + 1;
        any = true;
    }
    out = uint32_t(value);
    return any;
}

} // namespace

bool isBreakSpace(uint32_t c)
{
    return c == 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::vector<uint32_t> decodeCharacters(const std::string& text)
{
    std::vector<uint32_t> out;
    const UTF8String string(text);
    for (UTF8String::Iterator it(string); !it.atEnd(); it.next())
        out.push_back(it.codepoint());
    return out;
}

bool readGlyphCharacter(const std::string& text, uint32_t& out)
{
    out = 0;
    if (text.empty())
        return true;
    const uint32_t first = UTF8String(text).codepointAt(0);
    if (first != '#')
    {
        out = first;
        return first <= MAX_FONT_CODEPOINT;
    }
    const std::vector<uint32_t> characters = decodeCharacters(text);
    uint32_t value = 0;
    if (readHex(characters, 1, characters.size(), value))
        out = value;
    return out <= MAX_FONT_CODEPOINT;
}

bool readKerningCharacter(const std::vector<uint32_t>& text, size_t& i, uint32_t& out)
{
    if (i >= text.size())
        return false;
    if (text[i] != '#')
    {
        out = text[i++];
        return true;
    }
    size_t end = i + 1;
    while (end < text.size() && text[end] != ';')
        ++end;
    const bool read = readHex(text, i + 1, end, out) && out <= MAX_FONT_CODEPOINT;
    // Past the ";" that closes the number.
    i = end < text.size() ? end + 1 : end;
    return read;
}

const std::vector<std::vector<uint32_t>>& lookalikeGroups()
{
    static const std::vector<std::vector<uint32_t>> groups = {
        {0x0022, 0x00A8, 0x00BB, 0x201C, 0x201D, 0x2033, 0x275D, 0x275E, 0x301D, 0x301E},
        {0x0027, 0x0060, 0x00B4, 0x02BB, 0x02BC, 0x2018, 0x2019, 0x275B, 0x275C},
        {0x00BA, 0x00B0, 0x02DA, 0x030A, 0x2070, 0x2218},
        {0x002D, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0xFE58, 0xFE63, 0xFF0D},
    };
    return groups;
}

} // namespace Tovan2
