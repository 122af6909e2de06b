#pragma once
// The null back end's vertex and index buffers: plain memory. The device reads them through
// storage() at any time, as a real device reads its own copy; data() keeps the locked-only rule
// for the writers. Tests can make their locks fail, as a lost device's do.
#include <cstdint>
#include <memory>

#include "engine/render/image/IndexBuffer.h"
#include "engine/render/image/VertexBuffer.h"

namespace Tovan2
{

class VertexBufferNull : public VertexBuffer
{
public:
    explicit VertexBufferNull(int capacity);
    ~VertexBufferNull() override;

    void* data() override;
    const BufferVertex* storage() const { return m_vertices.get(); }

    // While set, every outermost lock fails.
    void setFailLocks(bool fail) { m_failLocks = fail; }
    // Outermost locks that asked to discard.
    int getDiscardCount() const { return m_discards; }

protected:
    bool doLock(int flags) override;

private:
    std::unique_ptr<BufferVertex[]> m_vertices;
    bool m_failLocks = false;
    int m_discards = 0;
};

class IndexBufferNull : public IndexBuffer
{
public:
    explicit IndexBufferNull(int capacity);
    ~IndexBufferNull() override;

    void* data() override;
    const uint16_t* storage() const { return m_indices.get(); }

    void setFailLocks(bool fail) { m_failLocks = fail; }
    int getDiscardCount() const { return m_discards; }

protected:
    bool doLock(int flags) override;

private:
    std::unique_ptr<uint16_t[]> m_indices;
    bool m_failLocks = false;
    int m_discards = 0;
};

} // namespace Tovan2
