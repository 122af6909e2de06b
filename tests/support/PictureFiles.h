#pragma once
// Small PNG and JPEG pictures made in memory for the image tests: every PNG colour type and bit
// depth, with or without palette transparency, and baseline JPEGs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace picturetest
{

struct PngPicture
{
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    // The rows as the file stores them (packed for low bit depths, big-endian for 16 bits).
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;
};

inline void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

inline std::string encodePng(const PngPicture& picture)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()),
                     nullptr);
    png_write_info(png, info);
    for (const auto& row : picture.rows)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8-bit RGBA picture of 32-bit ARGB pixels, row after row.
inline std::string pngFromArgb(int width, int height, const std::vector<uint32_t>& pixels)
{
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y)
    {
        std::vector<uint8_t> row;
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            row.insert(row.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        }
        picture.rows.push_back(row);
    }
    return encodePng(picture);
}

// An 8 × 8 soft round dot, white, its alpha falling off from the centre: the particle tests'
// texture.
inline std::string softDotPng()
{
    constexpr int size = 8;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            const uint32_t alpha = uint32_t(std::lround(255.0f * std::max(0.0f, 1.0f - d)));
            pixels.push_back(alpha << 24 | 0xFFFFFFu);
        }
    return pngFromArgb(size, size, pixels);
}

// A picture whose pixel (x, y) is a colour made of its position, with alpha from the function.
template <class Alpha> std::vector<uint32_t> patternPixels(int width, int height, Alpha alpha)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(uint32_t(alpha(x, y)) << 24 | uint32_t(x & 0xFF) << 16 |
                             uint32_t(y & 0xFF) << 8 | uint32_t((x + y) & 0xFF));
    return pixels;
}

// A baseline JPEG of RGB pixels (the alpha byte ignored), or of grey levels when grey is set.
inline std::string encodeJpeg(int width, int height, const std::vector<uint32_t>& pixels, int quality = 95,
                              bool grey = false)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = pixels[static_cast<size_t>(info.next_scanline) * width + x];
            if (grey)
                row[x] = uint8_t(p >> 16);
            else
            {
                row[3 * x] = uint8_t(p >> 16);
                row[3 * x + 1] = uint8_t(p >> 8);
                row[3 * x + 2] = uint8_t(p);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

inline void putBigEndian32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// A PNG whose header claims the size, with a correct checksum, so that only the size is wrong.
inline std::string pngClaiming(uint32_t width, uint32_t height)
{
    std::string file = pngFromArgb(1, 1, {0xFFFFFFFFu});
    putBigEndian32(file, 16, width);
    putBigEndian32(file, 20, height);
    putBigEndian32(file, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(file.data()) + 12, 17)));
    return file;
}

// A chunk whose length field states statedLength whatever the data holds, with a correct checksum
// over the type and the data.
inline std::string pngChunk(const char* type, uint32_t statedLength, const std::string& data)
{
    std::string chunk(4, '\0');
    putBigEndian32(chunk, 0, statedLength);
    chunk += std::string(type, 4) + data;
    chunk += std::string(4, '\0');
    putBigEndian32(
        chunk, chunk.size() - 4,
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()) + 4, uInt(4 + data.size()))));
    return chunk;
}

// The PNG with the chunk put right after its header chunk (before the image data), or right
// before its end chunk (after the image data).
inline std::string pngWithChunk(const std::string& png, const std::string& chunk, bool afterImageData)
{
    const size_t at = afterImageData ? png.size() - 12 : 8 + 25;
    return png.substr(0, at) + chunk + png.substr(at);
}

// The JPEG with its frame header's size replaced.
inline std::string jpegClaiming(std::string file, int width, int height)
{
    for (size_t i = 2; i + 8 < file.size(); ++i)
        if (uint8_t(file[i]) == 0xFF && uint8_t(file[i + 1]) == 0xC0)
        {
            file[i + 5] = char(height >> 8);
            file[i + 6] = char(height);
            file[i + 7] = char(width >> 8);
            file[i + 8] = char(width);
            break;
        }
    return file;
}

} // namespace picturetest
