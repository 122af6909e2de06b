/*
 * Turns numbers into display text and back, leaving basic formatting to vsnprintf and doing digit
 * grouping, rounding carry and integer parsing by hand. Most writers go through formatString;
 * toNumberString fetches its two symbols from the string table and hands them to formatNumber.
 * Integer parsing shares one scanner, scanInteger, whose sign and capped magnitude are mapped to
 * 32 bits by readHex and readDecimal, each with its own overflow rule. No state is kept between
 * calls.
 */
#include "engine/core/text/TextFormat.h"

#include "engine/core/text/TextLookup.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Tovan2
{

namespace
{

std::string formatStringV(const char* format, va_list args)
{
    if (!format)
        return std::string();
    // Most texts fit the first buffer; longer ones are formatted again into one twice as large.
    size_t size = 256;
    for (;;)
    {
        std::vector<char> buffer(size);
        // vsnprintf uses up the va_list it is given, so each attempt needs a fresh copy of the
        // untouched original.
        va_list attempt;
        va_copy(attempt, args);
        const int written = std::vsnprintf(buffer.data(), size, format, attempt);
        va_end(attempt);
        if (written < 0)
            return std::string();
        // The test is strict because vsnprintf reports the length without the terminator: a text
        // of exactly 256 characters does not fit 256 bytes and goes round again with 512.
        if (static_cast<size_t>(written) < size)
            return std::string(buffer.data(), static_cast<size_t>(written));
        size *= 2;
    }
}

std::string groupDigits(const std::string& digits, const std::string& separator)
{
    std::string out;
    out.reserve(digits.size() + (digits.size() / 3) * separator.size());
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // The number of digits still to come decides: for 1234567 it is 6 at i = 1 and 3 at i = 4,
        // giving 1,234,567. Without the i > 0 test, 123 would start with a separator.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// Compares with a fixed set, so the answer does not vary with the C locale and, unlike
// std::isspace, a negative char is a valid argument.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a number the way scanf's "%d" or "%x" does: white space, an optional sign and, for hexadecimal,
// an optional "0x" prefix before the digits. Magnitudes are capped just above 2^32 so that nothing
// overflows; false when no digit was found.
bool scanInteger(const std::string& text, size_t at, int base, bool& negative, uint64_t& magnitude)
{
    const uint64_t cap = (uint64_t{1} << 32) + 1;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    // The prefix is skipped only when a hexadecimal digit follows it. Otherwise, as in "0xg", the
    // 0 itself is the number and reading stops at the x.
    if (base == 16 && at + 2 < text.size() && text[at] == '0' &&
        (text[at + 1] == 'x' || text[at + 1] == 'X') && hexDigit(text[at + 2]) >= 0)
        at += 2;
    magnitude = 0;
    bool any = false;
    for (; at < text.size(); ++at)
    {
        const int d = hexDigit(text[at]);
        if (d < 0 || d >= base)
            break;
        any = true;
        // Once reached, the cap sticks however many digits follow, and as it lies above 0xFFFFFFFF
        // the callers can still tell that the value was too large.
        magnitude = std::min(magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d), cap);
    }
    return any;
}

// "%x" stores an unsigned value: a sign negates it modulo 2^32, and larger values stop at all ones.
int32_t readHex(const std::string& text, size_t at)
{
    bool negative = false;
    uint64_t magnitude = 0;
    if (!scanInteger(text, at, 16, negative, magnitude))
        return 0;
    uint32_t value = magnitude > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(magnitude);
    // Unsigned subtraction wraps, so "#-1" becomes 0xFFFFFFFF, which is returned as -1.
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

int32_t readDecimal(const std::string& text)
{
    bool negative = false;
    uint64_t magnitude = 0;
    if (!scanInteger(text, 0, 10, negative, magnitude))
        return 0;
    // Negating as unsigned reaches INT32_MIN without signed overflow: a magnitude of 0x80000000 is
    // its own negation. Only magnitudes beyond that need the explicit limit.
    if (negative)
        return magnitude > 0x80000000u ? INT32_MIN
                                       : static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude));
    // Unsigned 32-bit values keep their bits, so colours written in decimal still read whole.
    if (magnitude > 0xFFFFFFFFu)
        return INT32_MAX;
    return static_cast<int32_t>(static_cast<uint32_t>(magnitude));
}

} // namespace

std::string formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = formatStringV(format, args);
    va_end(args);
    return out;
}

std::string intToString(int32_t value)
{
    return formatString("%d", value);
}

std::string intToHexString(int width, int32_t value)
{
    // "%X" expects an unsigned argument; a negative value shows its two's complement bits, so -1
    // gives FFFFFFFF.
    const unsigned bits = static_cast<uint32_t>(value);
    if (width > 0)
        return formatString("%0*X", width, bits);
    return formatString("%X", bits);
}

std::string toHexLiteral(int32_t value)
{
    return "0x" + intToHexString(8, value);
}

std::string doubleToString(double value)
{
    return formatString("%lg", value);
}

std::string doubleToFixedString(bool stripZeros, double value, int decimals)
{
    if (decimals == 0)
        return formatString("%.0f", value);
    std::string out = decimals < 0 ? formatString("%f", value) : formatString("%.*f", decimals, value);
    // Without a decimal point (infinities, NaN) there is nothing to strip.
    if (stripZeros && out.find('.') != std::string::npos)
    {
        // The text holds a point, so the search always finds something and digits before the point
        // are not touched: "3.000" is cut to "3." and then to "3", while "100.50" becomes "100.5".
        const size_t last = out.find_last_not_of('0');
        out.erase(last + 1);
        if (!out.empty() && out.back() == '.')
            out.pop_back();
    }
    return out;
}

