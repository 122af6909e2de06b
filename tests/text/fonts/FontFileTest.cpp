// Reading font files: every key of the font node, glyph characters, kerning (manual entries win),
// look-alike characters, layers, and the problems a broken file reports.
#include "engine/core/property/PropertyStore.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontCharacters.h"
#include "engine/text/fonts/FontLayer.h"
#include "tests/text/fonts/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace Tovan2;
using fonttest::fontFile;
using fonttest::glyph;
using fonttest::parseFont;

// Parses small font files written inline and checks what the font makes of them: glyphs, kerning,
// widths and layers. Two lists come back beside the font: problems for breaks of the format, and
// skipped for single pieces passed over, which do not make the file a broken one. Either way a
// font or layer still results from what was usable. The tests with tables pair each input with
// what it must leave behind, such as the number of records or pairs.
TEST(FontFile, EveryFontAndGlyphKeyIsRead)
{
    std::vector<std::string> problems;
    // The numbers given to glyph() are width, sw, sh, bx and by, in that order. "#2" and "0x3" are
    // two ways to write a hexadecimal number.
    auto font = parseFont(fontFile("charspacing=\"1.5\" spacewidth=\"6\" lineheight=\"20\" baseline=\"14\"",
                                   glyph("A", 9, 8, 11, 1, 3, " ix=\"#2\" iy=\"0x3\" sx=\"16\" sy=\"24\"") +
                                       glyph("g", 7, 6, 12, 0, 5)),
                          &problems);
    ASSERT_NE(font, nullptr);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FLOAT_EQ(font->getCharSpacing(), 1.5f);
    EXPECT_FLOAT_EQ(font->getLineHeight(), 20.0f);
    EXPECT_FLOAT_EQ(font->getBaseline(), 14.0f);
    // The lowest glyph bottom: g's 12 + 5.
    EXPECT_FLOAT_EQ(font->getMaxGlyphBottom(), 17.0f);
    // Without layers there is no padding to add, so this is the lowest glyph bottom alone; the
    // file's own line height of 20 has no effect on it.
    EXPECT_FLOAT_EQ(font->getNaturalLineHeight(), 17.0f);

    const Glyph& a = font->getGlyph('A');
    EXPECT_EQ(a.ix, 2);
    EXPECT_EQ(a.iy, 3);
    EXPECT_FLOAT_EQ(a.sx, 16.0f);
    EXPECT_FLOAT_EQ(a.sy, 24.0f);
    EXPECT_FLOAT_EQ(a.sw, 8.0f);
    EXPECT_FLOAT_EQ(a.sh, 11.0f);
    EXPECT_FLOAT_EQ(a.bx, 1.0f);
    EXPECT_FLOAT_EQ(a.by, 3.0f);
    EXPECT_FLOAT_EQ(a.width, 9.0f);
    const Glyph& g = font->getGlyph('g');
    EXPECT_EQ(g.ix, 0);
    EXPECT_FLOAT_EQ(g.sx, 0.0f);

    // Three records of the space width and two glyphs: the default glyph takes their mean bearing
    // and twice the space's advance.
    EXPECT_EQ(font->getGlyphCount(), 5);
    // Only A adds to the sum, with its bearing of 1, but the mean runs over all five records: 1 /
    // 5. The width is 2 × 6 = 12.
    EXPECT_FLOAT_EQ(font->getDefaultGlyph().bx, 1.0f / 5.0f);
    EXPECT_FLOAT_EQ(font->getDefaultGlyph().width, 12.0f);
    EXPECT_FLOAT_EQ(font->getDefaultGlyph().sw, 12.0f);
}

