#pragma once
// A baked bitmap font for the installer's window: one grey mask picture holding every glyph, and
// where each glyph lies in it. Texts are UTF-8; a character the font lacks takes no room and is
// reported by missingCharacters, so a caller can check its texts before showing them.
#include "platform/dialog/RgbaImage.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::dialog
{

struct Glyph
{
    int sourceX = 0; // the glyph's box in the mask picture
    int sourceY = 0;
    int width = 0;
    int height = 0;
    int offsetX = 0; // from the pen to the box's top left, the pen at the line's top
    int offsetY = 0;
    int advance = 0;
};

// One glyph of a laid-out text: where its box goes, the line's top left at (0, 0).
struct PlacedGlyph
{
    const Glyph* glyph = nullptr;
    int x = 0;
    int y = 0;
};

class GlyphFont
{
public:
    GlyphFont() = default;
    GlyphFont(RgbaImage mask, std::map<char32_t, Glyph> glyphs, int spaceWidth, int lineHeight);

    bool empty() const { return m_glyphs.empty(); }
    const RgbaImage& mask() const { return m_mask; }
    int lineHeight() const { return m_lineHeight; }

    // The glyphs of one line of text (line breaks are not interpreted).
    std::vector<PlacedGlyph> layoutLine(const std::string& utf8) const;
    // The text's width; INT_MAX for one wider than that.
    int measure(const std::string& utf8) const;
    // The text in lines no wider than maxWidth: broken at "\n", then before a character that
    // would pass the width (at the last space when the line has one). A single character wider
    // than the width gets a line of its own.
    std::vector<std::string> wrap(const std::string& utf8, int maxWidth) const;
    // The characters of the text (other than spaces and line breaks) the font has no glyph for.
    std::u32string missingCharacters(const std::string& utf8) const;

private:
    int advanceOf(char32_t c) const;
    int64_t widthOf(const std::u32string& text) const;

    RgbaImage m_mask;
    std::map<char32_t, Glyph> m_glyphs;
    int m_spaceWidth = 0;
    int m_lineHeight = 0;
};

// The code points of a UTF-8 text; a malformed sequence becomes U+FFFD.
std::u32string decodeUtf8(const std::string& utf8);
std::string encodeUtf8(const std::u32string& text);

} // namespace platform::dialog
