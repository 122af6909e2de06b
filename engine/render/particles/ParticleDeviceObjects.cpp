/*
 * Copies the kit's vertex data into a fixed-size memory block, and hands an atlas frame back to
 * its device when the texture holding it is destroyed.
 */
#include "engine/render/particles/ParticleDeviceObjects.h"

#include <cstring>

#include "engine/render/image/ImageFrame.h"
#include "engine/render/particles/ParticleDevice.h"

namespace Tovan2
{

ParticleVertexBuffer::ParticleVertexBuffer(int count, int vertexSize)
    : m_count(count), m_vertexSize(vertexSize), m_bytes(size_t(count) * size_t(vertexSize))
{
}

int ParticleVertexBuffer::write(const void* data, uint32_t offset, uint32_t bytes)
{
    // The offset is tested first, so the subtraction cannot wrap: in a 100-byte block, offset 90
    // leaves room for 10 bytes.
    if (!data || offset > m_bytes.size() || bytes > m_bytes.size() - offset)
        return 1;
    if (bytes > 0)
        std::memcpy(m_bytes.data() + offset, data, bytes);
    return 0;
}

ParticleImageData::ParticleImageData(std::shared_ptr<ImageFrame> frame, std::weak_ptr<ParticleDevice> device)
    : m_frame(std::move(frame)), m_device(std::move(device))
{
}

ParticleImageData::~ParticleImageData()
{
    if (std::shared_ptr<ParticleDevice> device = m_device.lock())
        device->releaseFrame(m_frame);
}

} // namespace Tovan2
