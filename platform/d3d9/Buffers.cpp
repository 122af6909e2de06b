/*
 * Keeps buffer bytes behind a single lock and turns vertex declarations or format codes into a
 * VertexLayout. lock checks the range and hands out a pointer into the storage, and unlock must
 * follow before the next lock. parse and layoutFromFvf start from an empty layout and fill in
 * offsets as they go, so after false their output may be partly filled and must not be used.
 */
#include "platform/d3d9/Buffers.h"

#include <cstring>

namespace platform::d3d9
{

namespace
{
constexpr uint8_t FreshMemoryByte = 0xCD;
constexpr size_t MaxDeclarationElements = 64;
} // namespace

BufferStorage::BufferStorage(const BufferDesc& desc) : m_desc(desc), m_bytes(desc.size, FreshMemoryByte) {}

Result BufferStorage::getDesc(BufferDesc& desc) const
{
    desc = m_desc;
    return Result::Ok;
}

Result BufferStorage::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    if (!data)
    {
        return Result::InvalidCall;
    }
    *data = nullptr;
    const bool dynamic = (m_desc.usage & usage::Dynamic) != 0;
    // The caller's pointer is already null here, so a refused lock leaves no old address behind.
    if (m_locked || (!dynamic && (flags & (lock::Discard | lock::NoOverwrite)) != 0))
    {
        return Result::InvalidCall;
    }
    const uint64_t total = m_bytes.size();
    // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits
    // and pass. An offset equal to the total is accepted when size is 0.
    if (offset > total || (size != 0 && uint64_t(offset) + size > total))
    {
        return Result::InvalidCall;
    }
    if (flags & lock::Discard)
    {
        // The whole buffer is refilled, even when only a part is locked.
        std::memset(m_bytes.data(), FreshMemoryByte, m_bytes.size());
    }
    m_locked = true;
    *data = m_bytes.data() + offset;
    return Result::Ok;
}

Result BufferStorage::unlock()
{
    if (!m_locked)
    {
        return Result::InvalidCall;
    }
    m_locked = false;
    return Result::Ok;
}

VertexDeclaration::VertexDeclaration(std::vector<VertexElement> elements, const VertexLayout& layout)
    : m_elements(std::move(elements)), m_layout(layout)
{
}

Result VertexDeclaration::getDeclaration(std::vector<VertexElement>& elements) const
{
    elements = m_elements;
    return Result::Ok;
}

bool VertexDeclaration::parse(const VertexElement* elements, std::vector<VertexElement>& copy,
                              VertexLayout& layout)
{
    copy.clear();
    layout = VertexLayout();
    if (!elements)
    {
        return false;
    }
    for (size_t i = 0;; ++i)
    {
        // Index 64 is still read, so 64 elements and their end marker fit.
        if (i > MaxDeclarationElements)
        {
            return false;
        }
        const VertexElement& e = elements[i];
        // Copied before the end test, so the stored list keeps its marker.
        copy.push_back(e);
        if (e.stream == 0xFF)
        {
            break;
        }
        if (e.type > declType::Unused)
        {
            return false;
        }
        // Only stream 0 feeds the device; other streams are accepted and never read.
        if (e.stream != 0 || e.usageIndex != 0)
        {
            continue;
        }
        uint32_t bytes = 0;
        if (e.usage == declUsage::Position || e.usage == declUsage::PositionT)
        {
            // The float types are numbered one below their component count, so Float3 (2) gives 3
            // components and 12 bytes.
            if (e.type < declType::Float2 || e.type > declType::Float4)
            {
                return false;
            }
            layout.position = e.offset;
            layout.positionComponents = e.type + 1;
            layout.pretransformed = e.usage == declUsage::PositionT;
            if (layout.pretransformed && e.type != declType::Float4)
            {
                return false;
            }
            bytes = 4u * (e.type + 1);
        }
        else if (e.usage == declUsage::Color && e.type == declType::Color)
        {
            layout.colour = e.offset;
            bytes = 4;
        }
        else if (e.usage == declUsage::TexCoord && e.type == declType::Float2)
        {
            layout.texCoord = e.offset;
            bytes = 8;
        }
        // The size is the furthest end, whatever the order of the elements: Float3 at 0, Color at
        // 12 and Float2 at 16 give 24. Usages not read add no bytes of their own.
        if (e.offset + bytes > layout.size)
        {
            layout.size = e.offset + bytes;
        }
    }
    return layout.position >= 0;
}

bool VertexDeclaration::layoutFromFvf(uint32_t format, VertexLayout& layout)
{
    layout = VertexLayout();
    // The format fixes the order of the fields, so the offset also grows past those not read. Xyz
    // with Diffuse and Tex1 puts the colour at 12 and the coordinates at 16, for a size of 24.
    uint32_t offset = 0;
    switch (format & fvf::PositionMask)
    {
    case fvf::Xyz:
        layout.position = 0;
        layout.positionComponents = 3;
        offset = 12;
        break;
    case fvf::XyzRhw:
        layout.position = 0;
        layout.positionComponents = 4;
        layout.pretransformed = true;
        offset = 16;
        break;
    default:
        return false;
    }
    if (format & fvf::Normal)
    {
        offset += 12;
    }
    if (format & fvf::PSize)
    {
        offset += 4;
    }
    if (format & fvf::Diffuse)
    {
        layout.colour = int(offset);
        offset += 4;
    }
    if (format & fvf::Specular)
    {
        offset += 4;
    }
    const uint32_t sets = (format & fvf::TexCountMask) >> fvf::TexCountShift;
    // The upper 16 bits hold the component count of each coordinate set, where zero means two.
    if (sets > 8 || (format >> 16) != 0)
    {
        // Only two-component coordinate sets are read.
        return false;
    }
    if (sets > 0)
    {
        // Only the first set is located; the others count towards the vertex size.
        layout.texCoord = int(offset);
    }
    offset += 8 * sets;
    layout.size = offset;
    return true;
}

} // namespace platform::d3d9
