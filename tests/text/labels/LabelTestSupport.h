#pragma once
// Fonts of the label tests, parsed from small font files: a monospaced font whose every character
// (space included) is 10 wide, so that a text of n characters measures 10 n.
#include "engine/core/containers/SmartPtr.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/labels/Label.h"
#include "tests/text/fonts/FontTestSupport.h"

#include <string>

namespace labeltest
{

// Letters, digits, the hyphen, the full stop and the characters given, each 10 wide and lineHeight
// high; the space 10 wide; that many text layers without pictures.
inline std::shared_ptr<Tovan2::BitmapFont> monoFont(float lineHeight = 20.0f,
                                                    const std::string& more = "\xE2\x80\xA6", int layers = 0)
{
    std::string glyphs;
    const std::string plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.";
    for (char c : plain)
        glyphs += fonttest::glyph(std::string(1, c), 10, 10, lineHeight);
    if (!more.empty())
        glyphs += fonttest::glyph(more, 10, 10, lineHeight);
    std::shared_ptr<Tovan2::BitmapFont> font =
        fonttest::parseFont(fonttest::fontFile("spacewidth=\"10\"", glyphs));
    for (int i = 0; font && i < layers; ++i)
        font->addLayer(std::make_shared<Tovan2::FontLayer>(nullptr, 0.0f, Tovan2::Color::BLACK));
    return font;
}

// The texts of the label's lines.
inline std::vector<std::string> lineTexts(const Tovan2::Label& label)
{
    std::vector<std::string> out;
    const auto& lines = label.getTextLines().lines;
    for (int i = 0; i < lines.size(); ++i)
        out.push_back(lines[i].text.str());
    return out;
}

} // namespace labeltest
