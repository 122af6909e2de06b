/*
 * Gives access to a texture's pixels only between doLock and doUnlock, with m_lockedPixels holding
 * the address in between. Each path that ends a lock or drops the texture clears that pointer and
 * the base class's valid flag together, so pixels() does not return stale memory.
 */
#include "engine/render/renderer/d3d9/ImageDataD3D.h"

namespace Tovan2
{

namespace d3d = platform::d3d9;

ImageDataD3D::ImageDataD3D(const std::string& name, int width, int height, int textureWidth,
                           int textureHeight, std::shared_ptr<d3d::Texture> texture)
    : ImageData(name, width, height, textureWidth, textureHeight), m_texture(std::move(texture))
{
    // A tightly packed row serves as the pitch until the first lock reports the device's own,
    // which may be wider.
    setPitch(getTextureWidth() * BYTES_PER_PIXEL);
}

ImageDataD3D::~ImageDataD3D()
{
    releaseTexture();
}

void ImageDataD3D::invalidate()
{
    releaseTexture();
    ImageData::invalidate();
}

void ImageDataD3D::releaseDevice()
{
    releaseTexture();
}

bool ImageDataD3D::hasPixels() const
{
    return m_texture != nullptr;
}

uint8_t* ImageDataD3D::pixels()
{
    return m_lockedPixels;
}

std::shared_ptr<d3d::Texture> ImageDataD3D::texture()
{
    return m_texture;
}

bool ImageDataD3D::doLock(int flags)
{
    if (!m_texture)
        return false;
    d3d::LockedRect locked;
    uint32_t lockFlags = (flags & LOCK_WRITE) ? 0u : uint32_t(d3d::lock::ReadOnly);
    // Whoever discards writes every pixel, so a new texture need not be filled first.
    if ((flags & LOCK_DISCARD) && (flags & LOCK_WRITE))
        lockFlags |= d3d::lock::Discard;
    if (!d3d::succeeded(m_texture->lockRect(0, locked, nullptr, lockFlags)))
        return false;
    setLockedPixels(locked.bits, locked.pitch);
    return true;
}

bool ImageDataD3D::doUnlock()
{
    // The pointer is cleared before the unlock, so pixels() is null even when the unlock fails.
    // The pitch of the last lock is kept.
    setLockedPixels(nullptr, getPitch());
    return m_texture && d3d::succeeded(m_texture->unlockRect(0));
}

void ImageDataD3D::setLockedPixels(void* bits, int pitch)
{
    m_lockedPixels = static_cast<uint8_t*>(bits);
    setLockedDataValid(bits != nullptr);
    setPitch(pitch);
}

// m_lockedPixels is tested so that only a lock taken through this object is undone. Calling it
// again without a texture does no harm.
void ImageDataD3D::releaseTexture()
{
    // A texture dropped while locked would stay locked for whoever else holds it.
    if (m_texture && m_texture->isLocked() && m_lockedPixels)
        m_texture->unlockRect(0);
    m_lockedPixels = nullptr;
    setLockedDataValid(false);
    m_texture.reset();
}

} // namespace Tovan2
