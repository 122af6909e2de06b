/*
 * Checks the text helpers that read numbers from text, write them with grouping and decimals,
 * format times, and split or replace strings. Many tests loop over a table of inputs and expected
 * results and add the input to the failure message. Tests that need the string table work through
 * a TestEngineContext, whose textLookup stands in for the table. Symbols are looked up at each
 * call, so such a test can change the texts between two calls and see the effect.
 */
#include "engine/core/text/TextFormat.h"
#include "engine/core/text/TextLookup.h"
#include "tests/support/TestEngineContext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{

// U+2002 in UTF-8, three bytes long, so it also serves as a grouping separator of more than one
// byte.
const std::string kEnSpace = "\xE2\x80\x82";

TEST(TextFormat, StringToInt)
{
    // Both # and 0x announce hexadecimal, but a leading 0 does not mean octal: 010 is 10. Reading
    // stops at the first character that does not fit, so 12abc gives 12, and text without digits
    // gives 0. Spaces are skipped before a decimal number but not before #. Hexadecimal values
    // above INT32_MAX keep their bits, so 0xFFFFFFFF is −1.
    const std::pair<std::string, int32_t> cases[] = {
        {"", 0},
        {"#", 0},
        {"#FF", 255},
        {"#ff", 255},
        {"#80FF0000", static_cast<int32_t>(0x80FF0000u)},
        {"#-1", -1},
        {" #1", 0},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0xFFFFFFFF", -1},
        {"0x1FFFFFFFF", -1},
        {"0x", 0},
        {"0xZZ", 0},
        {"0x1Fg", 31},
        {"016", 16},
        {"010", 10},
        {"08", 8},
        {"05", 5},
        {"0", 0},
        {"00", 0},
        {"-7", -7},
        {"+5", 5},
        {"  42", 42},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        // Decimal texts up to 2^32 - 1 keep their bits, as hexadecimal ones do; beyond that they saturate.
        {"4294967295", -1},
        {"2147483648", INT32_MIN},
        {"99999999999999999999", INT32_MAX},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Tovan2::stringToInt(text), expected) << '"' << text << '"';
}

