/*
 * Holds the texture's pixels in a zeroed heap array and notes when they need uploading. A failed
 * size check or allocation leaves the array null, which hasPixels, pixels and doLock all report.
 */
#include "engine/render/image/ImageDataOpenGL.h"

#include <cstddef>
#include <new>

namespace Tovan2
{

ImageDataOpenGL::ImageDataOpenGL(const std::string& name, int width, int height, int textureWidth,
                                 int textureHeight)
    : ImageData(name, width, height, textureWidth, textureHeight)
{
    const int w = getTextureWidth();
    const int h = getTextureHeight();
    if (w > 0 && h > 0 && w <= MAX_TEXTURE_SIDE && h <= MAX_TEXTURE_SIDE)
    {
        m_pixels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(w) * static_cast<size_t>(h)]());
        if (m_pixels)
            setPitch(w * BYTES_PER_PIXEL);
    }
}

ImageDataOpenGL::~ImageDataOpenGL() = default;

bool ImageDataOpenGL::hasPixels() const
{
    return m_pixels != nullptr;
}

uint8_t* ImageDataOpenGL::pixels()
{
    return reinterpret_cast<uint8_t*>(m_pixels.get());
}

bool ImageDataOpenGL::doLock(int flags)
{
    if (!m_pixels)
        return false;
    // Set when the lock is taken, before the caller has written anything; a lock without
    // LOCK_WRITE causes no new upload.
    if (flags & LOCK_WRITE)
        m_changed = true;
    return true;
}

} // namespace Tovan2
