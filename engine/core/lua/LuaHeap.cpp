#include "engine/core/lua/LuaHeap.h"

#include <cstdlib>

namespace Tovan2
{

namespace
{
// The header before every block: its holder, padded so that the block keeps the alignment the
// interpreter needs (a double's or a pointer's).
union BlockHeader
{
    uint32_t holder;
    double alignDouble;
    void* alignPointer;
    long alignLong;
};
static_assert(sizeof(BlockHeader) == 8, "the header keeps the blocks 8-byte aligned");

BlockHeader* headerOf(void* block)
{
    return static_cast<BlockHeader*>(block) - 1;
}
} // namespace

LuaHeap::LuaHeap()
{
    m_holders.push_back(Holder{"the engine", 0});
}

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
    BlockHeader* header = block ? headerOf(block) : nullptr;
    if (newSize == 0)
    {
        if (header)
        {
            m_holders[header->holder].bytes -= oldSize;
            std::free(header);
        }
        m_used -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && m_used - oldSize + newSize > hardLimitBytes())
        return nullptr;
    BlockHeader* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + newSize));
    if (!moved)
        return newSize <= oldSize ? block : nullptr;
    if (header)
        m_holders[moved->holder].bytes -= oldSize;
    // A block that grows is its grower's; one that shrinks stays its maker's.
    if (!header || newSize > oldSize)
        moved->holder = m_holder;
    m_holders[moved->holder].bytes += newSize;
    m_used = m_used - oldSize + newSize;
    if (m_used > m_peak)
        m_peak = m_used;
    return moved + 1;
}

uint32_t LuaHeap::holderNamed(const std::string& name)
{
    auto found = m_holderByName.find(name);
    if (found != m_holderByName.end())
        return found->second;
    const uint32_t holder = static_cast<uint32_t>(m_holders.size());
    if (holder >= kMostHolders)
    {
        m_holders.back().name = "one of many chunks";
        return holder - 1;
    }
    m_holders.push_back(Holder{name, 0});
    m_holderByName.emplace(name, holder);
    return holder;
}

uint32_t LuaHeap::heaviestHolder() const
{
    uint32_t heaviest = kEngineHolder;
    for (uint32_t holder = 1; holder < m_holders.size(); ++holder)
        if (m_holders[holder].bytes > m_holders[heaviest].bytes)
            heaviest = holder;
    return heaviest;
}

} // namespace Tovan2
