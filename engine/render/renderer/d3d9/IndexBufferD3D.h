#pragma once
// The 16-bit index buffer of the Direct3D back end.
#include "engine/render/image/IndexBuffer.h"
#include "engine/render/renderer/d3d9/DeviceBufferD3D.h"

namespace Tovan2
{

class IndexBufferD3D : public DeviceBufferD3D<IndexBuffer, platform::d3d9::IndexBuffer>
{
public:
    using DeviceBufferD3D::DeviceBufferD3D;

    // Makes the device buffer; false when the device refuses.
    bool createDevice(platform::d3d9::iDevice& device, bool softwareProcessing);
};

} // namespace Tovan2
