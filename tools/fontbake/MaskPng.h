#pragma once
// An 8-bit grey picture (the engine reads a mask's first channel as the glyphs' alpha) written as PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace fontbake
{

struct GreyImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    GreyImage() = default;
    GreyImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// False, with the reason in error, when the file cannot be written.
bool writeGreyPng(const std::string& path, const GreyImage& image, std::string& error);

} // namespace fontbake
