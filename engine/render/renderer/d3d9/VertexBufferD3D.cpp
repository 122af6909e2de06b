/*
 * Creates the device's vertex buffer in the default pool, after releasing the previous one; a size
 * of zero or less fails before reaching the device.
 */
#include "engine/render/renderer/d3d9/VertexBufferD3D.h"

namespace Tovan2
{

bool VertexBufferD3D::createDevice(platform::d3d9::iDevice& device, bool softwareProcessing)
{
    namespace d3d = platform::d3d9;
    releaseDevice();
    if (getSizeInBytes() <= 0)
        return false;
    return d3d::succeeded(device.createVertexBuffer(
        uint32_t(getSizeInBytes()), usageFlags(softwareProcessing), 0, d3d::Pool::Default, m_buffer));
}

} // namespace Tovan2
