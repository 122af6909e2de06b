/*
 * Builds small images and moves whole textures of pixels in and out of them as rows of 32-bit
 * values.
 */
#pragma once
// Tiny images for the pixel tests: written and read through the public pixel view.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image/ImageDataOpenGL.h"
#include "engine/render/image/PixelOperations.h"

namespace imagetest
{

// A negative texture size, the default, means the size of the image; a larger one gives a texture
// with padding.
inline std::shared_ptr<Tovan2::ImageDataOpenGL> makeImage(int width, int height, int textureWidth = -1,
                                                          int textureHeight = -1)
{
    return std::make_shared<Tovan2::ImageDataOpenGL>("test", width, height,
                                                     textureWidth < 0 ? width : textureWidth,
                                                     textureHeight < 0 ? height : textureHeight);
}

// Rows of pixels, top first, covering the whole texture.
inline void setPixels(Tovan2::ImageData& data, const std::vector<std::vector<uint32_t>>& rows)
{
    // Takes no lock, so a test can set up pixels without disturbing the lock count or the state
    // that unlocking changes.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            *Tovan2::getPixelAddress(data, int(x), int(y)) = rows[y][x];
}

inline std::vector<std::vector<uint32_t>> getPixels(Tovan2::ImageData& data)
{
    // Sized by the texture and not by the image, so padding is compared too.
    std::vector<std::vector<uint32_t>> rows(data.getTextureHeight(),
                                            std::vector<uint32_t>(data.getTextureWidth()));
    for (int y = 0; y < data.getTextureHeight(); ++y)
        for (int x = 0; x < data.getTextureWidth(); ++x)
            rows[y][x] = *Tovan2::getPixelAddress(data, x, y);
    return rows;
}

inline std::string describe(const std::vector<std::vector<uint32_t>>& rows)
{
    std::string s;
    // Eight digits, a space and the closing zero take 10 of the 16 bytes.
    char buffer[16];
    for (const auto& row : rows)
    {
        for (uint32_t p : row)
        {
            snprintf(buffer, sizeof buffer, "%08X ", p);
            s += buffer;
        }
        s += "\n";
    }
    return s;
}

} // namespace imagetest
