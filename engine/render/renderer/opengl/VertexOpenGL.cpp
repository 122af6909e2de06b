/*
 * Unpacks engine vertices one by one into the form the client arrays read, splitting the colour
 * word into bytes and scaling texture coordinates to texels.
 */
#include "engine/render/renderer/opengl/VertexOpenGL.h"

namespace Tovan2
{

void convertVertices(const BufferVertex* in, int count, VertexOpenGL* out, int textureWidth,
                     int textureHeight, bool flipV)
{
    const bool textured = textureWidth > 0 && textureHeight > 0;
    const float width = float(textureWidth);
    const float height = float(textureHeight);
    for (int i = 0; i < count; ++i)
    {
        const BufferVertex& from = in[i];
        VertexOpenGL& to = out[i];
        to.x = from.x;
        to.y = from.y;
        to.red = uint8_t(from.color >> 16);
        to.green = uint8_t(from.color >> 8);
        to.blue = uint8_t(from.color);
        to.alpha = uint8_t(from.color >> 24);
        if (textured)
        {
            to.u = from.u * width;
            // With a height of 256, v 0.25 becomes 64, or 192 when flipped. The flip comes before
            // the scaling, while v still runs from 0 to 1.
            to.v = (flipV ? 1.0f - from.v : from.v) * height;
        }
        else
        {
            to.u = 0.0f;
            to.v = 0.0f;
        }
    }
}

} // namespace Tovan2