TEST(FontFile, TheSpaceWidthDefinesTheSpacesAndAGlyphOverridesIt)
{
    auto font = parseFont(fontFile("spacewidth=\"10\"", glyph("#A0", 4, 4, 0)));
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->getGlyph(0x20).width, 10.0f);
    EXPECT_FLOAT_EQ(font->getGlyph(0x20).sw, 10.0f);
    // The en space moves the pen by half a space, 5, while its sw stays at the full 10.
    EXPECT_FLOAT_EQ(font->getGlyph(0x2002).width, 5.0f);
    EXPECT_FLOAT_EQ(font->getGlyph(0x2002).sw, 10.0f);
    EXPECT_FLOAT_EQ(font->getGlyph(0xA0).width, 4.0f);
    // Without a space width the line height falls back to the natural one.
    EXPECT_FLOAT_EQ(font->getLineHeight(), font->getNaturalLineHeight());
}

TEST(FontFile, GlyphCharactersAreReadInEveryForm)
{
    struct Case
    {
        std::string text;
        bool valid;
        uint32_t c;
    };
    // Hexadecimal digits may be in either case, and "#" without usable digits gives 0, which still
    // counts as read. Of plain text only the first character is taken. A number past 0x10FFFF
    // fails, and one too long for 32 bits must not wrap round into a valid character.
    const Case cases[] = {
        {"A", true, 'A'},        {"#41", true, 'A'},          {"#", true, 0},
        {"", true, 0},           {"\xC3\xA9", true, 0xE9},    {"#20AC", true, 0x20AC},
        {"#20ac", true, 0x20AC}, {"Ab", true, 'A'},           {"#zz", true, 0},
        {"#110000", false, 0},   {"#FFFFFFFFFFFF", false, 0}, {"\xE2\x82\xAC", true, 0x20AC},
    };
    for (const Case& c : cases)
    {
        // Starts at a value that no row expects, so a row that reads 0 proves the function wrote
        // it.
        uint32_t read = 12345;
        EXPECT_EQ(readGlyphCharacter(c.text, read), c.valid) << c.text;
        if (c.valid)
        {
            EXPECT_EQ(read, c.c) << c.text;
        }
    }
}

TEST(FontFile, KerningGroupsGiveEveryPairAndManualEntriesWin)
{
    const std::string glyphs = glyph("A", 10, 10, 10) + glyph("V", 10, 10, 10) + glyph("W", 10, 10, 10) +
                               glyph(",", 3, 2, 3) + glyph("T", 10, 10, 10);
    // A group is one left character followed by its right ones, and commas divide the groups. The
    // first text gives A with V, A with W, and T with the comma, which has to be written as #2C;
    // here.
    auto font = parseFont(
        fontFile("", glyphs,
                 fonttest::vector("newkerning", "<Kerning chars=\"AV,AW,T#2C;\" width=\"-2\"/>"
                                                "<Kerning chars=\"TA\" width=\"-1\"/>") +
                     fonttest::vector("manualkerning",
                                      "<Kerning chars=\"AW\" width=\"-3.5\"/><Kerning chars=\"VA\"/>")));
    ASSERT_NE(font, nullptr);
    const Glyph& a = font->getGlyph('A');
    EXPECT_FLOAT_EQ(BitmapFont::getKerning(a, 'V'), -2.0f);
    EXPECT_FLOAT_EQ(BitmapFont::getKerning(a, 'W'), -3.5f) << "the manual entry wins";
    // Pairs have a direction: T before A is listed, A before T is not.
    EXPECT_FLOAT_EQ(BitmapFont::getKerning(a, 'T'), 0.0f);
    EXPECT_FLOAT_EQ(BitmapFont::getKerning(font->getGlyph('T'), ','), -2.0f);
    EXPECT_FLOAT_EQ(BitmapFont::getKerning(font->getGlyph('T'), 'A'), -1.0f);
    // An entry without "width" kerns by 0.
    EXPECT_EQ(font->getGlyph('V').kerning.count('A'), 1u);
    EXPECT_FLOAT_EQ(BitmapFont::getKerning(font->getGlyph('V'), 'A'), 0.0f);

    // The pairs pull the pen together.
    EXPECT_FLOAT_EQ(font->measure("AV", 0.0f, Font::MeasureAdvance, 0, -1), 18.0f);
    EXPECT_FLOAT_EQ(font->measure("AT", 0.0f, Font::MeasureAdvance, 0, -1), 20.0f);
}

