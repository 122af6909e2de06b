/*
 * Writes a grey picture to a PNG file through libpng. The outer function checks the size, opens
 * and closes the file and words the errors, while writeRows only talks to libpng and answers with
 * a bool. The split keeps strings and other objects with destructors out of the function that
 * longjmp can leave.
 */
#include "tools/fontbake/MaskPng.h"

#include <cstdio>
#include <png.h>

namespace fontbake
{

namespace
{

// libpng reports errors by longjmp, so this function holds nothing that needs a destructor.
bool writeRows(FILE* file, const GreyImage& image)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Volatile because it changes after setjmp: a plain local changed there has no certain value
    // once longjmp returns. It turns true only after png_write_end, so an error at any row leaves
    // it false.
    volatile bool written = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_GRAY,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, image.pixels.data() + size_t(y) * size_t(image.width));
        png_write_end(png, info);
        written = true;
    }
    // Reached on success and after an error alike, and it accepts the null pointers left by a
    // failed creation.
    png_destroy_write_struct(&png, &info);
    return written;
}

} // namespace

bool writeGreyPng(const std::string& path, const GreyImage& image, std::string& error)
{
    // PNG does not allow a zero width or height, so this is refused before fopen could create or
    // empty the file.
    if (image.width < 1 || image.height < 1)
    {
        error = "empty picture";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = "cannot open " + path;
        return false;
    }
    bool written = writeRows(file, image);
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here after
    // libpng has reported success.
    if (std::fclose(file) != 0)
        written = false;
    if (!written)
        error = "cannot write " + path;
    return written;
}

} // namespace fontbake
