#pragma once
// FreeType's side of the baker: a face at one pixel size, its glyphs rendered as grey coverage
// with their metrics in whole pixels (hinted, so that they stay sharp at 1:1), and the kerning
// between two characters.
#include "tools/fontbake/MaskPng.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fontbake
{

struct RasterGlyph
{
    uint32_t c = 0;
    // Coverage, one byte a pixel; may be empty (0 × 0) for glyphs without ink.
    GreyImage bitmap;
    // The bitmap's left edge from the pen, and its top edge above the baseline.
    int left = 0;
    int top = 0;
    int advance = 0;
};

class GlyphRaster
{
public:
    GlyphRaster();
    ~GlyphRaster();
    GlyphRaster(const GlyphRaster&) = delete;
    GlyphRaster& operator=(const GlyphRaster&) = delete;

    // Opens the font file at the pixel size (the em height); false with the reason in error.
    bool open(const std::string& path, int pixelSize, std::string& error);
    // False when the font has no glyph for the character.
    bool hasCharacter(uint32_t c) const;
    // False with the reason in error when the glyph cannot be rendered.
    bool render(uint32_t c, RasterGlyph& out, std::string& error);
    // Whole pixels to add to the advance of left before right; 0 without kerning data.
    int kerning(uint32_t left, uint32_t right) const;
    bool hasKerning() const;
    // The recommended distance between baselines, in whole pixels.
    int lineSpacing() const;

private:
    struct Handles;
    std::unique_ptr<Handles> m_handles;
};

} // namespace fontbake
