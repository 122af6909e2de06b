#pragma once
// A picture in memory: rows of 8-bit red, green, blue and alpha, top row first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::dialog
{

struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width × height × 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    // Not empty, and the pixels hold every row: only then may a consumer read width × height.
    bool hasAllPixels() const
    {
        return !empty() &&
               pixels.size() / 4 / static_cast<std::size_t>(width) >= static_cast<std::size_t>(height);
    }
};

} // namespace platform::dialog
