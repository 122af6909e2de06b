#pragma once
// Image data that is only pixels in memory, with no device behind it: what the resource loader
// thread cuts frames into. The renderer's textures are made from it on the main thread.
#include <cstdint>
#include <memory>

#include "engine/render/image/ImageData.h"

namespace Tovan2
{

class ImageDataMemory : public ImageData
{
public:
    // The texture has the image's size; pixels start transparent white. hasPixels is false when
    // the memory could not be had.
    ImageDataMemory(const std::string& name, int width, int height);

    bool hasPixels() const override { return m_pixels != nullptr; }
    uint8_t* pixels() override { return reinterpret_cast<uint8_t*>(m_pixels.get()); }

protected:
    bool doLock(int /*flags*/) override { return m_pixels != nullptr; }

private:
    std::unique_ptr<uint32_t[]> m_pixels;
};

} // namespace Tovan2
