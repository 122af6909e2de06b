/*
 * Checks whether a level's numbers and mask can make a play, wraps mask data as a view of bytes,
 * and turns level and rewards into two neighbouring band limits. Nothing here keeps state. An
 * unusable mask becomes an empty view, and an empty view reads as 0 at any point, so readers need
 * no checks of their own.
 */
#include "game/minigames/removal/RemovalMaze.h"

#include "engine/render/masks/Mask.h"

#include <algorithm>
#include <limits>

int MazeMask::at(int x, int y) const
{
    if (empty() || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

int MazeMask::valueAt(float x, float y) const
{
    if (empty())
        return 0;
    // Truncated towards zero, then kept inside; NaN counts as the first pixel.
    auto clampTo = [](float v, int size)
    {
        if (!(v > 0.0f))
            return 0;
        // Compared as floats before the cast, because casting a float too large for an int is
        // undefined.
        if (v >= static_cast<float>(size - 1))
            return size - 1;
        return static_cast<int>(v);
    };
    return at(clampTo(x, width), clampTo(y, height));
}

namespace RemovalMaze
{

std::string checkConfiguration(int level, int colorValueCount, int gateCount, int versionCount)
{
    if (versionCount < 1)
        return "\"versions\" lists no maze";
    // With no rewards yet, bandIndex gives level + 2, the highest limit a play looks up.
    if (colorValueCount < level + 2)
        return "\"colorValues\" holds " + std::to_string(colorValueCount) + " limits; level " +
               std::to_string(level + 1) + " needs " + std::to_string(level + 2);
    if (gateCount < level + 1)
        return "the maze has " + std::to_string(gateCount) + " gates; level " + std::to_string(level + 1) +
               " needs " + std::to_string(level + 1);
    return {};
}

MazeMask viewOf(const Tovan2::Mask* mask)
{
    MazeMask view;
    const Tovan2::MaskData* data = mask ? mask->getData() : nullptr;
    if (!data || data->getBitsPerValue() != 8 || data->getWidth() <= 0)
        return view;
    const size_t rows = data->byteCount() / static_cast<size_t>(data->getWidth());
    view.width = data->getWidth();
    // Only whole rows count, and no more than one frame: 1000 bytes at width 300 give 3 rows, even
    // if the frame height says 5.
    view.height = std::min(static_cast<int>(std::min<size_t>(rows, std::numeric_limits<int>::max())),
                           std::max(0, mask->getFrameHeight()));
    view.values = view.height > 0 ? data->values() : nullptr;
    return view;
}

std::string checkMask(const Tovan2::Mask* mask, int pictureWidth, int pictureHeight)
{
    if (!mask)
        return "there is no such mask";
    const Tovan2::MaskData* data = mask->getData();
    if (!data)
        return "the mask has no data";
    if (data->getBitsPerValue() != 8)
        return "the mask holds " + std::to_string(data->getBitsPerValue()) + " bits a pixel, not 8";
    const MazeMask view = viewOf(mask);
    if (view.empty() || view.width < pictureWidth || view.height < pictureHeight)
        return "the mask (" + std::to_string(view.width) + " x " + std::to_string(view.height) +
               ") is smaller than its picture (" + std::to_string(pictureWidth) + " x " +
               std::to_string(pictureHeight) + ")";
    return {};
}

int bandIndex(int level, int rewards)
{
    return level - rewards + 2;
}

// Each reward moves both limits one place down the list. With colour values {50, 100, 150} and
// level 1, no rewards give k = 3 and {100, 150}; two rewards give k = 1 and {0, 50}.
MazeBand bandFor(const std::vector<int>& colorValues, int level, int rewards)
{
    const int k = bandIndex(level, rewards);
    auto limit = [&colorValues](int oneBased)
    {
        if (oneBased < 1)
            return 0;
        if (oneBased > static_cast<int>(colorValues.size()))
            return 256;
        return colorValues[static_cast<size_t>(oneBased - 1)];
    };
    return {limit(k - 1), limit(k)};
}

} // namespace RemovalMaze
