#pragma once
// What a font's layout gives for each character of a range, and the running maxima over them.
#include "engine/core/containers/ROVodiru.h"

namespace Tovan2
{

struct GlyphPlacement
{
    // x of the glyph rectangle's left edge, y of its top edge.
    float left = 0.0f;
    float top = 0.0f;
    // The right edge plus the font's padding.
    float inkRight = 0.0f;
    // The pen position after the character.
    float advance = 0.0f;
    // The right edge, plus the padding only after the text's last character.
    float tightRight = 0.0f;
};

struct TextLayout
{
    ROVodiru<GlyphPlacement> placements;
    // Left for the caller; the font does not touch them.
    float userA = 0.0f;
    float userB = 0.0f;
    // Raised by each layout; a caller starts them at 0.
    float maxInkRight = 0.0f;
    float maxAdvance = 0.0f;
    float maxTightRight = 0.0f;
};

} // namespace Tovan2
