#pragma once
// The objects the particle device hands to the kit: plain memory buffers for the kit's vertices
// and indices, and textures that are frames of the device's shared atlases.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/particles/KitGraphics.h"

namespace Tovan2
{

class ImageFrame;
class ParticleDevice;

class ParticleVertexBuffer : public platform::particles::iKitVertexBuffer
{
public:
    ParticleVertexBuffer(int count, int vertexSize);

    // 0 on success; a write that would leave the block is refused (1) and changes nothing.
    int write(const void* data, uint32_t offset, uint32_t bytes) override;

    int getCount() const { return m_count; }
    int getVertexSize() const { return m_vertexSize; }
    const uint8_t* data() const { return m_bytes.data(); }

private:
    int m_count;
    int m_vertexSize;
    std::vector<uint8_t> m_bytes;
};

class ParticleIndexBuffer : public platform::particles::iKitIndexBuffer
{
public:
    explicit ParticleIndexBuffer(int count) : m_indices(size_t(count)) {}

    uint16_t* indices() override { return m_indices.data(); }
    int getCount() const { return int(m_indices.size()); }

private:
    std::vector<uint16_t> m_indices;
};

// A kit texture: the atlas frame it occupies. Gives the frame back to its device when destroyed,
// if the device still exists.
class ParticleImageData : public platform::particles::iKitTexture
{
public:
    ParticleImageData(std::shared_ptr<ImageFrame> frame, std::weak_ptr<ParticleDevice> device);
    ~ParticleImageData() override;

    const std::shared_ptr<ImageFrame>& getFrame() const { return m_frame; }

private:
    std::shared_ptr<ImageFrame> m_frame;
    std::weak_ptr<ParticleDevice> m_device;
};

} // namespace Tovan2
