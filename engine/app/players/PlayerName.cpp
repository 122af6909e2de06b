#include "engine/app/players/PlayerName.h"

#include "engine/core/text/UTF8String.h"
#include "engine/core/text/Utf8Sequence.h"

#include <cstdint>
#include <vector>

namespace Tovan2
{

namespace
{

struct Range
{
    uint32_t first;
    uint32_t last;
};

bool inRanges(uint32_t c, const Range* ranges, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (c >= ranges[i].first && c <= ranges[i].last)
            return true;
    return false;
}

// Format characters (general category Cf): they change how neighbours show, never show themselves.
constexpr Range FORMAT_CHARACTERS[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// Marks that are drawn as nothing and only pick a variant of their neighbour: the combining grapheme
// joiner and the variation selectors (the Mongolian ones too). "Ann" + U+FE0F looks like "Ann".
constexpr Range INVISIBLE_MARKS[] = {
    {0x034F, 0x034F}, {0x180B, 0x180D}, {0x180F, 0x180F}, {0xFE00, 0xFE0F}, {0xE0100, 0xE01EF},
};

// Control characters (general category Cc).
constexpr Range CONTROL_CHARACTERS[] = {{0x0000, 0x001F}, {0x007F, 0x009F}};

// Unicode white space, and the letters that are drawn as nothing (the Hangul fillers, the blank
// braille pattern): blank at either end, and no name on their own.
constexpr Range BLANK_CHARACTERS[] = {
    {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x115F, 0x1160}, {0x1680, 0x1680},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F},
    {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xFFA0, 0xFFA0},
};

template <size_t N> bool isIn(uint32_t c, const Range (&ranges)[N])
{
    return inRanges(c, ranges, N);
}

// What shows as a gap between two words: the blanks above, and the controls that move the pen (tab,
// line ends, next line).
bool looksLikeASpace(uint32_t c)
{
    return isIn(c, BLANK_CHARACTERS) || (c >= 0x09 && c <= 0x0D) || c == 0x85;
}

uint32_t decode(const unsigned char* p, size_t length)
{
    if (length == 1)
        return p[0];
    uint32_t c = p[0] & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i)
        c = (c << 6) | (p[i] & 0x3F);
    return c;
}

} // namespace

std::string cleanPlayerName(const std::string& typed)
{
    std::vector<uint32_t> kept;
    const auto* p = reinterpret_cast<const unsigned char*>(typed.data());
    const auto* end = p + typed.size();
    while (p < end)
    {
        const size_t length = wellFormedUtf8Length(p, end);
        if (length == 0)
        {
            ++p;
            continue;
        }
        const uint32_t c = decode(p, length);
        p += length;
        // "An na" with a no-break space and with a space look the same: both are the one name.
        if (looksLikeASpace(c))
            kept.push_back(' ');
        else if (!isIn(c, FORMAT_CHARACTERS) && !isIn(c, INVISIBLE_MARKS) && !isIn(c, CONTROL_CHARACTERS))
            kept.push_back(c);
    }
    size_t first = 0;
    size_t last = kept.size();
    while (first < last && kept[first] == ' ')
        ++first;
    while (last > first && kept[last - 1] == ' ')
        --last;
    std::string name;
    for (size_t i = first; i < last; ++i)
        name += UTF8String::encode(kept[i]);
    return name;
}

} // namespace Tovan2
