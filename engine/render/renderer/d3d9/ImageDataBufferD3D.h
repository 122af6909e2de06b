#pragma once
// A Direct3D image that is also a render target. The device renders straight into the surface of
// a default-pool render-target texture; endDraw copies the result down into a system-memory
// surface of the same size, which is what locks reach and what survives a lost device: the
// texture is made again from that copy when it is next used (revalidate). A write to the locked
// pixels is copied up into the texture when the lock ends.
//
// The back buffer's copy (getBackBufferImage) is one of these without a texture to begin with.
#include <memory>

#include "engine/render/image/RenderTarget.h"
#include "engine/render/renderer/d3d9/ImageDataD3D.h"
#include "platform/d3d9/Device.h"

namespace Tovan2
{

class ImageDataBufferD3D : public ImageDataD3D, public iRenderTarget
{
public:
    // The texture and its surface may be null (made on demand from the system-memory copy, which
    // must be the texture's size and format).
    ImageDataBufferD3D(Renderer* renderer, std::weak_ptr<platform::d3d9::iDevice> device,
                       const std::string& name, int width, int height, int textureWidth, int textureHeight,
                       std::shared_ptr<platform::d3d9::Texture> texture,
                       std::shared_ptr<platform::d3d9::Surface> surface,
                       std::shared_ptr<platform::d3d9::Surface> systemSurface, platform::d3d9::Format format);
    ~ImageDataBufferD3D() override;

    // Releases the texture and its surface; the system-memory copy stays.
    void invalidate() override;
    // A new render-target texture filled from the system-memory copy. True when it exists.
    bool revalidate() override;
    void releaseDevice() override;
    // The system-memory copy exists.
    bool hasPixels() const override;
    // Made again first when there is none.
    std::shared_ptr<platform::d3d9::Texture> texture() override;

    void beginDraw() override {}
    // Copies the rendered surface into the system-memory surface.
    void endDraw() override;
    void releaseSurface() override;
    void createSurface() override;
    // The surface exists (made on demand).
    bool isReady() override;
    std::shared_ptr<Graphics> createGraphics() override;

    // The surface the device renders into, made on demand; null when it cannot be had.
    std::shared_ptr<platform::d3d9::Surface> getSurface();
    const std::shared_ptr<platform::d3d9::Surface>& getSystemSurface() const { return m_systemSurface; }
    platform::d3d9::Format getFormat() const { return m_format; }

protected:
    // The system-memory surface: read-only unless writing.
    bool doLock(int flags) override;
    // After writing, the pixels go up into the texture.
    bool doUnlock() override;

private:
    std::weak_ptr<platform::d3d9::iDevice> m_device;
    std::shared_ptr<platform::d3d9::Surface> m_surface;
    std::shared_ptr<platform::d3d9::Surface> m_systemSurface;
    platform::d3d9::Format m_format;
    bool m_systemLocked = false;
};

} // namespace Tovan2
