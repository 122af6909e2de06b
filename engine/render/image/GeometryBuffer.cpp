#include "engine/render/image/GeometryBuffer.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

// No frame needs more; a larger request (a mistyped setting) would only exhaust memory.
constexpr int MAX_BUFFER_BYTES = 16 * 1024 * 1024;

} // namespace

GeometryBuffer::GeometryBuffer(int elementSize, int capacity)
    : m_elementSize(std::max(elementSize, 1)),
      m_capacity(std::clamp(capacity, 0, MAX_BUFFER_BYTES / std::max(elementSize, 1)))
{
}

GeometryBuffer::~GeometryBuffer() = default;

void GeometryBuffer::releaseDevice() {}

bool GeometryBuffer::doLock(int flags)
{
    if (flags & LOCK_DISCARD)
        m_fillLevel = 0;
    return true;
}

} // namespace Tovan2
