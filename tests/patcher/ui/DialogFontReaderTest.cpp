// The window's font: the baked one loads and has every character the window can show; broken
// font files give an error and no font.
#include "patcher/ui/DialogFontReader.h"
#include "patcher/ui/PatchTexts.h"

#include "tests/support/PictureFiles.h"
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using patcher::ui::readDialogFont;
using platform::dialog::GlyphFont;

// Passes both files as raw bytes with explicit sizes, so zero bytes in the PNG and a cut-off file
// reach the reader as they are. The window font test hands in temporaries that are gone before it
// queries the font, so the font must not keep pointing into these strings.
bool read(const std::string& xml, const std::string& png, GlyphFont& font, std::string& error)
{
    return readDialogFont(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(),
                          reinterpret_cast<const unsigned char*>(png.data()), png.size(), font, error);
}

TEST(DialogFontReader, WindowFontHasEveryTextItShows)
{
    GlyphFont font;
    std::string error;
    ASSERT_TRUE(read(testsupport::readSourceFile("patcher/ui/art/dialog_font.xml"),
                     testsupport::readSourceFile("patcher/ui/art/dialog_font.png"), font, error))
        << error;
    std::string ascii;
    // Runs from 0x21 to 0x7E, 94 characters. The space is left out because its width comes from
    // the font's spacewidth and not from a glyph.
    for (char c = '!'; c <= '~'; ++c)
        ascii += c;
    // Encoding the missing code points as UTF-8 makes a failure print the characters themselves.
    EXPECT_EQ(platform::dialog::encodeUtf8(font.missingCharacters(ascii)), "")
        << "the system's reasons are ASCII";
    for (const std::string& text : patcher::ui::allFixedTexts())
        EXPECT_EQ(platform::dialog::encodeUtf8(font.missingCharacters(text)), "")
            << "missing in \"" << text << "\": add it to patcher/ui/art/dialog_font.txt and bake again";
    EXPECT_EQ(platform::dialog::encodeUtf8(font.missingCharacters(patcher::ui::kCredits)), "");
}

// The first argument must be an opening Font tag that is left unclosed, since the closing tag is
// added here. Empty glyphs give an empty chars Vector, which the "no glyphs" case relies on.
std::string fontXml(const std::string& font, const std::string& glyphs)
{
    return "<?xml version=\"1.0\"?><root>" + font + "<Vector id=\"chars\">" + glyphs +
           "</Vector></Font></root>";
}

TEST(DialogFontReader, ReadsGlyphsAndTheirCodes)
{
    // A mask of 8 by 8 opaque white pixels, just big enough for the 8 by 8 glyph below. Both
    // glyphs may read the same pixels, as each starts at 0,0.
    const std::string png = picturetest::pngFromArgb(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu));
    GlyphFont font;
    std::string error;
    // The two glyphs cover both ways to name a character: "#23" is the hexadecimal code of '#',
    // the other is the character itself.
    ASSERT_TRUE(
        read(fontXml("<Font id=\"font\" spacewidth=\"3\" lineheight=\"15\">",
                     "<Glyph c=\"#23\" width=\"6\" sw=\"4\" sh=\"5\" bx=\"1\" by=\"2\" sx=\"0\" sy=\"0\"/>"
                     "<Glyph c=\"安\" width=\"9\" sw=\"8\" sh=\"8\" bx=\"0\" by=\"1\" sx=\"0\" sy=\"0\"/>"),
             png, font, error))
        << error;
    EXPECT_EQ(font.lineHeight(), 15);
    // The advance is each glyph's width, not its drawn size sw: 6 + 3 + 9 = 18, where sw would
    // give 4 + 3 + 8 = 15.
    EXPECT_EQ(font.measure("# 安"), 6 + 3 + 9);
}

TEST(DialogFontReader, RefusesBrokenFonts)
{
    const std::string png = picturetest::pngFromArgb(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu));
    const std::string head = "<Font id=\"font\" spacewidth=\"3\" lineheight=\"15\">";
    const std::string glyph =
        "<Glyph c=\"a\" width=\"6\" sw=\"4\" sh=\"5\" bx=\"1\" by=\"2\" sx=\"0\" sy=\"0\"/>";
    // Each case spoils one thing and keeps the rest valid, so a refusal can be traced to its name.
    // The glyph outside the mask ends at 6 + 4 = 10 of 8 columns, 110000 is one past the last
    // Unicode code point 10FFFF, and 30 bytes end before the 33 that a PNG's signature and header
    // chunk take.
    const struct
    {
        const char* name;
        std::string xml;
        std::string png;
    } cases[] = {
        {"broken XML", "<root><Font", png},
        {"no font node", "<root/>", png},
        {"no line height", fontXml("<Font id=\"font\" spacewidth=\"3\">", glyph), png},
        {"no glyphs", fontXml(head, ""), png},
        {"glyph outside the mask",
         fontXml(head, "<Glyph c=\"a\" width=\"6\" sw=\"4\" sh=\"5\" bx=\"1\" by=\"2\" sx=\"6\" sy=\"0\"/>"),
         png},
        {"negative size",
         fontXml(head, "<Glyph c=\"a\" width=\"6\" sw=\"-4\" sh=\"5\" bx=\"1\" by=\"2\" sx=\"0\" sy=\"0\"/>"),
         png},
        {"two characters",
         fontXml(head, "<Glyph c=\"ab\" width=\"6\" sw=\"4\" sh=\"5\" bx=\"1\" by=\"2\" sx=\"0\" sy=\"0\"/>"),
         png},
        {"code beyond Unicode",
         fontXml(head,
                 "<Glyph c=\"#110000\" width=\"6\" sw=\"4\" sh=\"5\" bx=\"1\" by=\"2\" sx=\"0\" sy=\"0\"/>"),
         png},
        {"number with junk",
         fontXml(head, "<Glyph c=\"a\" width=\"6x\" sw=\"4\" sh=\"5\" bx=\"1\" by=\"2\" sx=\"0\" sy=\"0\"/>"),
         png},
        {"broken mask", fontXml(head, glyph), png.substr(0, 30)},
    };
    for (const auto& c : cases)
    {
        // A new font and error for each case, so nothing left by an earlier one can satisfy the
        // checks.
        GlyphFont font;
        std::string error;
        EXPECT_FALSE(read(c.xml, c.png, font, error)) << c.name;
        EXPECT_TRUE(font.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

} // namespace
