/*
 * Checks the UTF-8 and UTF-16 converters against fixed tables, one per direction, and then against
 * each other in a round trip. Both tables share one case type and read it from opposite ends.
 * Ill-formed input is expected to come out as U+FFFD among the intact characters.
 */
#include "platform/os/TextEncoding.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using platform::os::utf16ToUtf8;
using platform::os::utf8ToUtf16;

struct DecodeCase
{
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

TEST(TextEncoding, DecodesUtf8AndReplacesEachIllFormedPart)
{
    // A cut but so far valid sequence is one bad part: E2 82 at the end gives a single U+FFFD. In
    // E0 80 AF the 80 may not follow E0, so the three bytes are replaced one by one.
    const DecodeCase cases[] = {
        {"ascii", "abc", u"abc"},
        {"two bytes", "\xC3\xA4", u"\u00E4"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"NUL is a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"invalid lead", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"overlong NUL", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"overlong three", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at end", "x\xE2\x82", u"x\uFFFD"},
        {"truncated before ascii", "\xF0\x9F\x98z", u"\uFFFDz"},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(TextEncoding, EncodesUtf16AndReplacesUnpairedSurrogates)
{
    const DecodeCase cases[] = {
        {"two bytes", "\xC3\xA4", u"\u00E4"},
        {"pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"lone high at end", "a\xEF\xBF\xBD", std::u16string(u"a") + char16_t(0xD83D)},
        {"lone low", "\xEF\xBF\xBDz", std::u16string(1, char16_t(0xDE00)) + u"z"},
        {"reversed pair", "\xEF\xBF\xBD\xEF\xBF\xBD", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}},
        {"NUL is a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.name;
}

TEST(TextEncoding, EveryCodePointSurvivesTheRoundTrip)
{
    // Steps by one up to 0x800, then by 97, which still reaches the three- and four-byte forms.
    for (char32_t cp = 1; cp <= 0x10FFFF; cp += (cp < 0x800 ? 1 : 97))
    {
        // Surrogates are no characters; alone they would come back as U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::u16string wide;
        if (cp < 0x10000)
            wide.push_back(static_cast<char16_t>(cp));
        else
        {
            // U+1F600 less 0x10000 is 0xF600: the upper bits 0x3D give D83D, the lower ten bits
            // 0x200 give DE00.
            wide.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
        ASSERT_EQ(utf8ToUtf16(utf16ToUtf8(wide)), wide) << std::hex << static_cast<unsigned>(cp);
    }
}

} // namespace
