#pragma once
// Reading and writing the reference frames of the golden-image tests: 32-bit ARGB pixels (alpha
// in the top byte), rows packed.
#include <cstdint>
#include <string>
#include <vector>

namespace renderscenes
{

struct PixelImage
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Files larger than this are refused: references are small.
constexpr int MAX_PNG_SIDE = 4096;

// False, with the reason in error, for a missing, broken or oversized file.
bool readPng(const std::string& path, PixelImage& image, std::string& error);
// Writes the colours (RGB) or, with alpha, all four channels.
bool writePng(const std::string& path, const PixelImage& image, bool alpha, std::string& error);

} // namespace renderscenes
