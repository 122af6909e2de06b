#pragma once
// The vertex buffer every drawing context fills and both back ends read.
#include <cstdint>

#include "engine/render/image/GeometryBuffer.h"

namespace Tovan2
{

// One vertex as it lies in the buffer: z is always 0, the colour is packed ARGB.
struct BufferVertex
{
    float x;
    float y;
    float z;
    uint32_t color;
    float u;
    float v;
};
static_assert(sizeof(BufferVertex) == 24, "the back ends read 24-byte vertices");

class VertexBuffer : public GeometryBuffer
{
public:
    // Indices are 16 bits: vertices beyond these could not be drawn, so no buffer holds more.
    static constexpr int MAX_CAPACITY = 65536;

    explicit VertexBuffer(int capacity)
        : GeometryBuffer(sizeof(BufferVertex), capacity < MAX_CAPACITY ? capacity : MAX_CAPACITY)
    {
    }

    // The vertices; null unless locked.
    BufferVertex* vertices() { return static_cast<BufferVertex*>(data()); }
};

} // namespace Tovan2