TEST(FontFile, BrokenKerningCharactersAreSkippedAndReported)
{
    struct Case
    {
        std::string chars;
        int pairs;
        bool problem;
    };
    // The font holds no B, yet "A#42" stores a pair with it and skips nothing: the right character
    // of a pair needs no glyph.
    const Case cases[] = {
        {"A", 0, false},         // a group of one character
        {"#;B", 0, true},        // the left character has no number
        {"A#;B", 1, true},       // a right character has no number; B is still read
        {"A#42", 1, false},      // a number ending the text needs no ";"
        {"A#110000;B", 1, true}, // beyond the last code point
        {",,,", 0, false},       // nothing but separators
        {"##########", 0, true}, // every "#" without a number
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> problems, skipped;
        auto font = parseFont(
            fontFile("", glyph("A", 5, 5, 5),
                     fonttest::vector("newkerning", "<Kerning chars=\"" + c.chars + "\" width=\"1\"/>")),
            &problems, &skipped);
        ASSERT_NE(font, nullptr) << c.chars;
        EXPECT_EQ(int(font->getGlyph('A').kerning.size()), c.pairs) << c.chars;
        EXPECT_EQ(!skipped.empty(), c.problem) << c.chars;
        EXPECT_TRUE(problems.empty()) << c.chars << ": a skipped piece is no break of the format";
    }
}

TEST(FontFile, LookalikesStandInForMissingCharactersOnly)
{
    // The double quote is escaped because it stands inside an XML attribute. The font has no
    // single quote, which the checks for 0x2019 rely on.
    auto font = parseFont(fontFile("spacewidth=\"4\"", glyph("&quot;", 4, 3, 3) + glyph("#BA", 5, 4, 4) +
                                                           glyph("-", 4, 4, 1) + glyph("#2013", 6, 6, 1)));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->resolveGlyph(0x201C), uint32_t('"'));
    EXPECT_EQ(font->resolveGlyph(0x00BB), uint32_t('"'));
    EXPECT_EQ(font->resolveGlyph(0x00B0), 0xBAu) << "the group is searched from its first character";
    EXPECT_EQ(font->resolveGlyph(0x2014), uint32_t('-')) << "the first the font has, in group order";
    EXPECT_EQ(font->resolveGlyph(0x2013), 0x2013u) << "a character the font has stays itself";
    EXPECT_EQ(font->resolveGlyph(0x2019), 0u) << "no single quote in the font";
    EXPECT_FALSE(font->canDisplay(0x2019));
    EXPECT_FALSE(font->canDisplay(0x4E2D));
    // Printable ASCII and break spaces are never replaced, even when the font lacks them.
    EXPECT_EQ(font->resolveGlyph('\''), uint32_t('\''));
    EXPECT_EQ(font->resolveGlyph(0x3000), 0x3000u);
    // canDisplay() accepts Q because printable ASCII resolves to itself, though the font has no
    // record of it. Only hasGlyph() tells whether the font really has a character.
    EXPECT_TRUE(font->canDisplay('Q'));
    EXPECT_FALSE(font->hasGlyph('Q'));
    EXPECT_FLOAT_EQ(font->getGlyph(0x201D).width, 4.0f);
    EXPECT_FLOAT_EQ(font->getGlyph(0x2019).width, font->getDefaultGlyph().width);
}

