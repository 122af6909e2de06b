/*
 * Decodes through libpng's simplified API in two steps: the header is read and its size checked
 * first, and only then is the pixel buffer allocated and filled. The caller's image is emptied at
 * the start and receives size and pixels together once the whole decode has succeeded.
 */
#include "platform/dialog/PngDecoder.h"

#include <png.h>

namespace platform::dialog
{

bool decodePng(const unsigned char* data, size_t size, RgbaImage& image, std::string& error)
{
    image = RgbaImage();
    if (!data || size == 0)
    {
        error = "no picture data";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
    {
        error = std::string("not a readable PNG picture: ") + png.message;
        return false;
    }
    if (png.width == 0 || png.height == 0 || png.width > MaxPngSide || png.height > MaxPngSide)
    {
        error = "picture size " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                " is out of range";
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    // The size macro reads png.format, so the format has to be set first. At 4 bytes a pixel the
    // largest accepted picture, 4096 x 4096, takes 64 MiB.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
    {
        error = std::string("broken PNG picture: ") + png.message;
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return true;
}

} // namespace platform::dialog
