// Laying out and measuring text: where each glyph goes, the padding around the text, bearings,
// spaces, ranges and the three measures.
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/fonts/TextLayout.h"
#include "tests/text/fonts/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace Tovan2;

// A and B with bearings, a space width of 4 and a layer of padding 3.
std::shared_ptr<BitmapFont> makeFont(float padding = 3.0f)
{
    auto font = fonttest::parseFont(fonttest::fontFile(
        "spacewidth=\"4\"", fonttest::glyph("A", 10, 8, 10, 1, 2) + fonttest::glyph("B", 9, 7, 10, 2, 2)));
    if (font)
        font->addLayer(std::make_shared<FontLayer>(nullptr, padding, Color::BLACK));
    return font;
}

TextLayout layoutOf(BitmapFont& font, const char* text, int start = 0, int count = -1, float extra = 0.0f)
{
    TextLayout out;
    font.layout(text, out, extra, start, count);
    return out;
}

void expectPlacement(const GlyphPlacement& p, float left, float top, float inkRight, float advance,
                     float tightRight, const char* what)
{
    EXPECT_FLOAT_EQ(p.left, left) << what;
    EXPECT_FLOAT_EQ(p.top, top) << what;
    EXPECT_FLOAT_EQ(p.inkRight, inkRight) << what;
    EXPECT_FLOAT_EQ(p.advance, advance) << what;
    EXPECT_FLOAT_EQ(p.tightRight, tightRight) << what;
}

TEST(FontLayout, TheFirstGlyphStartsAtThePaddingAndTheOthersAtTheirBearing)
{
    auto font = makeFont();
    ASSERT_NE(font, nullptr);
    const TextLayout ab = layoutOf(*font, "AB");
    ASSERT_EQ(ab.placements.size(), 2);
    // A: its bearing of 1 is cancelled; it ends before B, so its tight edge has no padding.
    expectPlacement(ab.placements[0], 3, 5, 14, 12, 11, "A");
    // B: the pen (12) plus its bearing of 2; the text's last glyph keeps the padding.
    expectPlacement(ab.placements[1], 14, 5, 24, 21, 24, "B");
    EXPECT_FLOAT_EQ(ab.maxInkRight, 24.0f);
    EXPECT_FLOAT_EQ(ab.maxAdvance, 21.0f);
    EXPECT_FLOAT_EQ(ab.maxTightRight, 24.0f);

    // The same A later in the text, alone in its range, is offset by its bearing.
    const TextLayout ba = layoutOf(*font, "BA", 1, 1);
    ASSERT_EQ(ba.placements.size(), 1);
    expectPlacement(ba.placements[0], 4, 5, 15, 13, 15, "A after B");

    // A range that ends before the text does has no padding on its tight edge.
    const TextLayout first = layoutOf(*font, "AB", 0, 1);
    ASSERT_EQ(first.placements.size(), 1);
    EXPECT_FLOAT_EQ(first.placements[0].tightRight, 11.0f);
}

TEST(FontLayout, ASpaceStretchesFromThePreviousGlyphsRightEdge)
{
    auto font = makeFont();
    ASSERT_NE(font, nullptr);
    const TextLayout out = layoutOf(*font, "A  B");
    ASSERT_EQ(out.placements.size(), 4);
    // A ends at 11 while the pen stands at 12: the first space's ink reaches 11 + 4.
    expectPlacement(out.placements[1], 12, 3, 18, 16, 15, "first space");
    // The second starts where the first space's own rectangle ended (12 + 4 = 16).
    expectPlacement(out.placements[2], 16, 3, 23, 20, 20, "second space");
}

