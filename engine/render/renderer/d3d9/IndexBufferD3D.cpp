#include "engine/render/renderer/d3d9/IndexBufferD3D.h"

#include "engine/render/renderer/Renderer.h"

namespace Tovan2
{

namespace d3d = platform::d3d9;

IndexBufferD3D::IndexBufferD3D(Renderer* renderer, int capacity) : IndexBuffer(capacity), m_renderer(renderer)
{
}

IndexBufferD3D::~IndexBufferD3D()
{
    releaseDevice();
}

bool IndexBufferD3D::createDevice(d3d::iDevice& device, bool softwareProcessing)
{
    releaseDevice();
    if (getSizeInBytes() <= 0)
        return false;
    uint32_t use = d3d::usage::Dynamic | d3d::usage::WriteOnly;
    if (softwareProcessing)
        use |= d3d::usage::SoftwareProcessing;
    return d3d::succeeded(device.createIndexBuffer(uint32_t(getSizeInBytes()), use, d3d::Format::Index16,
                                                   d3d::Pool::Default, m_buffer));
}

void IndexBufferD3D::releaseDevice()
{
    if (m_buffer && m_data)
        m_buffer->unlock();
    m_data = nullptr;
    m_buffer.reset();
    dropLock();
}

void* IndexBufferD3D::data()
{
    return isLocked() ? m_data : nullptr;
}

bool IndexBufferD3D::doLock(int flags)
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

bool IndexBufferD3D::doUnlock()
{
    m_data = nullptr;
    return m_buffer && d3d::succeeded(m_buffer->unlock());
}

} // namespace Tovan2
