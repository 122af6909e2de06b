/*
 * Bakes the wanted characters of a font into a grid of equal cells in one grey picture, with a
 * second picture for an outline or a shadow and an XML file that tells where each glyph lies. All
 * glyphs are rendered first, because the largest of them sets the cell size; one loop then fills
 * both pictures and the description. Both pictures use the same columns and rows, but the second
 * one's cells are wider by the padding on every side. Files are written last, so an error found
 * before that leaves none behind.
 */
#include "tools/fontbake/FontBaker.h"

#include "tools/fontbake/FontXmlWriter.h"
#include "tools/fontbake/GlyphRaster.h"
#include "tools/fontbake/MaskPng.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace fontbake
{

namespace
{

// Characters every font lays out as space from the space width alone; they get no glyph.
bool isBreakSpace(uint32_t c)
{
    return c == 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The glyph grown by radius pixels on every side, each pixel the strongest coverage within a disc
// of that radius (soft at its rim), so that an outline layer surrounds the face evenly.
GreyImage dilate(const GreyImage& glyph, int radius)
{
    GreyImage out(glyph.width + 2 * radius, glyph.height + 2 * radius);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
        {
            float best = 0.0f;
            for (int dy = -radius - 1; dy <= radius + 1; ++dy)
                for (int dx = -radius - 1; dx <= radius + 1; ++dx)
                {
                    // Pixel (x, y) of the grown picture lies over (x - radius, y - radius) of the
                    // glyph; what falls outside the glyph counts as empty.
                    const int gx = x - radius + dx, gy = y - radius + dy;
                    if (gx < 0 || gy < 0 || gx >= glyph.width || gy >= glyph.height)
                        continue;
                    // The weight is full up to half a pixel inside the radius and falls to 0 half
                    // a pixel beyond it. With radius 2, a pixel at distance 1 weighs 1, at
                    // distance 2 it weighs 0.5, and at 2.24 about 0.26.
                    const float reach =
                        std::clamp(float(radius) + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                    best = std::max(best, reach * float(glyph.at(gx, gy)));
                }
            out.at(x, y) = uint8_t(std::lround(best));
        }
    return out;
}

// The glyph in a cell padding pixels wider on every side, moved by (dx, dy).
GreyImage shifted(const GreyImage& glyph, int padding, int dx, int dy)
{
    GreyImage out(glyph.width + 2 * padding, glyph.height + 2 * padding);
    // Neither dx nor dy may be larger in size than padding, or pixels would land outside the cell.
    // With padding 3 and a move of (3, -1), the glyph's pixel (0, 0) goes to (6, 2).
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            out.at(x + padding + dx, y + padding + dy) = glyph.at(x, y);
    return out;
}

// Overwrites without blending and expects the picture to fit at that spot, which holds for grid
// cells sized by the largest glyph.
void blit(const GreyImage& from, GreyImage& to, int x0, int y0)
{
    for (int y = 0; y < from.height; ++y)
        for (int x = 0; x < from.width; ++x)
            to.at(x0 + x, y0 + y) = from.at(x, y);
}

bool writeText(const std::string& path, const std::string& text, std::string& error)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closed before the test, because a write error may show only when the buffered text is
    // flushed.
    file.close();
    if (!file)
        error = "cannot write " + path;
    return bool(file);
}

} // namespace

bool bakeFont(const BakeOptions& options, BakeReport& report, std::string& error)
{
    if (options.outline < 0 || options.outline > 16 || std::abs(options.shadowX) > 16 ||
        std::abs(options.shadowY) > 16)
    {
        error = "the outline or shadow is outside 0 to 16 pixels";
        return false;
    }
    // There is one layer under the face, with one padding and one colour, so it can hold only one
    // of the two.
    if (options.outline > 0 && options.shadow)
    {
        error = "a font gets an outline or a shadow, not both";
        return false;
    }
    GlyphRaster raster;
    if (!raster.open(options.fontPath, options.pixelSize, error))
        return false;

    std::vector<RasterGlyph> glyphs;
    for (const uint32_t c : options.characters)
    {
        if (isBreakSpace(c))
            continue;
        // A character the font lacks is noted and skipped, whereas one it has but cannot render
        // ends the bake.
        if (!raster.hasCharacter(c))
        {
            report.missing.push_back(c);
            continue;
        }
        RasterGlyph glyph;
        if (!raster.render(c, glyph, error))
            return false;
        glyphs.push_back(std::move(glyph));
    }
    // Rendered whether or not it was asked for, since the space width comes from its advance; its
    // bitmap is not used.
    RasterGlyph space;
    if (!raster.hasCharacter(0x20) || !raster.render(0x20, space, error))
    {
        error = "the font has no space";
        return false;
    }
    if (glyphs.empty())
    {
        error = "none of the characters is in the font";
        return false;
    }

    // One value serves all four sides: a shadow moved by (3, -1) gets 3 pixels all round. With
    // neither outline nor shadow it is 0, and no second picture is written.
    const int padding =
        options.shadow ? std::max(std::abs(options.shadowX), std::abs(options.shadowY)) : options.outline;
    // The line's top lies at the highest glyph top, so that no glyph reaches above its line.
    int ascent = 0, cellW = 1, cellH = 1;
    // The cell starts at 1 by 1, so glyphs with empty bitmaps cannot lead to a division by zero
    // below.
    for (const RasterGlyph& g : glyphs)
    {
        ascent = std::max(ascent, g.top);
        cellW = std::max(cellW, g.bitmap.width);
        cellH = std::max(cellH, g.bitmap.height);
    }
    const int count = int(glyphs.size());
    const int widest = cellW + 2 * padding, highest = cellH + 2 * padding;
    // Aims at a roughly square picture. 100 glyphs in cells of 20 by 30 give the root of 150,
    // rounded up to 13 columns, then 8 rows: 260 by 240 pixels.
    int columns = std::max(1, int(std::ceil(std::sqrt(double(count) * highest / widest))));
    // The limit is measured with padded cells, as the second picture is the larger one. A cell
    // wider than the limit gives 0 columns, which is refused next.
    columns = std::min({columns, count, options.maxTextureSide / widest});
    if (columns < 1)
    {
        error = "the glyphs are too large for one picture";
        return false;
    }
    const int rows = (count + columns - 1) / columns;
    if (rows * highest > options.maxTextureSide)
    {
        error = "too many glyphs at this size for one picture of " + std::to_string(options.maxTextureSide) +
                " pixels";
        return false;
    }

    XmlFont font;
    font.origin = "Baked by tools/fontbake from " + options.fontPath + " at " +
                  std::to_string(options.pixelSize) + " pixels.";
    font.spaceWidth = space.advance;
    // The padding makes room above the highest glyph and below the line: an ascent of 20 with
    // padding 2 puts the baseline at 22.
    font.baseline = ascent + padding;
    font.lineHeight = std::max(raster.lineSpacing(), 0) + 2 * padding;
    GreyImage face(columns * cellW, rows * cellH);
    GreyImage under(columns * widest, rows * highest);
    for (int i = 0; i < count; ++i)
    {
        const RasterGlyph& g = glyphs[size_t(i)];
        XmlGlyph x;
        x.c = g.c;
        x.width = g.advance;
        x.sw = g.bitmap.width;
        x.sh = g.bitmap.height;
        x.bx = g.left;
        // How far the glyph's top lies below the line's: ascent 20 and top 14 give 6. It cannot be
        // negative, as ascent is at least every top.
        x.by = ascent - g.top;
        // Column and row are kept beside the pixel position because the two pictures differ in
        // cell size: with cells 20 wide and padding 2, column 2 starts at 40 in the face and at 48
        // in the other.
        x.ix = i % columns;
        x.iy = i / columns;
        x.sx = x.ix * cellW;
        x.sy = x.iy * cellH;
        font.glyphs.push_back(x);
        blit(g.bitmap, face, x.sx, x.sy);
        if (padding > 0)
            blit(options.shadow ? shifted(g.bitmap, padding, options.shadowX, options.shadowY)
                                : dilate(g.bitmap, padding),
                 under, x.ix * widest, x.iy * highest);
    }
    if (options.kerning && raster.hasKerning())
    {
        std::vector<uint32_t> kerned;
        for (const RasterGlyph& g : glyphs)
            kerned.push_back(g.c);
        // The space has no glyph entry but may be kerned against its neighbours. Pairs are
        // ordered, so 200 glyphs mean 201 times 201 queries, of which only amounts other than 0
        // are kept.
        kerned.push_back(0x20);
        for (const uint32_t left : kerned)
            for (const uint32_t right : kerned)
                if (const int amount = raster.kerning(left, right))
                    font.kerning[{left, right}] = amount;
    }

    const std::string base = options.outputFolder + "/" + options.name;
    const std::string faceName = options.name + ".png";
    font.layers.push_back({faceName, options.faceColor, 0});
    std::string underName;
    if (padding > 0)
    {
        underName = options.name + (options.shadow ? "_shadow.png" : "_outline.png");
        font.layers.push_back({underName, options.layerColor, padding});
    }
    // The chain stops at the first failure, and the XML comes last, so it is written only when the
    // pictures it names are.
    if (!writeGreyPng(options.outputFolder + "/" + faceName, face, error) ||
        (!underName.empty() && !writeGreyPng(options.outputFolder + "/" + underName, under, error)) ||
        !writeText(base + ".xml", fontXml(font), error))
        return false;

    // These are filled in only after every file is written, while the missing characters were
    // noted during rendering and stay in the report even if the bake fails.
    report.glyphs = count;
    report.kerningPairs = int(font.kerning.size());
    report.files = {base + ".xml", options.outputFolder + "/" + faceName};
    if (!underName.empty())
        report.files.push_back(options.outputFolder + "/" + underName);
    return true;
}

} // namespace fontbake
