/*
 * Works out how a game view is placed in a mode, then turns that placement into black bars.
 * Offsets are in game units and scales in game units per pixel, so offset / scale gives pixels.
 */
#include "engine/render/renderer/d3d9/LetterboxD3D.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer/d3d9/DisplayModeD3D.h"

namespace Tovan2
{

namespace
{

// Bar sizes come from offset / scale; float rounding must not turn 240 pixels into 241.
int barPixels(float offset, float scale)
{
    // Written as a negated comparison so that NaN also gives no bar.
    if (!(offset > 0.0f) || !(scale > 0.0f))
        return 0;
    return int(std::ceil(double(offset) / double(scale) - 1e-4));
}

} // namespace

LetterboxD3D LetterboxD3D::compute(int modeWidth, int modeHeight, int gameWidth, int gameHeight)
{
    LetterboxD3D box;
    if (modeWidth <= 0 || modeHeight <= 0 || gameWidth <= 0 || gameHeight <= 0)
        return box;
    const float W = float(modeWidth), H = float(modeHeight);
    const float w = float(gameWidth), h = float(gameHeight);
    const float sx = w / W;
    const float sy = h / H;
    // One side close to the game's size is enough, but the mode must hold the whole game: 1280x720
    // in 1280x1024 stays 1:1 with offsetY 152.
    if ((sx >= 0.95f || sy >= 0.95f) && modeWidth >= gameWidth && modeHeight >= gameHeight)
    {
        box.offsetX = std::fabs(W - w) / 2.0f;
        box.offsetY = std::fabs(H - h) / 2.0f;
        return box;
    }
    const bool sameOrientation = (modeWidth < modeHeight) == (gameWidth < gameHeight);
    if (sameOrientation && getAspectClass(modeWidth, modeHeight) == 0 &&
        getAspectClass(gameWidth, gameHeight) == 0)
    {
        box.scaleX = sx;
        box.scaleY = sy;
    }
    else
    {
        // The larger scale fits the whole game. When 1024x768 in 1920x1080 comes here, the scale
        // is 0.711, offsetX about 170.67, and each side bar 240 pixels.
        box.scaleX = box.scaleY = std::max(sx, sy);
    }
    box.offsetX = (box.scaleX * W - w) / 2.0f;
    box.offsetY = (box.scaleY * H - h) / 2.0f;
    return box;
}

int computeLetterboxBars(const LetterboxD3D& box, int width, int height, LetterboxBar bars[4])
{
    int count = 0;
    const int columns = std::min(barPixels(box.offsetX, box.scaleX), width);
    if (columns > 0 && height > 0)
    {
        bars[count++] = LetterboxBar{0, 0, columns, height};
        // Taking the larger value keeps the right bar from overlapping the left one when the
        // columns pass half the width.
        const int right = std::max(width - columns, columns);
        if (right < width)
            bars[count++] = LetterboxBar{right, 0, width, height};
    }
    const int rows = std::min(barPixels(box.offsetY, box.scaleY), height);
    const int left = columns, right = width - columns;
    if (rows > 0 && right > left)
    {
        bars[count++] = LetterboxBar{left, 0, right, rows};
        const int bottom = std::max(height - rows, rows);
        if (bottom < height)
            bars[count++] = LetterboxBar{left, bottom, right, height};
    }
    return count;
}

} // namespace Tovan2
