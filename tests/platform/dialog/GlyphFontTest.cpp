// The window font's text handling: UTF-8 decoding, measuring, wrapping and missing characters.
#include "platform/dialog/GlyphFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace
{

using platform::dialog::decodeUtf8;
using platform::dialog::encodeUtf8;
using platform::dialog::Glyph;
using platform::dialog::GlyphFont;

// Latin letters 5 pixels wide, Chinese 10, space 3.
GlyphFont testFont()
{
    // Four bytes per pixel, all opaque. The glyphs may share one area because the tests look at
    // widths and positions, never at pixels.
    platform::dialog::RgbaImage mask;
    mask.width = mask.height = 16;
    mask.pixels.assign(16 * 16 * 4, 255);
    std::map<char32_t, Glyph> glyphs;
    // The last three values are the shift right, the shift down and the advance: a letter is drawn
    // 1 to the right and 2 down, and moves the next one on by 5.
    for (char32_t c = U'a'; c <= U'z'; ++c)
        glyphs[c] = Glyph{0, 0, 4, 8, 1, 2, 5};
    glyphs[U'安'] = Glyph{0, 0, 9, 9, 0, 1, 10};
    glyphs[U'装'] = Glyph{0, 0, 9, 9, 0, 1, 10};
    return GlyphFont(mask, glyphs, 3, 12);
}

struct Utf8Case
{
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class Utf8Cases : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8Cases, Decodes)
{
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected);
}

// A complete sequence with a forbidden value counts as one bad character here: C0 AF and ED A0 80
// each give a single U+FFFD. F5 cannot begin a sequence, so it and the three continuation bytes
// after it are replaced separately, which makes four. utf8ToUtf16() counts differently and gives
// three for ED A0 80.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8Cases,
                         testing::Values(Utf8Case{"Ascii", "ab", U"ab"}, Utf8Case{"Chinese", "安装", U"安装"},
                                         Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                                         Utf8Case{"LoneContinuation", "a\x80z", U"a\uFFFDz"},
                                         Utf8Case{"CutShort", "a\xE5\xAE", U"a\uFFFD"},
                                         Utf8Case{"Overlong", "\xC0\xAF", U"\uFFFD"},
                                         Utf8Case{"Surrogate", "\xED\xA0\x80", U"\uFFFD"},
                                         Utf8Case{"BeyondUnicode", "\xF5\x80\x80\x80",
                                                  U"\uFFFD\uFFFD\uFFFD\uFFFD"}),
                         [](const testing::TestParamInfo<Utf8Case>& info)
                         { return std::string(info.param.name); });

TEST(GlyphFont, EncodingRoundTrips)
{
    // Holds characters of one, three, four and two UTF-8 bytes, so each length is encoded once.
    const std::u32string text = U"a安\U0001F600é";
    EXPECT_EQ(decodeUtf8(encodeUtf8(text)), text);
}

TEST(GlyphFont, MeasuresAndPlacesGlyphs)
{
    const GlyphFont font = testFont();
    EXPECT_EQ(font.measure("ab 安"), 5 + 5 + 3 + 10);
    const auto placed = font.layoutLine("a 安");
    ASSERT_EQ(placed.size(), 2u); // the space has no glyph
    EXPECT_EQ(placed[0].x, 1);
    EXPECT_EQ(placed[0].y, 2);
    // The letter and the blank advance by 5 + 3; the Chinese glyph has no shift of its own to add.
    EXPECT_EQ(placed[1].x, 5 + 3);
    EXPECT_EQ(placed[1].y, 1);
}

struct WrapCase
{
    const char* name;
    std::string text;
    // In pixels of testFont(), not in characters.
    int width;
    std::vector<std::string> lines;
};

class WrapCases : public testing::TestWithParam<WrapCase>
{
};

TEST_P(WrapCases, BreaksLines)
{
    EXPECT_EQ(testFont().wrap(GetParam().text, GetParam().width), GetParam().lines);
}

// A line may fill the width exactly: four letters take 20. "abc def" needs 15 + 3 + 15 = 33, so at
// 25 it breaks at the blank, which is dropped. In "a bc安" the word "bc" moves down with 10 pixels,
// and 安 makes it 20: too much for 18, just right for 20. A character wider than the line still
// gets a line, so wrapping always moves on.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapCases,
    testing::Values(WrapCase{"Fits", "abc", 15, {"abc"}},
                    WrapCase{"LineBreaks", "ab\n\ncd", 100, {"ab", "", "cd"}},
                    WrapCase{"AtTheSpace", "abc def", 25, {"abc", "def"}},
                    WrapCase{"WordLongerThanLine", "abcdefgh", 20, {"abcd", "efgh"}},
                    WrapCase{"ChineseAnywhere", "安装安装安", 25, {"安装", "安装", "安"}},
                    WrapCase{"WiderThanTheLine", "安安", 5, {"安", "安"}},
                    WrapCase{"SpaceAtTheBreak", "ab cd", 10, {"ab", "cd"}},
                    // The carried word and the wide character that broke the line do not fit
                    // together either: the word keeps a line of its own.
                    WrapCase{"CarriedWordBeforeAWideCharacter", "a bc安", 18, {"a", "bc", "安"}},
                    WrapCase{"CarriedWordBesideTheCharacter", "a bc安", 20, {"a", "bc安"}},
                    // A space opening the line is no place to break: no empty line comes of it.
                    WrapCase{"LeadingSpaceIsNoBreak", " abcd", 20, {" abc", "d"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// Every wrapped line stays within the width whenever its first character fits.
TEST(GlyphFont, WrappedLinesNeverPassTheWidth)
{
    const GlyphFont font = testFont();
    const std::string text = "ab cde 安装 fg安h ijklmn 安 o pq安安 rs tuv wxyz 安a b安";
    // Starts at 10, the width of the widest character; below that a single Chinese character would
    // already pass the limit.
    for (int width = 10; width <= 60; ++width)
        for (const std::string& line : font.wrap(text, width))
            EXPECT_LE(font.measure(line), width) << "\"" << line << "\" at " << width;
}

// Widths past the int range saturate rather than wrap around to small or negative numbers.
TEST(GlyphFont, HugeWidthsSaturate)
{
    platform::dialog::RgbaImage mask;
    mask.width = mask.height = 1;
    mask.pixels.assign(4, 255);
    // 2^30, so two of them make 2^31, one more than an int can hold.
    const int huge = INT_MAX / 2 + 1;
    const GlyphFont font(mask, {{U'w', Glyph{0, 0, 1, 1, 0, 0, huge}}}, huge, 12);
    EXPECT_EQ(font.measure("ww"), INT_MAX);
    EXPECT_EQ(font.measure("www w"), INT_MAX);
    // Each letter alone is wider than 100. A sum that wrapped round to a negative number would
    // seem to fit and keep letters together.
    EXPECT_EQ(font.wrap("www", 100), (std::vector<std::string>{"w", "w", "w"}));
    const auto placed = font.layoutLine("www");
    // The third letter would begin at 2^31, which would turn negative without saturation.
    for (const auto& glyph : placed)
        EXPECT_GE(glyph.x, 0);
}

TEST(GlyphFont, ReportsEachMissingCharacterOnce)
{
    // Blank and line break have no glyph in the map either, yet they do not count as missing.
    EXPECT_EQ(testFont().missingCharacters("ab 安装\n"), U"");
    // The result keeps the order of first appearance; 卸 occurs twice and is listed once.
    EXPECT_EQ(testFont().missingCharacters("A安卸卸载"), U"A卸载");
}

} // namespace
