#pragma once
// Bakes a TrueType font at one pixel size into the engine's font file format: "<name>.xml" and a
// mask picture per layer ("<name>.png" for the face, "<name>_outline.png" or "<name>_shadow.png").
// Glyphs sit in a grid of equal cells; a layer with padding p has every cell 2p wider and higher,
// which is how the engine finds a glyph's cell in each layer. Metrics are whole pixels.
#include "tools/fontbake/CharacterSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fontbake
{

struct BakeOptions
{
    std::string fontPath;
    int pixelSize = 16;
    CharacterSet characters;
    // The folder the files go to and their base name.
    std::string outputFolder = ".";
    std::string name = "font";
    // A layer under the face: an outline this many pixels wide, or a shadow moved by (dx, dy).
    int outline = 0;
    bool shadow = false;
    int shadowX = 0;
    int shadowY = 0;
    // Packed ARGB colours of the face and of the layer under it.
    uint32_t faceColor = 0xFFFFFFFFu;
    uint32_t layerColor = 0xFF000000u;
    bool kerning = true;
    // The widest and highest picture allowed (the engine's texture limit).
    int maxTextureSide = 1024;
};

struct BakeReport
{
    int glyphs = 0;
    int kerningPairs = 0;
    // Characters of the set that the font does not have.
    std::vector<uint32_t> missing;
    std::vector<std::string> files;
};

// False, with the reason in error, when the font cannot be read or the files cannot be written.
bool bakeFont(const BakeOptions& options, BakeReport& report, std::string& error);

} // namespace fontbake
