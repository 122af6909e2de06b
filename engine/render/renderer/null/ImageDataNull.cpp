/*
 * Keeps image pixels in ordinary memory and counts invalidations, revalidations and releases while
 * the base class tracks the lost state. The render target variant builds on this: dropping and
 * making its surface are the same invalidate and revalidate steps, so they are counted too.
 */
#include "engine/render/renderer/null/ImageDataNull.h"

#include <cstddef>
#include <new>

#include "engine/render/graphics/Graphics.h"

namespace Tovan2
{

ImageDataNull::ImageDataNull(const std::string& name, int width, int height, int textureWidth,
                             int textureHeight)
    : ImageData(name, width, height, textureWidth, textureHeight)
{
    const size_t count = static_cast<size_t>(getTextureWidth()) * static_cast<size_t>(getTextureHeight());
    // The trailing parentheses zero the pixels. A failed allocation leaves null instead of
    // throwing, and then shows as hasPixels() being false and locks failing.
    if (count > 0)
        m_pixels.reset(new (std::nothrow) uint32_t[count]());
    setPitch(getTextureWidth() * BYTES_PER_PIXEL);
}

ImageDataNull::~ImageDataNull() = default;

void ImageDataNull::invalidate()
{
    ++m_invalidations;
    ImageData::invalidate();
}

bool ImageDataNull::revalidate()
{
    ++m_revalidations;
    return ImageData::revalidate();
}

// Only counted; the pixels stay in memory.
void ImageDataNull::releaseDevice()
{
    ++m_releases;
}

bool ImageDataNull::hasPixels() const
{
    return m_pixels != nullptr;
}

uint8_t* ImageDataNull::pixels()
{
    return reinterpret_cast<uint8_t*>(m_pixels.get());
}

bool ImageDataNull::doLock(int /*flags*/)
{
    return m_pixels != nullptr;
}

// The target takes the texture's size as the base class reports it, not the image's.
ImageDataBufferNull::ImageDataBufferNull(Renderer* renderer, const std::string& name, int width, int height,
                                         int textureWidth, int textureHeight)
    : ImageDataNull(name, width, height, textureWidth, textureHeight),
      iRenderTarget(renderer, getTextureWidth(), getTextureHeight())
{
    setManagedTexture(false);
}

ImageDataBufferNull::~ImageDataBufferNull() = default;

void ImageDataBufferNull::beginDraw()
{
    ++m_beginDraws;
}

void ImageDataBufferNull::endDraw()
{
    ++m_endDraws;
}

void ImageDataBufferNull::releaseSurface()
{
    invalidate();
}

void ImageDataBufferNull::createSurface()
{
    revalidate();
}

// Tries one revalidation when lost, then reports the state that results.
bool ImageDataBufferNull::isReady()
{
    if (isLost())
        revalidate();
    return !isLost();
}

std::shared_ptr<Graphics> ImageDataBufferNull::createGraphics()
{
    return std::make_shared<Graphics>(getRenderer(), getSelf());
}

} // namespace Tovan2