TEST(FontLayout, MeasuresAnswerEachMaximumAndThePaddingForEmptyRanges)
{
    auto font = makeFont();
    ASSERT_NE(font, nullptr);
    struct Case
    {
        const char* text;
        int start;
        int count;
        float extra;
        float inkRight, advance, tightRight;
    };
    const Case cases[] = {
        {"AB", 0, -1, 0.0f, 24, 21, 24},
        {"AB", 0, 99, 0.0f, 24, 21, 24},  // a count beyond the end is clamped
        {"AB", -5, -1, 0.0f, 24, 21, 24}, // so is a negative start
        {"AB", 0, -1, 2.0f, 26, 25, 26},  // extra spacing after every glyph
        {"", 0, -1, 0.0f, 0, 0, 0},
        {"AB", 2, -1, 0.0f, 0, 3, 0}, // an empty range: the padding for the advance
        {"AB", 0, 0, 0.0f, 0, 3, 0},
        {"AB", 9, 1, 0.0f, 0, 3, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(font->measure(c.text, c.extra, Font::MeasureInkRight, c.start, c.count), c.inkRight)
            << c.text << " " << c.start << " " << c.count;
        EXPECT_FLOAT_EQ(font->measure(c.text, c.extra, Font::MeasureAdvance, c.start, c.count), c.advance)
            << c.text << " " << c.start << " " << c.count;
        EXPECT_FLOAT_EQ(font->measure(c.text, c.extra, Font::MeasureTightRight, c.start, c.count),
                        c.tightRight)
            << c.text << " " << c.start << " " << c.count;
    }
    EXPECT_FLOAT_EQ(font->measure("AB", 0.0f, 7, 0, -1), 0.0f) << "an unknown measure";
}

TEST(FontLayout, LayoutsAppendAndKeepRaisingTheirMaxima)
{
    auto font = makeFont();
    ASSERT_NE(font, nullptr);
    TextLayout out;
    font->layout("AB", out, 0.0f, 0, -1);
    font->layout("A", out, 0.0f, 0, -1);
    EXPECT_EQ(out.placements.size(), 3);
    EXPECT_FLOAT_EQ(out.maxAdvance, 21.0f) << "the shorter text leaves the maximum";
    // Placements grow past the first block of 16.
    std::string longText(40, 'A');
    TextLayout many;
    font->layout(longText, many, 0.0f, 0, -1);
    EXPECT_EQ(many.placements.size(), 40);
    EXPECT_FLOAT_EQ(many.maxAdvance, 2.0f + 40 * 10.0f);
}

// Kerning moves the pen by the amount stored for the next character as the text has it, before
// any lookalike stands in for it: a right quotation mark the font lacks is drawn with the
// apostrophe's glyph but kerns as itself.
TEST(FontLayout, KerningFollowsTheNextCharacterAsWrittenInEitherDirection)
{
    const std::string glyphs = fonttest::glyph("A", 10, 10, 10) + fonttest::glyph("V", 10, 10, 10) +
                               fonttest::glyph("'", 10, 10, 10);
    auto font = fonttest::parseFont(fonttest::fontFile(
        "", glyphs,
        fonttest::vector("newkerning",
                         "<Kerning chars=\"AV\" width=\"3\"/><Kerning chars=\"A'\" width=\"-2\"/>"
                         "<Kerning chars=\"A#2019;\" width=\"5\"/>")));
    ASSERT_NE(font, nullptr);
    struct Case
    {
        const char* name;
        const char* text;
        float secondLeft;
    };
    const Case cases[] = {
        {"a positive amount pushes apart", "AV", 13.0f},
        {"a negative amount pulls together", "A'", 8.0f},
        {"the lacking character's own amount", "A\xE2\x80\x99", 15.0f},
        {"no amount of its own, whatever its stand-in has", "A\xE2\x80\x98", 10.0f},
    };
    for (const Case& c : cases)
    {
        const TextLayout out = layoutOf(*font, c.text);
        ASSERT_EQ(out.placements.size(), 2) << c.name;
        EXPECT_FLOAT_EQ(out.placements[1].left, c.secondLeft) << c.name;
        EXPECT_FLOAT_EQ(out.maxAdvance, c.secondLeft + 10.0f) << c.name;
    }
}

TEST(FontLayout, MissingCharactersTakeTheDefaultGlyph)
{
    auto font = makeFont();
    ASSERT_NE(font, nullptr);
    // The default glyph: twice the space's advance, the mean bearing of the five records.
    const float bearing = (1.0f + 2.0f) / 5.0f;
    // A printable ASCII character and a control character the font lacks, and one beyond ASCII.
    for (const char* text : {"!", "\x01", "\xE4\xB8\xAD"})
        EXPECT_FLOAT_EQ(font->measure(text, 0.0f, Font::MeasureAdvance, 0, -1), 3.0f - bearing + 8.0f)
            << text;
    // Bytes that are not UTF-8 are characters of their own, not a crash.
    const float width = font->measure("\xFF\xFE\xC3", 0.0f, Font::MeasureAdvance, 0, -1);
    EXPECT_TRUE(std::isfinite(width));
    EXPECT_GT(width, 8.0f);
}

} // namespace
