#pragma once
// The OpenGL back end's own vertex form, which the client arrays read: 20 bytes, position as two
// floats, colour as four bytes in red, green, blue, alpha order, texture coordinates in texels.
#include <cstdint>

#include "engine/render/image/VertexBuffer.h"

namespace Tovan2
{

struct VertexOpenGL
{
    float x;
    float y;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
    float u;
    float v;
};
static_assert(sizeof(VertexOpenGL) == 20, "the client arrays read 20-byte vertices");

// Converts count vertices. With a texture (width and height above 0) u and v become texel
// coordinates of a rectangle texture, v counted from the other edge when flipV is set; without
// one they are 0.
void convertVertices(const BufferVertex* in, int count, VertexOpenGL* out, int textureWidth,
                     int textureHeight, bool flipV);

} // namespace Tovan2
