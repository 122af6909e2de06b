#pragma once
// Writes a font file: one "font" node in the typed XML form of the engine's property files, with
// its glyphs, kerning groups and layers as attributes of nodes inside vectors.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontbake
{

struct XmlGlyph
{
    uint32_t c = 0;
    int width = 0;
    int sw = 0;
    int sh = 0;
    int bx = 0;
    int by = 0;
    int ix = 0;
    int iy = 0;
    int sx = 0;
    int sy = 0;
};

struct XmlLayer
{
    std::string mask;
    uint32_t color = 0xFF000000u;
    int padding = 0;
};

struct XmlFont
{
    // A comment at the top of the file: where the font came from.
    std::string origin;
    int spaceWidth = 0;
    int lineHeight = 0;
    int baseline = 0;
    std::vector<XmlGlyph> glyphs;
    // (left, right) → amount.
    std::map<std::pair<uint32_t, uint32_t>, int> kerning;
    std::vector<XmlLayer> layers;
};

// The character as a glyph's "c" text: itself, or "#" and hexadecimal for "#" and for characters
// that XML or the reader would not keep as they are (spaces, controls).
std::string glyphKey(uint32_t c);
// The character inside a kerning group: as glyphKey, and "#hex;" for ",", "#" and ";".
std::string kerningKey(uint32_t c);

std::string fontXml(const XmlFont& font);

} // namespace fontbake
