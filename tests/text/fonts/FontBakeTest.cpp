// The font baker over DejaVu Sans, and the engine reading back what it baked: glyphs, kerning,
// layers with their pictures; and the game's own baked fonts in data/fonts.
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/fonts/ResourceFont.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"
#include "tools/fontbake/CharacterSet.h"
#include "tools/fontbake/FontBaker.h"
#include "tools/fontbake/FontXmlWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

using namespace Tovan2;

// Bakes fonts from a TrueType file, loads them through the engine and checks that glyphs, kerning,
// colours and layers come back as they went in. The character lists and escaped keys are tested
// first, without a font or a renderer. Tests that bake are skipped when the system font is not
// installed, and the last two read the game's own files. Each test that loads a font first sets
// the current folder, as the paths are relative, and starts the renderer.
const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Completes the resource only when load() left no error. The resource comes back either way, so
// callers must ask hasError() before they use getFont().
std::shared_ptr<ResourceFont> loadFont(Renderer* renderer, const std::string& file)
{
    auto resource = std::make_shared<ResourceFont>(renderer);
    resource->setFile(file);
    resource->load(nullptr);
    if (!resource->hasError())
        resource->complete(nullptr);
    return resource;
}

TEST(FontBake, CharacterListsNameSetsCodePointsAndRanges)
{
    fontbake::CharacterSet set;
    std::string error;
    // "ascii" gives 95 characters and the code points 3 more: 0x20AC, 0x2013 and 0x2014. Both ends
    // of a range belong to it, and the prefix may be written "U+" or "u+".
    ASSERT_TRUE(fontbake::addCharacterList("ascii,U+20AC,u+2013-U+2014", set, error)) << error;
    EXPECT_EQ(set.size(), 95u + 3u);
    EXPECT_EQ(set.count(0x20AC), 1u);
    // A second call adds to the set instead of replacing it: 98 characters and the 96 of Latin-1
    // make 194.
    ASSERT_TRUE(fontbake::addCharacterList("latin1", set, error));
    EXPECT_EQ(set.size(), 95u + 96u + 3u);
    // In turn: no digits, a digit that is not hexadecimal, a range that runs backwards, an unknown
    // name, a value past 0x10FFFF, a number without its prefix.
    for (const char* bad : {"U+", "U+12G", "U+2014-U+2013", "latin2", "U+110000", "20AC"})
    {
        fontbake::CharacterSet none;
        EXPECT_FALSE(fontbake::addCharacterList(bad, none, error)) << bad;
    }
    fontbake::CharacterSet text;
    // In UTF-8, E4 B8 AD is 0x4E2D and E6 96 87 is 0x6587. The line break and the tab are left out
    // and the second "a" adds nothing, so four characters remain.
    ASSERT_TRUE(fontbake::addCharactersOfText("ab\n\xE4\xB8\xAD\xE6\x96\x87\ta", text, error));
    EXPECT_EQ(text, (fontbake::CharacterSet{'a', 'b', 0x4E2D, 0x6587}));
    // A sequence cut off after two of its three bytes is an error even behind a good character,
    // and FF occurs nowhere in UTF-8.
    EXPECT_FALSE(fontbake::addCharactersOfText("a\xE4\xB8", text, error));
    EXPECT_FALSE(fontbake::addCharactersOfText("\xFF", text, error));
}

TEST(FontBake, KeysOfAwkwardCharactersReadBackAsThemselves)
{
    EXPECT_EQ(fontbake::glyphKey('A'), "A");
    // "#" opens a hexadecimal number in a key, so the character itself has to be written as one.
    EXPECT_EQ(fontbake::glyphKey('#'), "#23");
    EXPECT_EQ(fontbake::glyphKey(0xA0), "#A0");
    EXPECT_EQ(fontbake::glyphKey(0xE9), "\xC3\xA9");
    // In a kerning text the comma divides groups and ";" ends a number, so both need the escape.
    // The closing ";" is there because more characters can follow; a glyph key holds one character
    // and does without.
    EXPECT_EQ(fontbake::kerningKey(','), "#2C;");
    EXPECT_EQ(fontbake::kerningKey(';'), "#3B;");
    EXPECT_EQ(fontbake::kerningKey('V'), "V");
}

