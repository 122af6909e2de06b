#pragma once
// The Direct3D back end's back buffer: a render target over the device's back-buffer surface.
// The object outlives device resets (the main drawing context holds it); a reset takes its
// surface away and hands it the new one, with the new back buffer's size.
#include <memory>

#include "engine/render/image/RenderTarget.h"
#include "platform/d3d9/Surface.h"

namespace Tovan2
{

class BufferD3D : public iRenderTarget
{
public:
    BufferD3D(Renderer* renderer, std::shared_ptr<platform::d3d9::Surface> surface, int width, int height);
    ~BufferD3D() override;

    void beginDraw() override {}
    void endDraw() override {}
    void releaseSurface() override;
    // A surface exists.
    bool isReady() override;
    std::shared_ptr<Graphics> createGraphics() override;

    const std::shared_ptr<platform::d3d9::Surface>& getSurface() const { return m_surface; }
    void setSurface(std::shared_ptr<platform::d3d9::Surface> surface, int width, int height);

private:
    std::shared_ptr<platform::d3d9::Surface> m_surface;
};

} // namespace Tovan2
