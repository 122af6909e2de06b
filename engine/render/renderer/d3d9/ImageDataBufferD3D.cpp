/*
 * Keeps a render target's pixels in a device texture and in a system-memory surface, and copies
 * between them after a change. Drawing copies down in endDraw, writing under a lock copies up in
 * doUnlock, and revalidate rebuilds a missing texture from the system copy for texture, getSurface
 * and createSurface. While m_systemLocked is set, endDraw and revalidate do nothing, so no copy
 * runs on locked memory.
 */
#include "engine/render/renderer/d3d9/ImageDataBufferD3D.h"

#include "engine/render/graphics/Graphics.h"

namespace Tovan2
{

namespace d3d = platform::d3d9;

ImageDataBufferD3D::ImageDataBufferD3D(Renderer* renderer, std::weak_ptr<d3d::iDevice> device,
                                       const std::string& name, int width, int height, int textureWidth,
                                       int textureHeight, std::shared_ptr<d3d::Texture> texture,
                                       std::shared_ptr<d3d::Surface> surface,
                                       std::shared_ptr<d3d::Surface> systemSurface, d3d::Format format)
    : ImageDataD3D(name, width, height, textureWidth, textureHeight, std::move(texture)),
      iRenderTarget(renderer, textureWidth, textureHeight), m_device(std::move(device)),
      m_surface(std::move(surface)), m_systemSurface(std::move(systemSurface)), m_format(format)
{
    // The texture lives in the default pool, which a device reset does not preserve, unlike the
    // managed textures of the base class.
    setManagedTexture(false);
    if (!heldTexture())
        setLost(true);
}

ImageDataBufferD3D::~ImageDataBufferD3D()
{
    // The surface is shared, so another holder would be left with a locked surface if the lock
    // outlived this object.
    if (m_systemLocked && m_systemSurface)
        m_systemSurface->unlockRect();
}

void ImageDataBufferD3D::invalidate()
{
    // The level surface keeps its texture alive, so it must go as well: Direct3D 9 refuses a reset
    // while default-pool resources exist.
    m_surface.reset();
    // The lock is dropped with the device copy; the system-memory surface must not stay locked.
    if (m_systemLocked && m_systemSurface)
        m_systemSurface->unlockRect();
    m_systemLocked = false;
    ImageDataD3D::invalidate();
}

bool ImageDataBufferD3D::revalidate()
{
    std::shared_ptr<d3d::iDevice> device = m_device.lock();
    // A locked surface cannot be the source of updateSurface, so a rebuild has to wait until the
    // lock has ended.
    if (!device || !m_systemSurface || m_systemLocked)
        return false;
    // Texture and surface are built in locals and stored only once the pixels are copied, so a
    // failure leaves the members as they were.
    std::shared_ptr<d3d::Texture> fresh;
    if (!d3d::succeeded(device->createTexture(uint32_t(getTextureWidth()), uint32_t(getTextureHeight()), 1,
                                              d3d::usage::RenderTarget, m_format, d3d::Pool::Default, fresh)))
        return false;
    std::shared_ptr<d3d::Surface> surface;
    if (!d3d::succeeded(fresh->getSurfaceLevel(0, surface)) ||
        !d3d::succeeded(device->updateSurface(*m_systemSurface, nullptr, *surface, nullptr)))
        return false;
    holdTexture(std::move(fresh));
    m_surface = std::move(surface);
    return ImageData::revalidate();
}

void ImageDataBufferD3D::releaseDevice()
{
    m_surface.reset();
    ImageDataD3D::releaseDevice();
}

bool ImageDataBufferD3D::hasPixels() const
{
    return m_systemSurface != nullptr;
}

std::shared_ptr<d3d::Texture> ImageDataBufferD3D::texture()
{
    if (!heldTexture())
        revalidate();
    return heldTexture();
}

void ImageDataBufferD3D::endDraw()
{
    std::shared_ptr<d3d::iDevice> device = m_device.lock();
    // Needs both surfaces and an unlocked system copy; otherwise the system-memory pixels stay as
    // they were.
    if (!device || !m_surface || !m_systemSurface || !heldTexture() || m_systemLocked)
        return;
    heldTexture()->addDirtyRect(nullptr);
    device->getRenderTargetData(*m_surface, *m_systemSurface);
}

void ImageDataBufferD3D::releaseSurface()
{
    m_surface.reset();
}

void ImageDataBufferD3D::createSurface()
{
    // A texture that still exists already holds what the system-memory copy holds.
    if (!heldTexture())
        revalidate();
    else
        getSurface();
}

bool ImageDataBufferD3D::isReady()
{
    return getSurface() != nullptr;
}

std::shared_ptr<Graphics> ImageDataBufferD3D::createGraphics()
{
    return std::make_shared<Graphics>(getRenderer(), getSelf());
}

std::shared_ptr<d3d::Surface> ImageDataBufferD3D::getSurface()
{
    if (m_surface)
        return m_surface;
    if (!heldTexture())
    {
        // On success revalidate has set m_surface too; on failure it is still null, which is what
        // the caller gets.
        revalidate();
        return m_surface;
    }
    if (!d3d::succeeded(heldTexture()->getSurfaceLevel(0, m_surface)))
        m_surface.reset();
    return m_surface;
}

bool ImageDataBufferD3D::doLock(int flags)
{
    if (!m_systemSurface || m_systemLocked)
        return false;
    // LOCK_READ alone gives ReadOnly, LOCK_WRITE alone gives Discard, and both together give no
    // flag, so the old pixels stay readable while writing.
    uint32_t lockFlags = 0;
    if (!(flags & LOCK_WRITE))
        lockFlags |= d3d::lock::ReadOnly;
    if ((flags & LOCK_DISCARD) || ((flags & LOCK_WRITE) && !(flags & LOCK_READ)))
        lockFlags |= d3d::lock::Discard;
    d3d::LockedRect locked;
    if (!d3d::succeeded(m_systemSurface->lockRect(locked, nullptr, lockFlags)))
        return false;
    m_systemLocked = true;
    setLockedPixels(locked.bits, locked.pitch);
    return true;
}

bool ImageDataBufferD3D::doUnlock()
{
    setLockedPixels(nullptr, getPitch());
    if (!m_systemLocked || !m_systemSurface)
        return true;
    // Cleared before the copy up, and the surface is unlocked first because updateSurface cannot
    // read a locked source.
    m_systemLocked = false;
    if (!d3d::succeeded(m_systemSurface->unlockRect()))
        return false;
    if (!(getLockFlags() & LOCK_WRITE))
        return true;
    // Without a texture the copy waits: revalidate starts from the system-memory surface.
    std::shared_ptr<d3d::Surface> surface = heldTexture() ? getSurface() : nullptr;
    std::shared_ptr<d3d::iDevice> device = m_device.lock();
    if (!surface || !device)
        return true;
    return d3d::succeeded(device->updateSurface(*m_systemSurface, nullptr, *surface, nullptr));
}

} // namespace Tovan2
