/*
 * Moves pixels between PNG files and packed ARGB words through libpng's simplified API. Both
 * functions return false with a reason in error, and the reader converts whatever the file holds
 * to four channels.
 */
#include "tests/render/scenes/PngFile.h"

#include <png.h>

#include <cstring>

namespace renderscenes
{

bool readPng(const std::string& path, PixelImage& image, std::string& error)
{
    png_image png;
    // libpng expects the structure zeroed, with the version set, before the first call.
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
    {
        error = png.message;
        return false;
    }
    // Checked before the pixels are allocated, so a huge header cannot claim memory. The read has
    // already begun, so it must be freed here.
    if (png.width == 0 || png.height == 0 || png.width > MAX_PNG_SIDE || png.height > MAX_PNG_SIDE)
    {
        png_image_free(&png);
        error = "unexpected size";
        return false;
    }
    // Little-endian BGRA bytes are ARGB words.
    png.format = PNG_FORMAT_BGRA;
    image.width = int(png.width);
    image.height = int(png.height);
    image.pixels.assign(size_t(png.width) * png.height, 0);
    // On failure the image already has its new size, so callers must go by the result.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), int(png.width * 4), nullptr))
    {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool writePng(const std::string& path, const PixelImage& image, bool alpha, std::string& error)
{
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * image.height)
    {
        error = "no pixels";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    std::vector<uint8_t> bytes;
    const int channels = alpha ? 4 : 3;
    bytes.reserve(image.pixels.size() * size_t(channels));
    for (uint32_t p : image.pixels)
    {
        // Lowest byte first gives the BGR order: 0xFF4C80D9 becomes D9 80 4C, then FF with alpha.
        bytes.push_back(uint8_t(p));
        bytes.push_back(uint8_t(p >> 8));
        bytes.push_back(uint8_t(p >> 16));
        if (alpha)
            bytes.push_back(uint8_t(p >> 24));
    }
    if (!png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), image.width * channels, nullptr))
    {
        error = png.message;
        return false;
    }
    return true;
}

} // namespace renderscenes
