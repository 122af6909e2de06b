#pragma once
// The memory of one Lua interpreter, counted by its allocator, with a cap. A script that grows a
// table without end meets the cap as a Lua "not enough memory" error in the call that asked: past
// the cap the allocator sets the call's count hook, which raises the error when a full collection
// did not bring the heap back (LuaCallBudget). It never takes the program's memory: past the cap by
// an eighth (kHardMarginBytes at least) the allocator refuses to grow, which the interpreter also
// reports as "not enough memory". Shrinking never fails, as the interpreter requires.
#include <cstddef>

namespace Tovan2
{

class LuaHeap
{
public:
    // Far above what the shipped game's scripts hold (the data check tells their peak).
    static constexpr size_t kDefaultCapBytes = size_t(256) << 20;
    // The least room above the cap that the error reports themselves may use.
    static constexpr size_t kHardMarginBytes = size_t(4) << 20;

    // 0 or less takes the default.
    void setCapBytes(size_t cap) { m_cap = cap > 0 ? cap : kDefaultCapBytes; }
    size_t capBytes() const { return m_cap; }
    // The most the allocator hands out: the cap and its margin.
    size_t hardLimitBytes() const;
    size_t usedBytes() const { return m_used; }
    // The most used at once since the interpreter began.
    size_t peakBytes() const { return m_peak; }
    bool isPastCap() const { return m_used > m_cap; }

    // The work of the interpreter's allocation function (lua_Alloc, Lua 5.1's contract).
    void* reallocate(void* block, size_t oldSize, size_t newSize);

private:
    size_t m_cap = kDefaultCapBytes;
    size_t m_used = 0;
    size_t m_peak = 0;
};

} // namespace Tovan2
