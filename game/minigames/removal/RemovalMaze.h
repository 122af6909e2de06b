#pragma once
// The maze's rules apart from any scene: the configuration's limits, the band limits of the gate
// to pass next, the mask value under a point (every read kept inside the mask) and the way a
// player can drag the marble to its next gate, found over the mask's path pixels.
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tovan2
{
class Mask;
}

// One byte a pixel, row after row; a view of a mask's first frame, or of nothing.
struct MazeMask
{
    const uint8_t* values = nullptr;
    int width = 0;
    int height = 0;

    bool empty() const { return !values || width <= 0 || height <= 0; }
    // The value at the pixel nearest the point inside the mask; 0 for an empty mask.
    int valueAt(float x, float y) const;
    // The value at the pixel; 0 outside the mask.
    int at(int x, int y) const;
};

// The limits of the band the marble is in (its values are at least hi) and of the band below it
// (at least lo), for the level and the rewards so far.
struct MazeBand
{
    int lo = 0;
    int hi = 0;
};

namespace RemovalMaze
{

// Farthest apart, in pixels, two points of a logged way may lie.
constexpr float WAY_STEP = 20.0f;
// How far the way goes on past the gate, in pixels.
constexpr int PAST_GATE = 14;

// Empty when the numbers can make a play of the level; else why not.
std::string checkConfiguration(int level, int colorValueCount, int gateCount, int versionCount);
// Empty when the mask is one byte a pixel and covers the picture; else why not.
std::string checkMask(const Tovan2::Mask* mask, int pictureWidth, int pictureHeight);
// The view of the mask's first frame; empty for a mask of another kind or without data.
MazeMask viewOf(const Tovan2::Mask* mask);

// The band index k = level - rewards + 2 (1-based into the colour values).
int bandIndex(int level, int rewards);
// hi = values[k], lo = values[k - 1] (1-based); a limit beyond the list counts as 256 (never
// reached), below it as 0.
MazeBand bandFor(const std::vector<int>& colorValues, int level, int rewards);

// A way in mask pixels from the start to a little past the first pixel of the lower band
// (values in [lo, hi)): through path pixels (at least lo) outside the blocked rectangles, kept
// away from the walls where the path allows, as points at most WAY_STEP apart whose straight
// joins stay on such pixels. Empty when there is none.
std::vector<Tovan2::Point_t<float>> findWay(const MazeMask& mask, const MazeBand& band,
                                            const Tovan2::Point_t<float>& start,
                                            const std::vector<Tovan2::Rectangle_t<float>>& blocked);

} // namespace RemovalMaze
