/*
 * Gathers code points from a comma-separated list or from UTF-8 text. Both ways add to the set
 * they are given, where duplicates and overlapping ranges count once, and both stop at the first
 * bad item or byte, leaving what was added before it in the set.
 */
#include "tools/fontbake/CharacterSet.h"

#include <cstdlib>
#include <sstream>

namespace fontbake
{

namespace
{

bool readCodePoint(const std::string& text, uint32_t& out)
{
    if (text.size() < 3 || (text[0] != 'U' && text[0] != 'u') || text[1] != '+')
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str() + 2, &end, 16);
    // Something must have been read and nothing may follow it, so "U+20G" fails at the G; 0x10FFFF
    // is the last Unicode code point.
    if (*end != '\0' || end == text.c_str() + 2 || value > 0x10FFFF)
        return false;
    out = uint32_t(value);
    return true;
}

void addRange(uint32_t first, uint32_t last, CharacterSet& out)
{
    // Both ends are included; last is at most 0x10FFFF, so c cannot wrap around.
    for (uint32_t c = first; c <= last; ++c)
        out.insert(c);
}

} // namespace

bool addCharacterList(const std::string& list, CharacterSet& out, std::string& error)
{
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ','))
    {
        if (item.empty())
            continue;
        if (item == "ascii")
            addRange(0x20, 0x7E, out);
        else if (item == "latin1")
        {
            addRange(0x20, 0x7E, out);
            addRange(0xA0, 0xFF, out);
        }
        else
        {
            const size_t dash = item.find('-');
            uint32_t first = 0, last = 0;
            // A single code point becomes a range of one: the comma expression copies first to
            // last and yields true. A range written backwards is refused.
            const bool read = dash == std::string::npos
                                  ? readCodePoint(item, first) && (last = first, true)
                                  : readCodePoint(item.substr(0, dash), first) &&
                                        readCodePoint(item.substr(dash + 1), last) && first <= last;
            if (!read)
            {
                error = "not a character set item: '" + item + "'";
                return false;
            }
            addRange(first, last, out);
        }
    }
    return true;
}

bool addCharactersOfText(const std::string& text, CharacterSet& out, std::string& error)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        // Length 0 means a byte that cannot start a character, such as 0x80. A character cut off
        // by the text's end fails here too, before anything past the end is read.
        if (length == 0 || i + size_t(length) > text.size())
        {
            error = "the text is not UTF-8 at byte " + std::to_string(i);
            return false;
        }
        // The mask keeps the lead byte's own bits. E2 82 AC starts as 0x2, becomes 0x82 and then
        // 0x20AC.
        uint32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80)
            {
                error = "the text is not UTF-8 at byte " + std::to_string(i);
                return false;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // The byte order mark, 0xFEFF, is left out as well.
        if (c != '\n' && c != '\r' && c != '\t' && c != 0xFEFF)
            out.insert(c);
        i += size_t(length);
    }
    return true;
}

} // namespace fontbake
