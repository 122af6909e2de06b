#include "engine/render/image/ImageDataMemory.h"

#include "engine/render/image/PixelOperations.h"

#include <algorithm>
#include <new>

namespace Tovan2
{

ImageDataMemory::ImageDataMemory(const std::string& name, int width, int height)
    : ImageData(name, width, height, width, height)
{
    const size_t count = static_cast<size_t>(getTextureWidth()) * static_cast<size_t>(getTextureHeight());
    if (count > 0)
        m_pixels.reset(new (std::nothrow) uint32_t[count]);
    if (m_pixels)
        std::fill(m_pixels.get(), m_pixels.get() + count, TRANSPARENT_WHITE);
    setPitch(getTextureWidth() * BYTES_PER_PIXEL);
}

} // namespace Tovan2
