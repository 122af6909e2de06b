#pragma once
// The OpenGL back end's vertex buffer: plain memory, converted per batch by the back end.
#include <memory>

#include "engine/render/image/VertexBuffer.h"

namespace Tovan2
{

class VertexBufferOpenGL : public VertexBuffer
{
public:
    explicit VertexBufferOpenGL(int capacity);
    ~VertexBufferOpenGL() override;

    void* data() override;

protected:
    // Fails only when the memory could not be had.
    bool doLock(int flags) override;

private:
    std::unique_ptr<BufferVertex[]> m_vertices;
};

} // namespace Tovan2
