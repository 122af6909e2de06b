/*
 * Makes the 16-bit device index buffer in the default pool, dropping the previous one first, so an
 * empty size leaves no old buffer behind.
 */
#include "engine/render/renderer/d3d9/IndexBufferD3D.h"

namespace Tovan2
{

bool IndexBufferD3D::createDevice(platform::d3d9::iDevice& device, bool softwareProcessing)
{
    namespace d3d = platform::d3d9;
    releaseDevice();
    if (getSizeInBytes() <= 0)
        return false;
    return d3d::succeeded(device.createIndexBuffer(uint32_t(getSizeInBytes()), usageFlags(softwareProcessing),
                                                   d3d::Format::Index16, d3d::Pool::Default, m_buffer));
}

} // namespace Tovan2
