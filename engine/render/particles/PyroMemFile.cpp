/*
 * Serves reads and seeks from a shared memory buffer through one position, which both move and
 * which stays between 0 and the buffer's size.
 */
#include "engine/render/particles/PyroMemFile.h"

#include <algorithm>
#include <cstring>

namespace Tovan2
{

PyroMemFile::PyroMemFile(std::shared_ptr<const MemoryBuffer_t<unsigned char>> buffer)
    : m_buffer(std::move(buffer))
{
}

int32_t PyroMemFile::size() const
{
    return m_buffer && m_buffer->data() ? std::max<int32_t>(m_buffer->size(), 0) : 0;
}

int32_t PyroMemFile::read(void* destination, int32_t count)
{
    // With 10 bytes and the position at 8, a request for 5 copies 2 and leaves the position at 10;
    // the next read gets 0.
    const int32_t left = size() - m_position;
    if (!destination || count <= 0 || left <= 0)
        return 0;
    const int32_t taken = count < left ? count : left;
    std::memcpy(destination, m_buffer->data() + m_position, size_t(taken));
    m_position += taken;
    return taken;
}

int32_t PyroMemFile::write(const void* /*source*/, int32_t /*count*/)
{
    return 0;
}

int32_t PyroMemFile::seek(int32_t offset, int origin)
{
    // 64 bits keep the position plus a large offset from overflowing before the range test.
    int64_t target = 0;
    switch (origin)
    {
    case ORIGIN_BEGIN:
        target = offset;
        break;
    case ORIGIN_CURRENT:
        target = int64_t(m_position) + offset;
        break;
    case ORIGIN_END:
        target = int64_t(size()) - offset;
        break;
    default:
        return 0;
    }
    if (target < 0 || target > size())
        return -1;
    m_position = int32_t(target);
    return m_position;
}

} // namespace Tovan2
