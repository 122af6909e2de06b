#pragma once
// Image data that is only pixels in memory, with no device behind it: what the resource loader
// thread cuts frames into. The renderer's textures are made from it on the main thread, by a copy
// or, where the device keeps pixels in the same form, by taking them over.
#include <cstdint>
#include <memory>

#include "engine/render/image/ImageData.h"
#include "platform/d3d9/Surface.h"

namespace Tovan2
{

class ImageDataMemory : public ImageData
{
public:
    using Pixels = platform::d3d9::PixelVector;

    // The texture has the image's size; pixels start transparent white. hasPixels is false when
    // the memory could not be had.
    ImageDataMemory(const std::string& name, int width, int height);

    bool hasPixels() const override { return !m_pixels.empty(); }
    uint8_t* pixels() override
    {
        return m_pixels.empty() ? nullptr : reinterpret_cast<uint8_t*>(m_pixels.data());
    }
    // The pixels themselves, one uint32_t each, rows getTextureWidth() apart, for whoever takes
    // them over; hasPixels() turns false once they are taken.
    Pixels& pixelVector() { return m_pixels; }

protected:
    bool doLock(int /*flags*/) override { return !m_pixels.empty(); }

private:
    Pixels m_pixels;
};

} // namespace Tovan2
