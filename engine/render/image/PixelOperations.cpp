/*
 * Fills and repairs 32-bit pixels with alpha in the top byte. The functions that change an
 * ImageData lock it themselves and return false if the lock fails or there are no pixels;
 * fillPixels works on bare memory, and getPixelAddress takes no lock. extendBorder writes copies
 * of a block's edge around it, while bleedColors changes only colours of transparent pixels inside
 * the block. Both take y before x.
 */
#include "engine/render/image/PixelOperations.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/render/image/ImageData.h"

namespace Tovan2
{

namespace
{

// Compares the size with the room left instead of adding x and width, which could overflow for
// large arguments. Empty blocks pass.
bool blockInsideTexture(const ImageData& data, int x, int y, int width, int height)
{
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && width <= data.getTextureWidth() - x &&
           height <= data.getTextureHeight() - y;
}

uint32_t* rowAddress(ImageData& data, int y)
{
    return reinterpret_cast<uint32_t*>(data.pixels() + static_cast<ptrdiff_t>(y) * data.getPitch());
}

} // namespace

bool clearTransparent(ImageData& imageData)
{
    ScopedLock lock(imageData, Lockable::LOCK_WRITE);
    if (!lock.locked() || !imageData.pixels())
        return false;
    const int texW = imageData.getTextureWidth();
    const int texH = imageData.getTextureHeight();
    // Clears one column and one row beyond the image where the texture has room: an image 100 wide
    // in a texture 128 wide clears 101 columns, one 128 wide clears 128.
    const int w = std::min(imageData.getWidth() + (texW > imageData.getWidth() ? 1 : 0), texW);
    const int h = std::min(imageData.getHeight() + (texH > imageData.getHeight() ? 1 : 0), texH);
    for (int row = 0; row < h; ++row)
        std::fill_n(rowAddress(imageData, row), w, TRANSPARENT_WHITE);
    return true;
}

void fillPixels(uint32_t* pixels, size_t count, uint32_t value)
{
    if (count == 0)
        return;
    pixels[0] = value;
    // The filled part doubles with each copy: for a count of 10 it grows 1, 2, 4, 8, 10. A block
    // is never longer than the part already filled, so source and destination cannot overlap, as
    // memcpy requires.
    for (size_t done = 1; done < count;)
    {
        const size_t block = std::min(done, count - done);
        std::memcpy(pixels + done, pixels, block * sizeof(uint32_t));
        done += block;
    }
}

// Bounds are those of the texture, not of the image, so padding pixels can be reached too.
uint32_t* getPixelAddress(ImageData& imageData, int x, int y)
{
    if (!imageData.pixels() || x < 0 || y < 0 || x >= imageData.getTextureWidth() ||
        y >= imageData.getTextureHeight())
        return nullptr;
    return rowAddress(imageData, y) + x;
}

bool extendBorder(ImageData& imageData, int y, int x, int width, int height)
{
    if (!blockInsideTexture(imageData, x, y, width, height))
        return false;
    ScopedLock lock(imageData, Lockable::LOCK_READ | Lockable::LOCK_WRITE);
    if (!lock.locked() || !imageData.pixels())
        return false;
    if (width == 0 || height == 0)
        return true;
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    // Each side is extended only where the texture has a pixel beyond the block. The four diagonal
    // corner pixels outside it are left as they were.
    if (y > 0)
        std::memcpy(rowAddress(imageData, y - 1) + x, rowAddress(imageData, y) + x, rowBytes);
    if (y + height < imageData.getTextureHeight())
        std::memcpy(rowAddress(imageData, y + height) + x, rowAddress(imageData, y + height - 1) + x,
                    rowBytes);
    const bool left = x > 0;
    const bool right = x + width < imageData.getTextureWidth();
    for (int row = y; row < y + height; ++row)
    {
        uint32_t* line = rowAddress(imageData, row);
        if (left)
            line[x - 1] = line[x];
        if (right)
            line[x + width] = line[x + width - 1];
    }
    return true;
}

bool bleedColors(ImageData& imageData, int y, int x, int width, int height)
{
    if (!blockInsideTexture(imageData, x, y, width, height))
        return false;
    ScopedLock lock(imageData, Lockable::LOCK_READ | Lockable::LOCK_WRITE);
    if (!lock.locked() || !imageData.pixels())
        return false;
    if (width <= 2 && height <= 2)
        return true;

    struct Step
    {
        int dx, dy;
    };
    const int lastRow = y + height - 1;
    const int lastColumn = x + width - 1;
    for (int row = y; row <= lastRow; ++row)
    {
        uint32_t* line = rowAddress(imageData, row);
        for (int column = x; column <= lastColumn; ++column)
        {
            if ((line[column] >> 24) != 0)
                continue;
            const bool top = row == y, bottom = row == lastRow;
            const bool leftEdge = column == x, rightEdge = column == lastColumn;
            // Points from an edge into the block. In a block one pixel high or wide it can point
            // outside, which the bounds check below catches.
            const Step inward = {leftEdge ? 1 : -1, top ? 1 : -1};
            Step order[4];
            int count = 0;
            if ((top || bottom) && (leftEdge || rightEdge))
            {
                order[count++] = {inward.dx, 0};
                order[count++] = {0, inward.dy};
            }
            else if (top || bottom)
            {
                order[count++] = {-1, 0};
                order[count++] = {1, 0};
                order[count++] = {0, inward.dy};
            }
            else if (leftEdge || rightEdge)
            {
                order[count++] = {0, -1};
                order[count++] = {inward.dx, 0};
                order[count++] = {0, 1};
            }
            else
            {
                order[count++] = {-1, 0};
                order[count++] = {1, 0};
                order[count++] = {0, -1};
                order[count++] = {0, 1};
            }
            for (int i = 0; i < count; ++i)
            {
                // A block one pixel wide or high has no neighbour on some of these sides; only
                // pixels of the block serve, so nothing outside it is ever read.
                const int nx = column + order[i].dx;
                const int ny = row + order[i].dy;
                if (nx < x || nx > lastColumn || ny < y || ny > lastRow)
                    continue;
                const uint32_t source = rowAddress(imageData, ny)[nx];
                if ((source >> 24) != 0)
                {
                    // Alpha stays 0, so a pixel filled here is never a source for a later one:
                    // colour travels one pixel at most, whatever the scan order. A source of
                    // 0xFF102030 gives 0x00102030. The first neighbour in the order with non-zero
                    // alpha wins; with none, the pixel keeps its colour.
                    line[column] = source & 0x00FFFFFFu;
                    break;
                }
            }
        }
    }
    return true;
}

} // namespace Tovan2
