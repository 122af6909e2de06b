/*
 * Keeps one render target usable while the surface beneath it comes and goes: releaseSurface()
 * empties it, and isReady() then stays false until setSurface() supplies a new surface with its
 * size.
 */
#include "engine/render/renderer/d3d9/BufferD3D.h"

#include "engine/render/graphics/Graphics.h"

namespace Tovan2
{

BufferD3D::BufferD3D(Renderer* renderer, std::shared_ptr<platform::d3d9::Surface> surface, int width,
                     int height)
    : iRenderTarget(renderer, width, height), m_surface(std::move(surface))
{
}

BufferD3D::~BufferD3D() = default;

void BufferD3D::releaseSurface()
{
    // Gives up only this object's share; a copied pointer elsewhere still keeps the surface alive.
    m_surface.reset();
}

bool BufferD3D::isReady()
{
    return m_surface != nullptr;
}

std::shared_ptr<Graphics> BufferD3D::createGraphics()
{
    return std::make_shared<Graphics>(getRenderer(), getSelf());
}

void BufferD3D::setSurface(std::shared_ptr<platform::d3d9::Surface> surface, int width, int height)
{
    m_surface = std::move(surface);
    setTargetSize(width, height);
}

} // namespace Tovan2
