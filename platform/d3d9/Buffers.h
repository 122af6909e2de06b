#pragma once
// Vertex and index buffers, and the vertex declaration that says how to read a vertex.
#include "platform/d3d9/D3d9Types.h"

#include <cstdint>
#include <vector>

namespace platform::d3d9
{

// What vertex and index buffers share: bytes, one lock at a time, discard semantics.
class BufferStorage
{
public:
    explicit BufferStorage(const BufferDesc& desc);

    Result getDesc(BufferDesc& desc) const;
    // Locks `size` bytes from `offset` (the rest of the buffer when size is 0). Discard and
    // no-overwrite need a dynamic buffer. Discard hands out a fresh buffer: what was written
    // before reads as the 0xCD fill, as it would from new memory.
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    Result unlock();

    const uint8_t* bytes() const { return m_bytes.data(); }
    uint32_t size() const { return uint32_t(m_bytes.size()); }
    const BufferDesc& desc() const { return m_desc; }
    bool isLocked() const { return m_locked; }

private:
    BufferDesc m_desc;
    std::vector<uint8_t> m_bytes;
    bool m_locked = false;
};

class VertexBuffer : public BufferStorage
{
public:
    using BufferStorage::BufferStorage;
};

class IndexBuffer : public BufferStorage
{
public:
    using BufferStorage::BufferStorage;
    uint32_t indexSize() const { return desc().format == Format::Index32 ? 4 : 2; }
};

// Where the device finds each attribute in a stream-0 vertex; -1 when absent.
struct VertexLayout
{
    int position = -1;
    int positionComponents = 3;  // 2, 3 or 4
    bool pretransformed = false; // screen position with reciprocal w: no transform, no viewport
    int colour = -1;
    int texCoord = -1;
    uint32_t size = 0; // bytes the elements above need
};

class VertexDeclaration
{
public:
    explicit VertexDeclaration(std::vector<VertexElement> elements, const VertexLayout& layout);

    // The elements with the end marker, as they were given.
    Result getDeclaration(std::vector<VertexElement>& elements) const;
    const VertexLayout& layout() const { return m_layout; }

    // Checks a list ending with declarationEnd(); false when it is malformed or longer than 64.
    static bool parse(const VertexElement* elements, std::vector<VertexElement>& copy, VertexLayout& layout);
    // The layout of a flexible vertex format; false for formats the device cannot read.
    static bool layoutFromFvf(uint32_t fvf, VertexLayout& layout);

private:
    std::vector<VertexElement> m_elements;
    VertexLayout m_layout;
};

} // namespace platform::d3d9