TEST(FontFile, LayersReadTheirColourPaddingAndPositions)
{
    PropertyStore store;
    ASSERT_TRUE(
        store.parseText("<root>" +
                        fonttest::layer("color=\"#80102030\" padding=\"2.5\"",
                                        fonttest::vector("chars", "<P c=\"A\" sx=\"3\" sy=\"4\"/>"
                                                                  "<P c=\"#42\" sx=\"\" sy=\"7\"/>")) +
                        "</root>"));
    ASSERT_EQ(store.getChildren().size(), 1);
    const auto node = std::dynamic_pointer_cast<PropertyNode>(store.getChildren()[0]);
    ASSERT_NE(node, nullptr);
    std::vector<std::string> problems;
    auto layer = FontLayer::fromNode(*node, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_FLOAT_EQ(layer->getPadding(), 2.5f);
    EXPECT_EQ(layer->getColor().packed, 0x80102030u);
    float x = 0, y = 0;
    ASSERT_TRUE(layer->findPosition('A', x, y));
    EXPECT_FLOAT_EQ(x, 3.0f);
    EXPECT_FLOAT_EQ(y, 4.0f);
    ASSERT_TRUE(layer->findPosition('B', x, y));
    EXPECT_FLOAT_EQ(x, 0.0f) << "an empty text reads as 0";
    // False means that the layer lists no place for the character; drawing then computes the cell
    // from the glyph's own numbers.
    EXPECT_FALSE(layer->findPosition('C', x, y));

    auto font = parseFont(fontFile("", glyph("A", 5, 5, 5)));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getDefaultColor(), Color(0.0f, 0.0f, 0.0f, 1.0f)) << "without layers: opaque black";
    font->addLayer(layer);
    // Added last but with the smaller padding, so the default colour must come from this layer and
    // the largest padding from the other.
    font->addLayer(std::make_shared<FontLayer>(nullptr, 1.0f, Color::RED));
    EXPECT_EQ(font->getLayerCount(), 2);
    EXPECT_FLOAT_EQ(font->getMaxPadding(), 2.5f);
    // The glyph's bottom at 5, plus the largest padding above and below it: 2 × 2.5.
    EXPECT_FLOAT_EQ(font->getNaturalLineHeight(), 5.0f + 5.0f);
    EXPECT_EQ(font->getDefaultColor(), Color::RED) << "the last layer's colour";
    EXPECT_EQ(font->getLayer(0), layer);
    // An index past either end gives null; the valid ones here are 0 and 1.
    EXPECT_EQ(font->getLayer(2), nullptr);
    EXPECT_EQ(font->getLayer(-1), nullptr);
    EXPECT_TRUE(font->hasOwnColors()) << "no image at all counts as own colours";
}

// A font file that breaks the format still gives a font of what was usable, and a problem for
// each break.
TEST(FontFile, EachBreakOfTheFormatIsReported)
{
    struct Case
    {
        const char* what;
        std::string xml;
        int glyphs; // records made, the three of the space width included
    };
    const std::string good = glyph("A", 5, 5, 5);
    // A broken B stands beside a good A and must leave no record, so three space records and A
    // make 4. The keys from width to by are all required, ix needs iy, and sx needs sy. Only the
    // row without chars has no A and stays at 3.
    const Case cases[] = {
        {"no chars", "<root><Font id=\"font\" spacewidth=\"4\"/></root>", 3},
        {"glyph without c",
         fontFile("spacewidth=\"4\"", "<Glyph width=\"1\" sw=\"1\" sh=\"1\" bx=\"0\" by=\"0\"/>" + good), 4},
        {"glyph without width",
         fontFile("spacewidth=\"4\"", "<Glyph c=\"B\" sw=\"1\" sh=\"1\" bx=\"0\" by=\"0\"/>" + good), 4},
        {"glyph without sw",
         fontFile("spacewidth=\"4\"", "<Glyph c=\"B\" width=\"1\" sh=\"1\" bx=\"0\" by=\"0\"/>" + good), 4},
        {"glyph without sh",
         fontFile("spacewidth=\"4\"", "<Glyph c=\"B\" width=\"1\" sw=\"1\" bx=\"0\" by=\"0\"/>" + good), 4},
        {"glyph without bx",
         fontFile("spacewidth=\"4\"", "<Glyph c=\"B\" width=\"1\" sw=\"1\" sh=\"1\" by=\"0\"/>" + good), 4},
        {"glyph without by",
         fontFile("spacewidth=\"4\"", "<Glyph c=\"B\" width=\"1\" sw=\"1\" sh=\"1\" bx=\"0\"/>" + good), 4},
        {"ix without iy", fontFile("spacewidth=\"4\"", glyph("B", 1, 1, 1, 0, 0, " ix=\"1\"") + good), 4},
        {"sx without sy", fontFile("spacewidth=\"4\"", glyph("B", 1, 1, 1, 0, 0, " sx=\"1\"") + good), 4},
        {"negative cell",
         fontFile("spacewidth=\"4\"", glyph("B", 1, 1, 1, 0, 0, " ix=\"-1\" iy=\"0\"") + good), 4},
        {"negative size", fontFile("spacewidth=\"4\"", glyph("B", 1, -1, 1) + good), 4},
        {"not a number",
         fontFile("spacewidth=\"4\"",
                  "<Glyph c=\"B\" width=\"nan\" sw=\"1\" sh=\"1\" bx=\"0\" by=\"0\"/>" + good),
         4},
        {"huge metric", fontFile("spacewidth=\"4\"", glyph("B", 1e30f, 1, 1) + good), 4},
        {"infinite space", fontFile("spacewidth=\"inf\"", good), 4},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> problems;
        auto font = parseFont(c.xml, &problems);
        ASSERT_NE(font, nullptr) << c.what;
        EXPECT_FALSE(problems.empty()) << c.what;
        EXPECT_EQ(font->getGlyphCount(), c.glyphs) << c.what;
        EXPECT_FALSE(font->hasGlyph('B')) << c.what;
        // "AB AB" runs through a glyph, a character the font lacks and the space; the Chinese text
        // falls back to the default glyph.
        for (const char* text : {"AB AB", "", "\xE4\xB8\xAD"})
        {
            // A stored nan or infinite metric would spread through the sum, so a finite width
            // shows that none got in.
            const float width = font->measure(text, 0.0f, Font::MeasureAdvance, 0, -1);
            EXPECT_TRUE(std::isfinite(width)) << c.what;
        }
    }
}

