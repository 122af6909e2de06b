#pragma once
// What the Direct3D back end's vertex and index buffers share: a dynamic, write-only device buffer in
// the default pool. A frame's first lock discards (the device may hand out fresh memory); nested
// frames lock without overwriting what the frame wrote before. The object lives as long as the
// renderer; the device buffer inside goes with each device reset and is made again afterwards.
#include <memory>

#include "engine/render/renderer/Renderer.h"
#include "platform/d3d9/Device.h"

namespace Tovan2
{

template <class Base, class DeviceBuffer> class DeviceBufferD3D : public Base
{
public:
    // The renderer reports device losses; it must outlive the buffer.
    DeviceBufferD3D(Renderer* renderer, int capacity) : Base(capacity), m_renderer(renderer) {}
    ~DeviceBufferD3D() override { releaseDevice(); }

    // Drops the device buffer (and any lock on it).
    void releaseDevice() override
    {
        if (m_buffer && m_data)
            m_buffer->unlock();
        m_data = nullptr;
        m_buffer.reset();
        this->dropLock();
    }

    void* data() override { return this->isLocked() ? m_data : nullptr; }

    const std::shared_ptr<DeviceBuffer>& getDeviceBuffer() const { return m_buffer; }

protected:
    // The usage flags of a new device buffer.
    static uint32_t usageFlags(bool softwareProcessing)
    {
        namespace d3d = platform::d3d9;
        uint32_t use = d3d::usage::Dynamic | d3d::usage::WriteOnly;
        if (softwareProcessing)
            use |= d3d::usage::SoftwareProcessing;
        return use;
    }

    // Fails while the renderer reports the device lost.
    bool doLock(int flags) override
    {
        namespace d3d = platform::d3d9;
        if (!m_buffer || (m_renderer && m_renderer->isDeviceLost()))
            return false;
        Base::doLock(flags);
        const uint32_t lockFlags = (flags & Base::LOCK_DISCARD) ? d3d::lock::Discard : d3d::lock::NoOverwrite;
        void* bytes = nullptr;
        if (!d3d::succeeded(m_buffer->lock(0, 0, &bytes, lockFlags)))
            return false;
        m_data = bytes;
        return true;
    }

    bool doUnlock() override
    {
        m_data = nullptr;
        return m_buffer && platform::d3d9::succeeded(m_buffer->unlock());
    }

    std::shared_ptr<DeviceBuffer> m_buffer;

private:
    Renderer* m_renderer;
    void* m_data = nullptr;
};

} // namespace Tovan2
