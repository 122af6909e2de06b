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
    try
    {
        // Written here, on the loader thread: memory first written on the main thread would cost
        // a frame its page faults.
        m_pixels.resize(count);
        fillPixels(m_pixels.data(), count, TRANSPARENT_WHITE);
    }
    catch (const std::bad_alloc&)
    {
        m_pixels = Pixels();
    }
    setPitch(getTextureWidth() * BYTES_PER_PIXEL);
}

} // namespace Tovan2