// What the format lets a reader pass over costs that piece only: the font is no broken file.
TEST(FontFile, PiecesThatCannotBeReadAreSkippedWithoutBreakingTheFont)
{
    struct Case
    {
        const char* what;
        std::string xml;
        int glyphs; // records made, the three of the space width included
    };
    const std::string good = glyph("A", 5, 5, 5) + glyph("V", 5, 5, 5);
    auto kerning = [](const std::string& attributes)
    { return fonttest::vector("newkerning", "<Kerning " + attributes + "/>"); };
    // Each row ends at 5 records: three from the space width, then A and V. In the last row the
    // left characters 0x2026 and Z have no glyph; unlike an absent right character, that is
    // reported.
    const Case cases[] = {
        {"glyph beyond Unicode", fontFile("spacewidth=\"4\"", glyph("#110000", 1, 1, 1) + good), 5},
        {"glyph far beyond Unicode", fontFile("spacewidth=\"4\"", glyph("#7FFFFFFF", 1, 1, 1) + good), 5},
        {"kerning amount not a number",
         fontFile("spacewidth=\"4\"", good, kerning("chars=\"AV\" width=\"nan\"")), 5},
        {"kerning amount too large",
         fontFile("spacewidth=\"4\"", good, kerning("chars=\"AV\" width=\"1e30\"")), 5},
        {"kerning character without number",
         fontFile("spacewidth=\"4\"", good, kerning("chars=\"#;V\" width=\"1\"")), 5},
        {"kerning of a character the font lacks",
         fontFile("spacewidth=\"4\"", good, kerning("chars=\"\xE2\x80\xA6V,ZV\" width=\"-1\"")), 5},
    };
    for (const Case& c : cases)
    {
        // Names the row in each failure below, as the checks do not name it themselves.
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems, skipped;
        auto font = parseFont(c.xml, &problems, &skipped);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_FALSE(skipped.empty());
        EXPECT_EQ(font->getGlyphCount(), c.glyphs);
        EXPECT_TRUE(font->hasGlyph('A'));
        // A pair whose amount cannot be used is dropped, not stored with 0.
        EXPECT_TRUE(font->getGlyph('A').kerning.empty());
        // No empty record stands in for a character the font lacks.
        EXPECT_FALSE(font->canDisplay(0x2026));
        EXPECT_FALSE(font->hasGlyph('Z'));
        // Z counts as the default glyph, 2 × 4 = 8, and V adds 5. The -1 that the last row lists
        // for Z and V must not apply: 13, not 12.
        EXPECT_FLOAT_EQ(font->measure("ZV", 0.0f, Font::MeasureAdvance, 0, -1),
                        font->getDefaultGlyph().width + 5.0f);
    }

    // A layer's position naming no character is passed over too.
    PropertyStore store;
    ASSERT_TRUE(store.parseText(
        "<root><Layer id=\"l\" color=\"0\" padding=\"1\"><Vector id=\"chars\">"
        "<P c=\"#FFFFFFFF\" sx=\"1\" sy=\"1\"/><P c=\"A\" sx=\"2\" sy=\"3\"/></Vector></Layer></root>"));
    std::vector<std::string> problems, skipped;
    auto layer = FontLayer::fromNode(*store.getNode("l"), problems, &skipped);
    EXPECT_TRUE(problems.empty());
    // One bad entry does not end the list: the position of A behind it is still read.
    EXPECT_EQ(skipped.size(), 1u);
    float x = 0, y = 0;
    EXPECT_TRUE(layer->findPosition('A', x, y));
}

