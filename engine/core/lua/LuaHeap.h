#pragma once
// The memory of one Lua interpreter, counted by its allocator, with a cap. A script that grows a
// table without end meets the cap as a Lua "not enough memory" error in the call that asked: past
// the cap the allocator sets the call's count hook, which raises the error when a full collection
// did not bring the heap back (LuaCallBudget). It never takes the program's memory: past the cap by
// an eighth (kHardMarginBytes at least) the allocator refuses to grow, which the interpreter also
// reports as "not enough memory". Shrinking never fails, as the interpreter requires.
//
// Every block is marked with its holder: the script whose call made it (setHolder), or the engine
// outside any call. What each holder's blocks take is counted until they are freed, so that the
// cap's error names the script that holds the most. A block's mark sits in a small header before
// it; the counted sizes are the interpreter's own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tovan2
{

class LuaHeap
{
public:
    // Far above what the shipped game's scripts hold (the data check tells their peak).
    static constexpr size_t kDefaultCapBytes = size_t(256) << 20;
    // The least room above the cap that the error reports themselves may use.
    static constexpr size_t kHardMarginBytes = size_t(4) << 20;
    // The holder of what is made outside the scripts' calls.
    static constexpr uint32_t kEngineHolder = 0;
    // Holders told apart; the chunks named past them share one holder (a program that loads ever new
    // chunks of text).
    static constexpr uint32_t kMostHolders = 4096;

    LuaHeap();

    // 0 or less takes the default.
    void setCapBytes(size_t cap)
    {
        m_cap = cap > 0 ? cap : kDefaultCapBytes;
        m_checkFrom = m_cap;
    }
    size_t capBytes() const { return m_cap; }
    // The most the allocator hands out: the cap and its margin.
    size_t hardLimitBytes() const;
    size_t usedBytes() const { return m_used; }
    // The most used at once since the interpreter began.
    size_t peakBytes() const { return m_peak; }
    bool isPastCap() const { return m_used > m_cap; }
    // The most the heap grows past its cap while a full collection waits: half its margin
    // (LuaCapCollections).
    size_t restLimitBytes() const { return m_cap + (hardLimitBytes() - m_cap) / 2; }
    // Whether a growth now calls for the cap's check (LuaCallBudget): past the cap, or past the rest's
    // limit while a full collection waits (restFrom).
    bool isPastCheck() const { return m_used > m_checkFrom; }
    // The cap's check waits until the heap is past the rest's limit (true), or comes past the cap.
    void restFrom(bool resting) { m_checkFrom = resting ? restLimitBytes() : m_cap; }

    // The work of the interpreter's allocation function (lua_Alloc, Lua 5.1's contract).
    void* reallocate(void* block, size_t oldSize, size_t newSize);

    // The holder named so ("script/x.lua"), made on first use.
    uint32_t holderNamed(const std::string& name);
    const std::string& holderName(uint32_t holder) const { return m_holders[holder].name; }
    // Blocks made from now on are the holder's.
    void setHolder(uint32_t holder) { m_holder = holder; }
    uint32_t holder() const { return m_holder; }
    size_t heldBytes(uint32_t holder) const { return m_holders[holder].bytes; }
    // The holder whose blocks take the most now.
    uint32_t heaviestHolder() const;

private:
    struct Holder
    {
        std::string name;
        size_t bytes = 0;
    };

    size_t m_cap = kDefaultCapBytes;
    size_t m_checkFrom = kDefaultCapBytes;
    size_t m_used = 0;
    size_t m_peak = 0;
    uint32_t m_holder = kEngineHolder;
    std::vector<Holder> m_holders;
    std::unordered_map<std::string, uint32_t> m_holderByName;
};

} // namespace Tovan2
