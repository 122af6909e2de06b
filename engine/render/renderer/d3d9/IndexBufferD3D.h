#pragma once
// The index buffer of the Direct3D back end: a dynamic, write-only 16-bit device buffer in the default
// pool. A frame's first lock discards (the device may hand out fresh memory); nested frames lock
// without overwriting what the frame wrote before. The object lives as long as the renderer; the
// device buffer inside goes with each device reset and is made again afterwards.
#include <memory>

#include "engine/render/image/IndexBuffer.h"
#include "platform/d3d9/Device.h"

namespace Tovan2
{

class Renderer;

class IndexBufferD3D : public IndexBuffer
{
public:
    // The renderer reports device losses; it must outlive the buffer.
    IndexBufferD3D(Renderer* renderer, int capacity);
    ~IndexBufferD3D() override;

    // Makes the device buffer; false when the device refuses.
    bool createDevice(platform::d3d9::iDevice& device, bool softwareProcessing);
    // Drops the device buffer (and any lock on it).
    void releaseDevice() override;
    void* data() override;
    const std::shared_ptr<platform::d3d9::IndexBuffer>& getDeviceBuffer() const { return m_buffer; }

protected:
    // Fails while the renderer reports the device lost.
    bool doLock(int flags) override;
    bool doUnlock() override;

private:
    Renderer* m_renderer;
    std::shared_ptr<platform::d3d9::IndexBuffer> m_buffer;
    void* m_data = nullptr;
};

} // namespace Tovan2
