/*
 * Supplies the defaults for targets without a device surface of their own: nothing to release or
 * create, always ready.
 */
#include "engine/render/image/RenderTarget.h"

namespace Tovan2
{

iRenderTarget::iRenderTarget(Renderer* renderer, int width, int height)
    : m_renderer(renderer), m_width(width), m_height(height)
{
}

iRenderTarget::~iRenderTarget() = default;

void iRenderTarget::releaseSurface() {}

void iRenderTarget::createSurface() {}

bool iRenderTarget::isReady()
{
    return true;
}

} // namespace Tovan2
