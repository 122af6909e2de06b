/*
 * Measures, places and breaks text with a table of glyphs. Texts are first decoded into code
 * points; advanceOf() gives the width of each, and measure(), layoutLine() and wrap() add these up
 * in the same way, so a wrapped line is drawn as wide as it was counted. The sums are 64 bits wide
 * and are cut to int only at the end.
 */
#include "platform/dialog/GlyphFont.h"

#include <climits>
#include <utility>

namespace platform::dialog
{

std::u32string decodeUtf8(const std::string& utf8)
{
    std::u32string out;
    size_t i = 0;
    while (i < utf8.size())
    {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t c = 0;
        // The smallest value this length may carry. A lower one is an overlong form, such as C0 80
        // for 0, and becomes U+FFFD.
        char32_t least = 0;
        if (lead < 0x80)
            c = lead;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, c = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, c = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
            extra = 3, c = lead & 0x07, least = 0x10000;
        else
        {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // Counts the bytes used. E2 82 AC runs through and gives U+20AC; E2 82 41 stops at 2, so
        // one U+FFFD stands for two bytes and 41 is read again as a lead.
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j)
        {
            if (i + j >= utf8.size() || (static_cast<unsigned char>(utf8[i + j]) & 0xC0) != 0x80)
                break;
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + j]) & 0x3F);
        }
        if (j <= static_cast<size_t>(extra) || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            out += U'\uFFFD';
            i += j;
            continue;
        }
        out += c;
        i += j;
    }
    return out;
}

std::string encodeUtf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
    {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            // U+00E9 becomes C3 A9: the upper bits go in the first byte, the low six in the
            // second.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace
{

constexpr int64_t kWidthLimit = INT_MAX;

int saturated(int64_t width)
{
    return width > kWidthLimit ? INT_MAX : static_cast<int>(width);
}

} // namespace

GlyphFont::GlyphFont(RgbaImage mask, std::map<char32_t, Glyph> glyphs, int spaceWidth, int lineHeight)
    : m_mask(std::move(mask)), m_glyphs(std::move(glyphs)), m_spaceWidth(spaceWidth), m_lineHeight(lineHeight)
{
}

int GlyphFont::advanceOf(char32_t c) const
{
    if (c == U' ')
        return m_spaceWidth;
    auto found = m_glyphs.find(c);
    return found == m_glyphs.end() ? 0 : found->second.advance;
}

std::vector<PlacedGlyph> GlyphFont::layoutLine(const std::string& utf8) const
{
    std::vector<PlacedGlyph> placed;
    int64_t pen = 0;
    for (char32_t c : decodeUtf8(utf8))
    {
        // Nothing past the int range could be drawn anyway.
        if (pen > kWidthLimit)
            break;
        auto found = m_glyphs.find(c);
        // The pointers lead into m_glyphs, so the result may be used only while this font lives
        // and is not assigned anew.
        if (c != U' ' && found != m_glyphs.end())
            placed.push_back(
                {&found->second, static_cast<int>(pen) + found->second.offsetX, found->second.offsetY});
        pen += advanceOf(c);
    }
    return placed;
}

int GlyphFont::measure(const std::string& utf8) const
{
    return saturated(widthOf(decodeUtf8(utf8)));
}

int64_t GlyphFont::widthOf(const std::u32string& text) const
{
    int64_t width = 0;
    for (char32_t c : text)
        width += advanceOf(c);
    return width;
}

std::vector<std::string> GlyphFont::wrap(const std::string& utf8, int maxWidth) const
{
    std::vector<std::string> lines;
    std::u32string line;
    int64_t width = 0;
    auto finish = [&]
    {
        lines.push_back(encodeUtf8(line));
        line.clear();
        width = 0;
    };
    for (char32_t c : decodeUtf8(utf8))
    {
        if (c == U'\n')
        {
            finish();
            continue;
        }
        const int advance = advanceOf(c);
        // An empty line takes any character, however wide; without that test a too wide one would
        // leave an empty line before it.
        if (!line.empty() && width + advance > maxWidth)
        {
            if (c == U' ')
            {
                finish(); // a break swallows the space it falls on
                continue;
            }
            // The word being written moves to the next line whole, when the line has a word before it.
            const size_t space = line.rfind(U' ');
            std::u32string carried;
            // With characters 10 wide and a limit of 50, "ab cdef" overflows at "e": "cd" is
            // carried, "ab" is finished and the next line becomes "cdef". A space at the very
            // start is no place to break.
            if (space != std::u32string::npos && space > 0)
            {
                carried = line.substr(space + 1);
                line.erase(space);
            }
            finish();
            // A carried word the character still does not fit beside keeps the line it has.
            const int64_t carriedWidth = widthOf(carried);
            // With a limit of 50, a carried "bcd" of 30 and a next character of 30 do not fit
            // together, so they get separate lines.
            if (!carried.empty() && carriedWidth + advance > maxWidth)
                lines.push_back(encodeUtf8(carried));
            else
            {
                line = carried;
                width = carriedWidth;
            }
        }
        line += c;
        width += advance;
    }
    // Runs even with nothing in hand, so an empty text gives one empty line and a text ending in a
    // line break ends with one.
    finish();
    return lines;
}

std::u32string GlyphFont::missingCharacters(const std::string& utf8) const
{
    std::u32string missing;
    // Characters are listed once, in order of first appearance. U+FFFD from malformed bytes is
    // listed too if the font lacks it.
    for (char32_t c : decodeUtf8(utf8))
        if (c != U' ' && c != U'\n' && m_glyphs.find(c) == m_glyphs.end() &&
            missing.find(c) == std::u32string::npos)
            missing += c;
    return missing;
}

} // namespace platform::dialog