TEST(FontFile, LayerBreaksAreReportedAndTheLayerKept)
{
    struct Case
    {
        const char* attributes;
        const char* body;
        float padding;
    };
    // A padding that is missing, negative, too large or not a number becomes 0, while a missing
    // colour leaves the padding as given. In the last row the position lacks sy and is dropped,
    // which leaves the layer without positions.
    const Case cases[] = {
        {"padding=\"1\"", "", 1.0f},       // no colour
        {"color=\"#FF000000\"", "", 0.0f}, // no padding
        {"color=\"#FF000000\" padding=\"-2\"", "", 0.0f},
        {"color=\"#FF000000\" padding=\"1e9\"", "", 0.0f},
        {"color=\"#FF000000\" padding=\"nan\"", "", 0.0f},
        {"color=\"0\" padding=\"1\"", "<Vector id=\"chars\"><P c=\"A\" sx=\"1\"/></Vector>", 1.0f},
    };
    for (const Case& c : cases)
    {
        PropertyStore store;
        ASSERT_TRUE(store.parseText(std::string("<root><Layer id=\"l\" ") + c.attributes + ">" + c.body +
                                    "</Layer></root>"))
            << c.attributes;
        const PropertyNodePtr node = store.getNode("l");
        ASSERT_NE(node, nullptr) << c.attributes;
        std::vector<std::string> problems;
        auto layer = FontLayer::fromNode(*node, problems);
        ASSERT_NE(layer, nullptr);
        EXPECT_FALSE(problems.empty()) << c.attributes;
        EXPECT_FLOAT_EQ(layer->getPadding(), c.padding) << c.attributes;
        EXPECT_FALSE(layer->hasPositions()) << c.attributes;
    }
}

TEST(FontFile, AFontWithoutGlyphsMeasuresWithoutDividingByZero)
{
    std::vector<std::string> problems;
    // An empty list of glyphs is allowed, unlike a missing one. Without a space width there are no
    // space records either, so the mean bearing has zero records to divide by and must come out as
    // 0.
    auto font = parseFont("<root><Font id=\"font\"><Vector id=\"chars\"/></Font></root>", &problems);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(font->getGlyphCount(), 0);
    EXPECT_FLOAT_EQ(font->getDefaultGlyph().bx, 0.0f);
    EXPECT_FLOAT_EQ(font->getDefaultGlyph().width, 0.0f);
    // Each letter falls back to the default glyph, whose width is 0 here.
    EXPECT_FLOAT_EQ(font->measure("Hello", 0.0f, Font::MeasureInkRight, 0, -1), 0.0f);
    // The file gives no line height and there is no glyph to derive one from, so 0 is left.
    EXPECT_FLOAT_EQ(font->getLineHeight(), 0.0f);
}

} // namespace
