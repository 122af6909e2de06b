#pragma once
// Pixel operations on whole image data. Each locks the data itself and unlocks it again, and
// refuses (false) when the lock fails or the block does not lie inside the texture.
// Blocks are given as (row y, column x, width, height), in that order.
#include <cstddef>
#include <cstdint>

namespace Tovan2
{

class ImageData;

// Transparent white: what a fresh texture is cleared to, so that filtering at the edges of a
// picture blends towards its own colours' brightness instead of black.
constexpr uint32_t TRANSPARENT_WHITE = 0x00FFFFFFu;

// Sets count pixels from the address to the value: one pixel written, then copied in doubling
// blocks, each block one bulk copy.
void fillPixels(uint32_t* pixels, size_t count, uint32_t value);

// Sets the image's pixels to transparent white, plus one column and one row beyond the image
// when the texture has them (the texels a filter reads next to the picture's edge).
bool clearTransparent(ImageData& imageData);

// The address of pixel (x, y) of locked data; null when the data has no pixels or the pixel lies
// outside the texture.
uint32_t* getPixelAddress(ImageData& imageData, int x, int y);

// Copies the block's first and last rows into the rows above and below it, then its first and
// last columns into the columns left and right of it. The four corners of the border stay; border
// lines beyond the texture are skipped.
bool extendBorder(ImageData& imageData, int y, int x, int width, int height);

// Gives every fully transparent pixel of the block the red, green and blue of a visible neighbour
// inside the block, so that filtering at the edge of the visible part does not pull in a foreign
// colour. Alpha stays 0. Blocks of at most 2 × 2 are left alone.
bool bleedColors(ImageData& imageData, int y, int x, int width, int height);

} // namespace Tovan2
