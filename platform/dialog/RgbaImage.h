#pragma once
// A picture in memory: rows of 8-bit red, green, blue and alpha, top row first.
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
};

} // namespace platform::dialog
