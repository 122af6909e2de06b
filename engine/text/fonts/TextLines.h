#pragma once
// What a text node hands its font to draw: its laid-out lines, the colours that replace the
// colours of the font's mask layers, and the extra spacing after every character.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/text/UTF8String.h"

namespace Tovan2
{

struct TextLine
{
    UTF8String text;
    // The measured width.
    float width = 0.0f;
    // Offset of the line inside its node.
    float x = 0.0f;
    float y = 0.0f;
};

struct TextLines
{
    ROVodiru<TextLine> lines;
    // Entry k replaces the colour of layer k when that layer is a mask.
    ROVodiru<Color> layerColors;
    float charSpacing = 0.0f;
};

} // namespace Tovan2
