#pragma once
// Numbers to display text and back, string-table lookups for number display, and byte-string splitting
// and rewriting. Stateless apart from the string table they read; main thread only; nothing throws and
// unreadable input gives 0.
#include <cstdint>
#include <string>

namespace Tovan2
{

// printf-style formatting of any length. An invalid format gives an empty text.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "%d".
std::string intToString(int32_t value);
// Upper-case hexadecimal, zero-padded to at least `width` digits when width > 0.
std::string intToHexString(int width, int32_t value);
// "0x" and eight upper-case hexadecimal digits: 255 gives "0x000000FF".
std::string toHexLiteral(int32_t value);
// "%lg": six significant digits.
std::string doubleToString(double value);
// `decimals` fraction digits ("%lf", six, when negative; rounded to an integer when 0). With stripZeros
// and decimals != 0, trailing zeros and then a bare "." are removed: 2.500 gives "2.5", 3.000 gives "3".
std::string doubleToFixedString(bool stripZeros, double value, int decimals);

// "#" + hexadecimal, "0x"/"0X" + hexadecimal (three bytes or more), otherwise decimal with optional
// leading white space and sign; what follows the digits is ignored ("12abc" gives 12, "010" gives 10).
// Hexadecimal fills all 32 bits ("0xFFFFFFFF" gives -1), and so do decimal texts up to 4294967295;
// anything beyond the 32-bit range saturates. Empty or unreadable text gives 0.
int32_t stringToInt(const std::string& text);
// The number at the start of the text (after white space); 0 when there is none.
double stringToDouble(const std::string& text);

// The string table's text for the id, unchanged; empty when it has none.
std::string getTableText(const std::string& id);
// As getTableText, except that a text of exactly "_" stands for U+2002 EN SPACE.
std::string getLocalizedText(const std::string& id);

// Decimal digits with `separator` between groups of three from the right: 1234567 gives "1,234,567".
std::string formatGroupedNumber(uint32_t n, const std::string& separator);
// The integer part (truncated) grouped by `grouping`, then `fraction` and the fraction digits:
// `precision` digits, six when negative, none when 0 (the fraction is then dropped, not rounded).
// A fraction that rounds up to a whole unit carries into the integer part (1.996 at two digits gives
// "2.00"). Negative values get a leading "-" unless everything shown is zero; values of 2^32 and above
// keep all their digits; infinities and NaN show as 0.
std::string formatNumber(float value, int precision, const std::string& grouping,
                         const std::string& fraction);
// formatNumber with the string table's "CTEXT_DIGIT_GROUPING_SYMBOL" (through getLocalizedText) and
// "CTEXT_FRACTION_SYMBOL" (through getTableText; "." when empty), read at every call. Backs the Lua
// "toNumberString".
std::string toNumberString(float value, int precision = -1);

// Minutes and zero-padded seconds, with hours in front when there are any: 754000 gives "12:34",
// 3605000 gives "1:0:05". Parts of a second are dropped.
std::string formatTime(uint32_t ms);

// Appends every non-empty piece of `text` between occurrences of `separator` to `out` (any vector with
// pushBack, such as ROVodiru<std::string>). An empty separator gives the whole text as one piece.
template <class Vector> void splitString(const std::string& text, Vector& out, const std::string& separator);

// Replaces `pattern` by `replacement` in `text` in place; true when anything was replaced. After each
// replacement the search resumes at p + replacement size - pattern size + 1 (at least 0), so replacing
// "//" by "/" collapses any run of slashes. An empty pattern replaces nothing.
bool replaceAll(const std::string& pattern, std::string& text, const std::string& replacement);

// True for the dash punctuation characters (U+002D, U+2010 to U+2015, U+301C, U+FF0D, ...), where lines
// may break.
bool isDash(uint32_t codepoint);

// The suffix the string table appends to an id it does not find: "WIN".
std::string getPlatformSuffix();

template <class Vector> void splitString(const std::string& text, Vector& out, const std::string& separator)
{
    if (separator.empty())
    {
        if (!text.empty())
            out.pushBack(text);
        return;
    }
    size_t start = 0;
    for (;;)
    {
        const size_t p = text.find(separator, start);
        const size_t end = p == std::string::npos ? text.size() : p;
        if (end > start)
            out.pushBack(text.substr(start, end - start));
        if (p == std::string::npos)
            break;
        start = p + separator.size();
    }
}

} // namespace Tovan2
