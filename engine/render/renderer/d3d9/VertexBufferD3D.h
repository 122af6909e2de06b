#pragma once
// The vertex buffer of the Direct3D back end.
#include "engine/render/image/VertexBuffer.h"
#include "engine/render/renderer/d3d9/DeviceBufferD3D.h"

namespace Tovan2
{

class VertexBufferD3D : public DeviceBufferD3D<VertexBuffer, platform::d3d9::VertexBuffer>
{
public:
    using DeviceBufferD3D::DeviceBufferD3D;

    // Makes the device buffer; false when the device refuses.
    bool createDevice(platform::d3d9::iDevice& device, bool softwareProcessing);
};

} // namespace Tovan2