TEST(FontBake, ABakedFontLoadsBackWithItsGlyphsKerningAndOutline)
{
    if (!std::filesystem::exists(DEJAVU))
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    testsupport::TempFolder folder;
    // The output folder and the font's path below are relative, so this has to come before
    // anything is created, baked or loaded.
    testsupport::CurrentFolder current(folder.path());
    std::filesystem::create_directory("fonts");

    fontbake::BakeOptions options;
    options.fontPath = DEJAVU;
    options.pixelSize = 16;
    options.outputFolder = "fonts";
    options.name = "probe";
    options.outline = 2;
    options.layerColor = 0xFF203040u;
    std::string error;
    // "#", "," and ";" test the file's escapes.
    ASSERT_TRUE(fontbake::addCharacterList("U+41,U+56,U+57,U+2E,U+23,U+2C,U+3B,U+E9,U+201C,U+20",
                                           options.characters, error));
    fontbake::BakeReport report;
    ASSERT_TRUE(fontbake::bakeFont(options, report, error)) << error;
    // The list names ten characters; the space has no picture and is not counted.
    EXPECT_EQ(report.glyphs, 9) << "every character but the space";
    EXPECT_TRUE(report.missing.empty());
    EXPECT_GT(report.kerningPairs, 0);

    d3dtest::D3DSetup setup(64, 64);
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    auto resource = loadFont(setup.renderer.get(), "fonts/probe.xml");
    ASSERT_FALSE(resource->hasError()) << resource->describe();
    const std::shared_ptr<BitmapFont>& font = resource->getFont();
    ASSERT_NE(font, nullptr);
    for (const uint32_t c : {uint32_t('A'), uint32_t('V'), uint32_t('W'), uint32_t('.'), uint32_t('#'),
                             uint32_t(','), uint32_t(';'), 0xE9u, 0x201Cu})
        EXPECT_TRUE(font->hasGlyph(c)) << c;
    EXPECT_FALSE(font->hasGlyph(0x4E2D));
    EXPECT_GT(font->getGlyph(0x20).width, 0.0f);
    EXPECT_LT(BitmapFont::getKerning(font->getGlyph('A'), 'V'), 0.0f) << "DejaVu kerns A and V";

    // The face on top (padding 0, white), the outline under it (padding 2, its colour); both masks.
    ASSERT_EQ(font->getLayerCount(), 2);
    EXPECT_FLOAT_EQ(font->getLayer(0)->getPadding(), 0.0f);
    // The padding equals the outline width from the options.
    EXPECT_FLOAT_EQ(font->getLayer(1)->getPadding(), 2.0f);
    EXPECT_EQ(font->getLayer(1)->getColor().packed, 0xFF203040u);
    EXPECT_EQ(font->getDefaultColor().packed, 0xFF203040u);
    EXPECT_FALSE(font->hasOwnColors());
    for (int k = 0; k < 2; ++k)
    {
        const auto image = font->getLayer(k)->getImage();
        ASSERT_NE(image, nullptr) << k;
        EXPECT_TRUE(image->getFirstFrame()->getImageData()->isAlphaMask()) << k;
    }
    // Metrics are whole pixels, so text placed on a whole pixel stays there.
    for (const uint32_t c : {uint32_t('A'), uint32_t('V'), uint32_t('#'), 0xE9u})
    {
        const Glyph& g = font->getGlyph(c);
        // The conversion cuts off the fraction, so only a whole number equals its converted self:
        // 7.5 would become 7.
        for (const float v : {g.width, g.sw, g.sh, g.bx, g.by})
            EXPECT_EQ(v, float(int(v))) << c;
    }
    // é reaches higher than A: the line's top is set by the highest glyph, none pokes above it.
    EXPECT_GE(font->getGlyph(0xE9).by, 0.0f);
    // by counts downwards from the top of the line, so the smaller value belongs to the higher
    // glyph.
    EXPECT_LT(font->getGlyph(0xE9).by, font->getGlyph('A').by);
    EXPECT_FLOAT_EQ(font->getBaseline(), font->getGlyph('A').by + font->getGlyph('A').sh + 2.0f);
}

