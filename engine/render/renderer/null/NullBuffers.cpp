/*
 * Backs vertex and index buffers with zeroed memory and hands out a pointer only while they are
 * locked. Locks pass through doLock(), which can be made to fail and counts discards before the
 * base class takes over.
 */
#include "engine/render/renderer/null/NullBuffers.h"

#include <cstddef>
#include <new>

namespace Tovan2
{

VertexBufferNull::VertexBufferNull(int capacity) : VertexBuffer(capacity)
{
    // A failed allocation leaves null, which doLock() turns into a refused lock.
    if (getCapacity() > 0)
        m_vertices.reset(new (std::nothrow) BufferVertex[static_cast<size_t>(getCapacity())]());
}

VertexBufferNull::~VertexBufferNull() = default;

void* VertexBufferNull::data()
{
    return isLocked() ? m_vertices.get() : nullptr;
}

bool VertexBufferNull::doLock(int flags)
{
    // Refused locks return before the discard count, so they do not show in it.
    if (m_failLocks || !m_vertices)
        return false;
    if (flags & LOCK_DISCARD)
        ++m_discards;
    return VertexBuffer::doLock(flags);
}

IndexBufferNull::IndexBufferNull(int capacity) : IndexBuffer(capacity)
{
    if (getCapacity() > 0)
        m_indices.reset(new (std::nothrow) uint16_t[static_cast<size_t>(getCapacity())]());
}

IndexBufferNull::~IndexBufferNull() = default;

void* IndexBufferNull::data()
{
    return isLocked() ? m_indices.get() : nullptr;
}

bool IndexBufferNull::doLock(int flags)
{
    if (m_failLocks || !m_indices)
        return false;
    if (flags & LOCK_DISCARD)
        ++m_discards;
    return IndexBuffer::doLock(flags);
}

} // namespace Tovan2
