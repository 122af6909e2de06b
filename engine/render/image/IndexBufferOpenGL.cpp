/*
 * Keeps the indices in a zeroed heap array whose address is given out only under a lock. After
 * releaseDevice, data returns null even if a lock is still held, and new outermost locks fail.
 */
#include "engine/render/image/IndexBufferOpenGL.h"

#include <cstddef>
#include <new>

namespace Tovan2
{

IndexBufferOpenGL::IndexBufferOpenGL(int capacity) : IndexBuffer(capacity)
{
    if (getCapacity() > 0)
        m_indices.reset(new (std::nothrow) uint16_t[static_cast<size_t>(getCapacity())]());
}

IndexBufferOpenGL::~IndexBufferOpenGL() = default;

void* IndexBufferOpenGL::data()
{
    return isLocked() ? m_indices.get() : nullptr;
}

void IndexBufferOpenGL::releaseDevice()
{
    m_indices.reset();
}

bool IndexBufferOpenGL::doLock(int flags)
{
    IndexBuffer::doLock(flags);
    return m_indices != nullptr;
}

} // namespace Tovan2