TEST(TextFormat, StringToDouble)
{
    // The longest numeric beginning counts and the rest is ignored; without one the result is 0.
    // The expected values are exact in binary, so plain equality is enough.
    const std::pair<std::string, double> cases[] = {
        {"", 0.0}, {"2.5", 2.5}, {"  -1e3", -1000.0}, {"abc", 0.0}, {"3.5kg", 3.5}, {".5", 0.5}, {"-", 0.0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Tovan2::stringToDouble(text), expected) << '"' << text << '"';
}

TEST(TextFormat, IntegerTexts)
{
    EXPECT_EQ(Tovan2::intToString(0), "0");
    EXPECT_EQ(Tovan2::intToString(-42), "-42");
    // INT32_MIN has no positive counterpart in 32 bits, so it cannot be written by negating it
    // first.
    EXPECT_EQ(Tovan2::intToString(INT32_MIN), "-2147483648");
    // The first argument is a least width, filled up with zeros. It never cuts digits, as 12345
    // with width 2 shows, and zero or a negative width adds none.
    EXPECT_EQ(Tovan2::intToHexString(4, 255), "00FF");
    EXPECT_EQ(Tovan2::intToHexString(0, 255), "FF");
    EXPECT_EQ(Tovan2::intToHexString(-3, 255), "FF");
    EXPECT_EQ(Tovan2::intToHexString(2, 0x12345), "12345");
    EXPECT_EQ(Tovan2::intToHexString(0, -1), "FFFFFFFF");
    // Always eight digits; a negative number shows its 32 bits.
    EXPECT_EQ(Tovan2::toHexLiteral(255), "0x000000FF");
    EXPECT_EQ(Tovan2::toHexLiteral(-1), "0xFFFFFFFF");
}

TEST(TextFormat, FloatingTexts)
{
    // Six significant digits, with an exponent once the number needs more: 123456789 becomes
    // 1.23457e+08.
    EXPECT_EQ(Tovan2::doubleToString(0.1), "0.1");
    EXPECT_EQ(Tovan2::doubleToString(123456789.0), "1.23457e+08");
    EXPECT_EQ(Tovan2::doubleToString(2.0), "2");

    struct Case
    {
        bool strip;
        double value;
        int decimals;
        std::string expected;
    };
    // Stripping removes zeros at the end of the fraction, and the point if nothing follows it, but
    // leaves those of the whole part: 20 and 100 stay. Negative decimals mean the usual six, so
    // 2.5 gives 2.500000 unstripped.
    const Case cases[] = {
        {true, 2.5, 3, "2.5"},   {true, 2.0, 2, "2"},        {false, 2.0, 2, "2.00"},
        {true, 20.0, 0, "20"},   {true, 2.5, -1, "2.5"},     {false, 2.5, -1, "2.500000"},
        {true, 100.0, 2, "100"}, {false, 1.25, 0, "1"},      {true, -0.5, 2, "-0.5"},
        {true, 0.0, 3, "0"},     {true, INFINITY, 2, "inf"}, {false, 3.14159, 2, "3.14"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tovan2::doubleToFixedString(c.strip, c.value, c.decimals), c.expected)
            << c.strip << " " << c.value << " " << c.decimals;

    // Texts far beyond the first buffer come out whole.
    EXPECT_EQ(Tovan2::doubleToFixedString(false, 1e300, 0).size(), 301u);
}

TEST(TextFormat, FormatStringGrowsPastItsFirstBuffers)
{
    EXPECT_EQ(Tovan2::formatString("%s-%d", "a", 7), "a-7");
    EXPECT_EQ(Tovan2::formatString("%s", ""), "");
    // Lengths on both sides of 256 and 512 and one far above. The brackets add two, so a body of
    // 255 makes 257 characters.
    for (size_t n : {255u, 256u, 257u, 511u, 512u, 5000u})
    {
        const std::string body(n, 'x');
        EXPECT_EQ(Tovan2::formatString("<%s>", body.c_str()), "<" + body + ">") << n;
    }
}

TEST(TextFormat, FormatGroupedNumber)
{
    struct Case
    {
        uint32_t n;
        std::string separator, expected;
    };
    // Groups of three are counted from the right, so the first may be shorter. An empty separator
    // leaves the digits together.
    const Case cases[] = {
        {0, ",", "0"},
        {999, ",", "999"},
        {1000, ",", "1,000"},
        {1234567, ",", "1,234,567"},
        {4294967295u, ".", "4.294.967.295"},
        {1000, kEnSpace, "1" + kEnSpace + "000"},
        {123456, "", "123456"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tovan2::formatGroupedNumber(c.n, c.separator), c.expected) << c.n;
}

TEST(TextFormat, FormatNumber)
{
    struct Case
    {
        float value;
        int precision;
        std::string expected;
    };
    // Precision 0 drops the fraction, −1 writes six digits, and other values round. A negative
    // number that comes out as zero loses its sign, so −0.001 with two digits is 0.00. NaN and
    // infinity are written as zero with the digits asked for, and 5e9 shows that the whole part
    // may exceed 32 bits.
    const Case cases[] = {
        {1234.5f, 2, "1,234.50"},
        {1234.7f, 0, "1,234"}, // dropped, not rounded
        {1234.5f, -1, "1,234.500000"},
        {1000000.0f, -1, "1,000,000.000000"},
        {0.0f, -1, "0.000000"},
        {2.5f, 1, "2.5"},
        {999.0f, 3, "999.000"},
        // A fraction rounding up to a whole unit carries into the integer part.
        {1.996f, 2, "2.00"},
        {999.9996f, 3, "1,000.000"},
        {-1234.5f, 2, "-1,234.50"},
        {-0.001f, 2, "0.00"},
        {-0.75f, 0, "0"},
        {-0.25f, 2, "-0.25"},
        {5e9f, 0, "5,000,000,000"},
        {std::numeric_limits<float>::quiet_NaN(), 1, "0.0"},
        {std::numeric_limits<float>::infinity(), 0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tovan2::formatNumber(c.value, c.precision, ",", "."), c.expected)
            << c.value << " " << c.precision;
    EXPECT_EQ(Tovan2::formatNumber(1234567.0f, 0, "", ""), "1234567");
    EXPECT_EQ(Tovan2::formatNumber(1234.5f, 1, kEnSpace, ","), "1" + kEnSpace + "234,5");
}

// Installs an engine context whose string table holds fixed texts for one test.
class TextFormatWithTable : public testing::Test
{
protected:
    // The lookup reads m_Texts at the time of the call, not a copy, so a test may edit the map
    // after installing it.
    void install(std::map<std::string, std::string> texts)
    {
        m_Texts = std::move(texts);
        m_Context.textLookup = [this](const std::string& id, std::string& out)
        {
            auto it = m_Texts.find(id);
            // An unknown id reports failure and leaves out as it was.
            if (it == m_Texts.end())
                return false;
            out = it->second;
            return true;
        };
    }

    // googletest builds a new fixture for each test, so the texts of one never reach another.
    testsupport::TestEngineContext m_Context;
    std::map<std::string, std::string> m_Texts;
};

TEST_F(TextFormatWithTable, LocalizedTextTurnsLoneUnderscoreIntoEnSpace)
{
    install({{"ONE", "_"}, {"TWO", "__"}, {"TEXT", "Hello"}});
    // Only a text that is exactly one underscore is turned; two stay as they are. getTableText
    // gives the stored text unchanged.
    EXPECT_EQ(Tovan2::getLocalizedText("ONE"), kEnSpace);
    EXPECT_EQ(Tovan2::getLocalizedText("TWO"), "__");
    EXPECT_EQ(Tovan2::getLocalizedText("TEXT"), "Hello");
    EXPECT_EQ(Tovan2::getLocalizedText("MISSING"), "");
    EXPECT_EQ(Tovan2::getTableText("ONE"), "_");
    EXPECT_EQ(Tovan2::getTableText("MISSING"), "");
}

TEST_F(TextFormatWithTable, ToNumberStringReadsSymbolsFromTheTable)
{
    // The underscore for grouping comes out as an en space below, so the symbols get the same
    // treatment as localized texts.
    install({{"CTEXT_FRACTION_SYMBOL", ","}, {"CTEXT_DIGIT_GROUPING_SYMBOL", "_"}});
    struct Case
    {
        float value;
        int precision;
        std::string expected;
    };
    const Case cases[] = {
        {2.5f, 1, "2,5"},
        {1000000.0f, -1, "1" + kEnSpace + "000" + kEnSpace + "000,000000"},
        {0.0f, -1, "0,000000"},
        {1234.7f, 0, "1" + kEnSpace + "234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tovan2::toNumberString(c.value, c.precision), c.expected) << c.value;
    // Without a precision argument, six digits are written.
    EXPECT_EQ(Tovan2::toNumberString(3.0f), "3,000000");

    // The symbols are read at every call.
    m_Texts["CTEXT_DIGIT_GROUPING_SYMBOL"] = ".";
    EXPECT_EQ(Tovan2::toNumberString(1234.0f, 0), "1.234");
}

TEST_F(TextFormatWithTable, ToNumberStringWithoutAFractionSymbolUsesThePoint)
{
    // The fraction symbol is first missing from the table and later present but empty; both fall
    // back to the point.
    install({{"CTEXT_DIGIT_GROUPING_SYMBOL", ","}});
    EXPECT_EQ(Tovan2::toNumberString(1.5f, -1), "1.500000");
    EXPECT_EQ(Tovan2::toNumberString(1234.25f, 2), "1,234.25");
    m_Texts["CTEXT_FRACTION_SYMBOL"] = "";
    EXPECT_EQ(Tovan2::toNumberString(1.5f, 1), "1.5");
}

TEST_F(TextFormatWithTable, FailedLookupLeavesNoText)
{
    // Writes into out and then reports failure, so the result has to follow the return value and
    // not what was left in out.
    m_Context.textLookup = [](const std::string&, std::string& out)
    {
        out = "partial";
        return false;
    };
    EXPECT_EQ(Tovan2::getTableText("ANY"), "");
}

TEST(TextFormat, WithoutStringTableSymbolsAreEmpty)
{
    // A context without a string table, then no context at all.
    testsupport::TestEngineContext context;
    EXPECT_EQ(Tovan2::getTableText("CTEXT_FRACTION_SYMBOL"), "");
    // Takes the context away while the object still lives, which gives the second case.
    Tovan2::setEngineContext(nullptr);
    EXPECT_EQ(Tovan2::getTableText("CTEXT_FRACTION_SYMBOL"), "");
    // With no symbols to be had, the digits are not grouped and the fraction still gets its point.
    EXPECT_EQ(Tovan2::toNumberString(1000000.0f), "1000000.000000");
    EXPECT_EQ(Tovan2::toNumberString(2.5f, 1), "2.5");
}

TEST(TextFormat, FormatTime)
{
    // Milliseconds are cut to whole seconds, so 999 gives 0:00. Seconds have two digits, but
    // minutes are not padded even after hours, hence 1:0:00. The largest value is 4294967 s: 1193
    // hours leave 167 s, which is 2:47.
    const std::pair<uint32_t, std::string> cases[] = {
        {0, "0:00"},
        {999, "0:00"},
        {5000, "0:05"},
        {59999, "0:59"},
        {60000, "1:00"},
        {754000, "12:34"},
        {3600000, "1:0:00"},
        {3605000, "1:0:05"},
        {36000000, "10:0:00"},
        {3599999, "59:59"},
        {4294967295u, "1193:2:47"},
    };
    for (const auto& [ms, expected] : cases)
        EXPECT_EQ(Tovan2::formatTime(ms), expected) << ms;
}

// The least that splitString needs of its output: a pushBack that takes one piece.
struct StringList
{
    std::vector<std::string> items;
    void pushBack(const std::string& piece) { items.push_back(piece); }
};

TEST(TextFormat, SplitString)
{
    struct Case
    {
        std::string text, separator;
        std::vector<std::string> pieces;
    };
    // Empty pieces are dropped, so separators at the ends or in a row add nothing. The separator
    // is matched as a whole, which leaves the single colon in b:c, and an empty one returns the
    // text in one piece.
    const Case cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}}, {",,a,,b,,", ",", {"a", "b"}},  {"", ",", {}},        {",", ",", {}},
        {"abc", ",", {"abc"}},           {"a::b:c", "::", {"a", "b:c"}}, {"abc", "", {"abc"}},
    };
    for (const Case& c : cases)
    {
        StringList out;
        Tovan2::splitString(c.text, out, c.separator);
        EXPECT_EQ(out.items, c.pieces) << c.text << " | " << c.separator;
    }
}

TEST(TextFormat, ReplaceAll)
{
    struct Case
    {
        std::string pattern, text, replacement, expected;
        bool replaced;
    };
    // A match formed by a replacement is replaced again: one pass over a///b would leave a//b, but
    // a/b is expected. Where the replacement contains the pattern, as with a turned into aa, each
    // original match is replaced once, or it would never end. An empty pattern changes nothing and
    // returns false.
    const Case cases[] = {
        {"//", "a///b", "/", "a/b", true},  {"//", "a////////b//", "/", "a/b/", true},
        {"ab", "abab", "", "", true},       {"ab", "xabab", "", "x", true},
        {"q", "abc", "z", "abc", false},    {"\t", "a\tb\t", "  ", "a  b  ", true},
        {"a", "aaa", "aa", "aaaaaa", true}, {"", "abc", "x", "abc", false},
        {"abc", "", "x", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern + " | " + c.text);
        // replaceAll edits its argument in place, and the table is const, so it works on a copy.
        std::string text = c.text;
        EXPECT_EQ(Tovan2::replaceAll(c.pattern, text, c.replacement), c.replaced);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(TextFormat, IsDash)
{
    const uint32_t dashes[] = {0x2D,   0x58A,  0x5BE,  0x1806, 0x2010, 0x2012, 0x2015, 0x2E17, 0x2E1A,
                               0x301C, 0x3030, 0x30A0, 0xFE31, 0xFE32, 0xFE58, 0xFE63, 0xFF0D};
    for (uint32_t c : dashes)
        EXPECT_TRUE(Tovan2::isDash(c)) << std::hex << c;
    // Direct neighbours of the dashes, such as 0x200F and 0x2016 around 0x2010 to 0x2015, and the
    // minus sign 0x2212. 0x1002D would pass for the hyphen 0x2D if the code were cut to 16 bits.
    const uint32_t others[] = {0, 0x2C, 0x2E, 0x5F, 0x200F, 0x2016, 0x2212, 0xFE30, 0xFF0E, 0x1002D};
    for (uint32_t c : others)
        EXPECT_FALSE(Tovan2::isDash(c)) << std::hex << c;
}

TEST(TextFormat, PlatformSuffix)
{
    // The same suffix is expected whatever platform the test is built on.
    EXPECT_EQ(Tovan2::getPlatformSuffix(), "WIN");
}

} // namespace
