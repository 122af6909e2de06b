/*
 * Converts text by taking one code point at a time out of the source form and handing it to the
 * appender of the target form. The decoding loops do the validation; the appenders trust their
 * argument and only choose the number of units. Each pass of a loop consumes at least one input
 * unit, so malformed text cannot stall it. No state is kept between calls, so a sequence split
 * over two calls is not joined.
 */
#include "platform/os/TextEncoding.h"

#include <cstdint>

namespace platform::os
{

namespace
{

constexpr char16_t Replacement = 0xFFFD;

void appendCodePoint(std::u16string& out, uint32_t cp)
{
    if (cp < 0x10000)
    {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // The 20 bits left after the subtraction are split ten and ten: U+1F600 gives 0xF600, hence
    // 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        // U+20AC becomes E2 82 AC: the top four bits go into the lead byte, then six bits into
        // each continuation byte.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for the whole result: a byte never yields more than one UTF-16 unit, and four-byte
    // sequences yield two.
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n)
    {
        const uint8_t lead = static_cast<uint8_t>(utf8[i]);
        if (lead < 0x80)
        {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and values above U+10FFFF.
        size_t length = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        uint32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            cp = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        else
        {
            // A stray continuation byte, or a lead that no valid sequence starts with, is replaced
            // alone.
            out.push_back(Replacement);
            ++i;
            continue;
        }
        size_t used = 1;
        bool complete = true;
        while (used < length)
        {
            if (i + used >= n)
            {
                complete = false;
                break;
            }
            const uint8_t next = static_cast<uint8_t>(utf8[i + used]);
            const uint8_t min = used == 1 ? low : 0x80;
            const uint8_t max = used == 1 ? high : 0xBF;
            if (next < min || next > max)
            {
                // The offending byte is not counted in used, so it is read again as a possible
                // lead: E2 82 41 gives one U+FFFD and then "A".
                complete = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
            ++used;
        }
        if (complete)
            appendCodePoint(out, cp);
        else
            out.push_back(Replacement);
        i += used;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    // Only a starting size, exact for ASCII; other units take up to three bytes and the string
    // grows.
    out.reserve(utf16.size());
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
        {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // The low half of the pair is already used; without this step it would be met again as
            // an unpaired surrogate.
            ++i;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            appendUtf8(out, Replacement);
        }
        else
        {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string systemNarrowToUtf16(std::string_view narrow)
{
    return utf8ToUtf16(narrow);
}

} // namespace platform::os
