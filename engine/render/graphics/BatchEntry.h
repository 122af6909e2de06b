#pragma once
// One draw call as the drawing context records it and the renderer carries it out: a range of the
// frame's vertex buffer (and for indexed triangles of its index buffer) drawn with one texture and
// one blend state, or a clear of the render target.
#include <memory>

#include "engine/core/geometry/Color.h"

namespace Tovan2
{

class ImageData;
class IndexBuffer;
class VertexBuffer;

struct BatchEntry
{
    enum eKind : int
    {
        KIND_CLEAR = 0,
        KIND_TRIANGLES = 1,
        KIND_LINES = 2,
    };

    // The strip field by kind. Triangles: 0 an indexed list (all the drawing context makes), 1 a
    // strip, 2 a fan of the vertex range. Lines: 0 separate lines, 1 a line strip.
    enum eStrip : int
    {
        STRIP_NONE = 0,
        STRIP_TRIANGLE_STRIP = 1,
        STRIP_TRIANGLE_FAN = 2,
        STRIP_LINE_STRIP = 1,
    };

    int kind = KIND_TRIANGLES;
    int strip = STRIP_NONE;
    // Empty for untextured draws.
    std::shared_ptr<ImageData> texture;
    // The drawing settings' blend-mode index, passed to the renderer unchanged.
    int blendMode = 0;
    bool blendEnabled = true;
    // Clears only.
    Color color;
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;
    // The buffers the ranges lie in; no index buffer for lines and clears.
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
};

} // namespace Tovan2
