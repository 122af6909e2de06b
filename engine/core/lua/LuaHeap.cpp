#include "engine/core/lua/LuaHeap.h"

#include <cstdlib>

namespace Tovan2
{

size_t LuaHeap::hardLimitBytes() const
{
    const size_t margin = m_cap / 8 > kHardMarginBytes ? m_cap / 8 : kHardMarginBytes;
    return m_cap + margin;
}

void* LuaHeap::reallocate(void* block, size_t oldSize, size_t newSize)
{
    // A new block comes with an old size of 0 (Lua 5.1).
    if (!block)
        oldSize = 0;
    if (newSize == 0)
    {
        std::free(block);
        m_used -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && m_used - oldSize + newSize > hardLimitBytes())
        return nullptr;
    void* moved = std::realloc(block, newSize);
    if (!moved)
        return newSize <= oldSize ? block : nullptr;
    m_used = m_used - oldSize + newSize;
    if (m_used > m_peak)
        m_peak = m_used;
    return moved;
}

} // namespace Tovan2
