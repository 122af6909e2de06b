#include "engine/render/renderer/d3d9/VertexBufferD3D.h"

#include "engine/render/renderer/Renderer.h"

namespace Tovan2
{

namespace d3d = platform::d3d9;

VertexBufferD3D::VertexBufferD3D(Renderer* renderer, int capacity)
    : VertexBuffer(capacity), m_renderer(renderer)
{
}

VertexBufferD3D::~VertexBufferD3D()
{
    releaseDevice();
}

bool VertexBufferD3D::createDevice(d3d::iDevice& device, bool softwareProcessing)
{
    releaseDevice();
    if (getSizeInBytes() <= 0)
        return false;
    uint32_t use = d3d::usage::Dynamic | d3d::usage::WriteOnly;
    if (softwareProcessing)
        use |= d3d::usage::SoftwareProcessing;
    return d3d::succeeded(
        device.createVertexBuffer(uint32_t(getSizeInBytes()), use, 0, d3d::Pool::Default, m_buffer));
}

void VertexBufferD3D::releaseDevice()
{
    if (m_buffer && m_data)
        m_buffer->unlock();
    m_data = nullptr;
    m_buffer.reset();
    dropLock();
}

void* VertexBufferD3D::data()
{
    return isLocked() ? m_data : nullptr;
}

bool VertexBufferD3D::doLock(int flags)
{
    if (!m_buffer || (m_renderer && m_renderer->isDeviceLost()))
        return false;
    GeometryBuffer::doLock(flags);
    const uint32_t lockFlags = (flags & LOCK_DISCARD) ? d3d::lock::Discard : d3d::lock::NoOverwrite;
    void* bytes = nullptr;
    if (!d3d::succeeded(m_buffer->lock(0, 0, &bytes, lockFlags)))
        return false;
    m_data = bytes;
    return true;
}

bool VertexBufferD3D::doUnlock()
{
    m_data = nullptr;
    return m_buffer && d3d::succeeded(m_buffer->unlock());
}

} // namespace Tovan2
