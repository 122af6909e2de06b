/*
 * Keeps the vertices in plain heap memory, handed out only while locked. A failed allocation or a
 * capacity below 1 leaves it null, and doLock then reports failure.
 */
#include "engine/render/image/VertexBufferOpenGL.h"

#include <cstddef>
#include <new>

namespace Tovan2
{

VertexBufferOpenGL::VertexBufferOpenGL(int capacity) : VertexBuffer(capacity)
{
    if (getCapacity() > 0)
        m_vertices.reset(new (std::nothrow) BufferVertex[static_cast<size_t>(getCapacity())]());
}

VertexBufferOpenGL::~VertexBufferOpenGL() = default;

void* VertexBufferOpenGL::data()
{
    return isLocked() ? m_vertices.get() : nullptr;
}

bool VertexBufferOpenGL::doLock(int flags)
{
    VertexBuffer::doLock(flags);
    return m_vertices != nullptr;
}

} // namespace Tovan2