int32_t stringToInt(const std::string& text)
{
    if (text.empty())
        return 0;
    if (text[0] == '#')
        return readHex(text, 1);
    // At least one character must follow the prefix. A bare "0x" goes to readDecimal, which reads
    // the 0 and stops.
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return readHex(text, 2);
    return readDecimal(text);
}

double stringToDouble(const std::string& text)
{
    if (text.empty())
        return 0.0;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod uses the decimal point of the current C locale and also accepts exponents, "inf" and
    // "nan", so the result need not be finite.
    const double value = std::strtod(begin, &end);
    return end == begin ? 0.0 : value;
}

std::string getTableText(const std::string& id)
{
    std::string text;
    // The result can be ignored, because a failed lookup leaves the text empty.
    lookupText(id, text);
    return text;
}

std::string getLocalizedText(const std::string& id)
{
    std::string text = getTableText(id);
    if (text == "_")
        return "\xE2\x80\x82";
    return text;
}

std::string formatGroupedNumber(uint32_t n, const std::string& separator)
{
    return groupDigits(std::to_string(n), separator);
}

std::string formatNumber(float value, int precision, const std::string& grouping, const std::string& fraction)
{
    double v = value;
    // Infinity minus its own truncation would be NaN, so non-finite values become 0 before the
    // number is split.
    if (!std::isfinite(v))
        v = 0.0;
    const bool negative = v < 0.0;
    const double magnitude = std::fabs(v);
    double whole = std::trunc(magnitude);
    // A float's fraction is exact in double, so this subtraction loses nothing.
    std::string fractionText = doubleToFixedString(false, magnitude - whole, precision);
    // The fraction is below 1, so its text starts with 1 only when rounding carried: 1.996 at two
    // digits splits into 1 and "1.00", which become 2 and "0.00". At precision 0 a fraction of 0.6
    // also gives "1", but there it must not carry, since the fraction is dropped.
    if (precision != 0 && !fractionText.empty() && fractionText[0] == '1')
    {
        whole += 1.0;
        fractionText[0] = '0';
    }
    // Casting a double of 2^32 or more to uint32_t is undefined, so larger values are printed by
    // "%.0f" instead.
    const std::string digits =
        whole < 4294967296.0 ? std::to_string(static_cast<uint32_t>(whole)) : formatString("%.0f", whole);
    std::string out = groupDigits(digits, grouping);
    // The first two characters are the leading 0 and the point, which `fraction` replaces; only a
    // longer text has digits to show.
    const bool fractionShown = fractionText.size() > 2;
    bool nonZero = whole != 0.0;
    if (fractionShown)
    {
        out += fraction;
        out.append(fractionText, 2, std::string::npos);
        nonZero = nonZero || fractionText.find_first_of("123456789", 2) != std::string::npos;
    }
    // The sign follows the digits shown, not the value: at two digits -0.004 gives "0.00", while
    // -0.006 gives "-0.01".
    if (negative && nonZero)
        out.insert(0, 1, '-');
    return out;
}

std::string toNumberString(float value, int precision)
{
    // Without a fraction symbol 1.5 would read "1500000"; a table that lacks it gets the point.
    std::string fraction = getTableText("CTEXT_FRACTION_SYMBOL");
    if (fraction.empty())
        fraction = ".";
    // A missing grouping symbol gets no substitute; the digits then run together.
    return formatNumber(value, precision, getLocalizedText("CTEXT_DIGIT_GROUPING_SYMBOL"), fraction);
}

std::string formatTime(uint32_t ms)
{
    const uint32_t hours = ms / 3600000u;
    const uint32_t minutes = (ms % 3600000u) / 60000u;
    const uint32_t seconds = (ms % 3600000u % 60000u) / 1000u;
    std::string out;
    if (hours != 0)
        out = formatString("%u:", hours);
    out += formatString("%u:%s%u", minutes, seconds < 10 ? "0" : "", seconds);
    return out;
}

bool replaceAll(const std::string& pattern, std::string& text, const std::string& replacement)
{
    if (pattern.empty())
        return false;
    bool replaced = false;
    size_t start = 0;
    for (;;)
    {
        const size_t p = text.find(pattern, start);
        if (p == std::string::npos)
            break;
        text.replace(p, pattern.size(), replacement);
        replaced = true;
        // Resuming just before the end of the replacement catches a match it forms with the text after
        // it. Each step either moves forward or shortens the text, so the loop ends.
        const size_t ahead = p + replacement.size() + 1;
        // Comparing first keeps the unsigned subtraction from wrapping. With "//" replaced by "/",
        // "///" becomes "//" at p = 0, ahead is 2 and the search restarts at 0, so the new pair is
        // found too.
        start = ahead > pattern.size() ? ahead - pattern.size() : 0;
    }
    return replaced;
}

bool isDash(uint32_t c)
{
    switch (c)
    {
    case 0x002D:
    case 0x058A:
    case 0x05BE:
    case 0x1806:
    case 0x2E17:
    case 0x2E1A:
    case 0x301C:
    case 0x3030:
    case 0x30A0:
    case 0xFE31:
    case 0xFE32:
    case 0xFE58:
    case 0xFE63:
    case 0xFF0D:
        return true;
    default:
        return c >= 0x2010 && c <= 0x2015;
    }
}

std::string getPlatformSuffix()
{
    return "WIN";
}

} // namespace Tovan2