TEST(FontBake, TheBakerRefusesWhatItCannotMake)
{
    if (!std::filesystem::exists(DEJAVU))
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    testsupport::TempFolder folder;
    struct Case
    {
        const char* what;
        void (*change)(fontbake::BakeOptions&);
    };
    // The shadow row relies on the outline of 1 that the loop sets: it is the two together that
    // are refused. 0x10FFFD is a private use code point, so that set is not empty but holds
    // nothing the font can draw.
    const Case cases[] = {
        {"no font file", [](fontbake::BakeOptions& o) { o.fontPath = "/nonexistent.ttf"; }},
        {"size too small", [](fontbake::BakeOptions& o) { o.pixelSize = 1; }},
        {"outline and shadow",
         [](fontbake::BakeOptions& o)
         {
             o.shadow = true;
             o.shadowX = 1;
         }},
        {"outline too wide", [](fontbake::BakeOptions& o) { o.outline = 40; }},
        {"no characters of the font", [](fontbake::BakeOptions& o) { o.characters = {0x10FFFD}; }},
        {"too large for a texture", [](fontbake::BakeOptions& o) { o.maxTextureSide = 16; }},
        {"no output folder", [](fontbake::BakeOptions& o) { o.outputFolder = "/nonexistent/folder"; }},
    };
    for (const Case& c : cases)
    {
        fontbake::BakeOptions options;
        options.fontPath = DEJAVU;
        options.outputFolder = folder.path();
        options.outline = 1;
        options.characters = {'A', 'B'};
        // The change has to come last. Any earlier, the values set above would overwrite the wrong
        // path, outline, characters or folder, and the row would test nothing.
        c.change(options);
        fontbake::BakeReport report;
        std::string error;
        EXPECT_FALSE(fontbake::bakeFont(options, report, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// The fonts the game ships load with their pictures and show Latin-1 and the game's punctuation.
TEST(FontBake, TheGamesFontsLoad)
{
    testsupport::CurrentFolder current(testsupport::sourcePath("data"));
    d3dtest::D3DSetup setup(64, 64);
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    for (const char* file : {"fonts/body.xml", "fonts/title.xml"})
    {
        auto resource = loadFont(setup.renderer.get(), file);
        ASSERT_FALSE(resource->hasError()) << resource->describe();
        const std::shared_ptr<BitmapFont>& font = resource->getFont();
        ASSERT_NE(font, nullptr) << file;
        for (uint32_t c = 0x21; c <= 0x7E; ++c)
            EXPECT_TRUE(font->hasGlyph(c)) << file << " " << c;
        // Starts after the no-break space 0xA0, and lets the soft hyphen 0xAD be absent.
        for (uint32_t c = 0xA1; c <= 0xFF; ++c)
            EXPECT_TRUE(font->hasGlyph(c) || c == 0xAD) << file << " " << c;
        for (const uint32_t c :
             {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu})
            EXPECT_TRUE(font->hasGlyph(c)) << file << " " << c;
        for (int k = 0; k < font->getLayerCount(); ++k)
            EXPECT_NE(font->getLayer(k)->getImage(), nullptr) << file << " layer " << k;
    }
}

// The font for Chinese texts holds ASCII and every character of the texts it was baked from, so a
// text added to body_zh.txt without baking again fails here rather than showing boxes in the game.
TEST(FontBake, TheGamesChineseFontHoldsEveryCharacterOfItsTexts)
{
    testsupport::CurrentFolder current(testsupport::sourcePath("data"));
    std::ifstream in("fonts/body_zh.txt", std::ios::binary);
    ASSERT_TRUE(in) << "data/fonts/body_zh.txt";
    // The extra parentheses around the first iterator keep this a variable; without them the line
    // would declare a function.
    const std::string texts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fontbake::CharacterSet characters;
    std::string error;
    ASSERT_TRUE(fontbake::addCharactersOfText(texts, characters, error)) << error;
    // Keeps the loop below from passing on a nearly empty file: printable ASCII alone would give
    // at most 95 characters.
    ASSERT_GT(characters.size(), 100u);

    d3dtest::D3DSetup setup(64, 64);
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    auto resource = loadFont(setup.renderer.get(), "fonts/body_zh.xml");
    ASSERT_FALSE(resource->hasError()) << resource->describe();
    const std::shared_ptr<BitmapFont>& font = resource->getFont();
    ASSERT_NE(font, nullptr);
    for (const uint32_t c : characters)
        EXPECT_TRUE(font->hasGlyph(c)) << "U+" << std::hex << c;
    for (uint32_t c = 0x21; c <= 0x7E; ++c)
        EXPECT_TRUE(font->hasGlyph(c)) << c;
    // Full-width glyphs: a Chinese character is as wide as the font is high, twice a Latin letter.
    EXPECT_FLOAT_EQ(font->getGlyph(0x533B).width, 16.0f);
    EXPECT_LT(font->getGlyph('a').width, 10.0f);
    ASSERT_EQ(font->getLayerCount(), 1);
    EXPECT_NE(font->getLayer(0)->getImage(), nullptr);
}

} // namespace
