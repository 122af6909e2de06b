/*
 * Keeps two flags in step with where the newest image is: in the pixels after a CPU lock ends, or
 * in the texture after a frame buffer copy. A read-back rewrites the pixels directly, without a
 * lock, so doUnlock does not run and mark them authoritative.
 */
#include "engine/render/image/ImageDataBufferOpenGL.h"

#include <algorithm>
#include <cstddef>

namespace Tovan2
{

ImageDataBufferOpenGL::ImageDataBufferOpenGL(Renderer* renderer, const std::string& name, int width,
                                             int height, int textureWidth, int textureHeight, bool alpha)
    : ImageDataOpenGL(name, width, height, textureWidth, textureHeight),
      iRenderTarget(renderer, getTextureWidth(), getTextureHeight())
{
    setManagedTexture(false);
    setAlpha(alpha);
}

ImageDataBufferOpenGL::~ImageDataBufferOpenGL() = default;

void ImageDataBufferOpenGL::createSurface()
{
    revalidate();
}

void ImageDataBufferOpenGL::takeReadBack()
{
    uint8_t* data = pixels();
    if (data)
    {
        const int pitch = getPitch();
        // Rows are swapped from the outside in; with an odd height the middle row stays put. For 5
        // rows, 0 and 4 swap, then 1 and 3.
        for (int top = 0, bottom = getTextureHeight() - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(data + static_cast<ptrdiff_t>(top) * pitch,
                             data + static_cast<ptrdiff_t>(top + 1) * pitch,
                             data + static_cast<ptrdiff_t>(bottom) * pitch);
    }
    m_pixelsAuthoritative = false;
    m_textureFlipped = false;
    setChanged(true);
}

void ImageDataBufferOpenGL::takeTextureCopy()
{
    // A pending upload would overwrite the copied frame with older pixels.
    setChanged(false);
    m_textureFlipped = true;
}

bool ImageDataBufferOpenGL::doUnlock()
{
    m_pixelsAuthoritative = true;
    return true;
}

} // namespace Tovan2
