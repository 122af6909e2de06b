#pragma once
// The index buffer: unsigned 16-bit absolute vertex numbers into the vertex buffer.
#include <cstdint>

#include "engine/render/image/GeometryBuffer.h"

namespace Tovan2
{

class IndexBuffer : public GeometryBuffer
{
public:
    explicit IndexBuffer(int capacity) : GeometryBuffer(sizeof(uint16_t), capacity) {}

    // The indices; null unless locked.
    uint16_t* indices() { return static_cast<uint16_t*>(data()); }
};

} // namespace Tovan2
