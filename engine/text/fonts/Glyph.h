#pragma once
// One character of a bitmap font: where its rectangle lies in the font's images, how it sits on
// the line, how far it moves the pen, and the extra advance before the characters that may follow
// it (kerning).
#include <unordered_map>

namespace Tovan2
{

struct Glyph
{
    // Column and row of the glyph's cell: a layer image's cells are wider by twice its padding.
    int ix = 0;
    int iy = 0;
    // The rectangle in the main image.
    float sx = 0.0f;
    float sy = 0.0f;
    float sw = 0.0f;
    float sh = 0.0f;
    // Offset of the rectangle from the pen (x) and from the top of the line (y).
    float bx = 0.0f;
    float by = 0.0f;
    // Advance of the pen.
    float width = 0.0f;
    // Code point of the next character → extra advance.
    std::unordered_map<int, float> kerning;
};

} // namespace Tovan2
