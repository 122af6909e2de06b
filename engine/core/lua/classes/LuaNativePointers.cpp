/*
 * Keeps a weak record for each address handed to scripts and tells from that record, without
 * touching the address itself, whether the value there still lives. Ended entries stay until an
 * add sweeps them.
 */
#include "engine/core/lua/classes/LuaNativePointers.h"

#include <iterator>

namespace Tovan2
{

void LuaNativePointers::add(const void* address, Entry entry)
{
    // A reused address is simply recorded again; ended entries are swept once the table has doubled.
    m_entries[address] = std::move(entry);
    if (m_entries.size() < m_sweepAt)
        return;
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.value.expired() ? m_entries.erase(it) : std::next(it);
    // With 10 of 64 entries left the next sweep comes at 84, so sweeping stays rare as the table
    // grows.
    m_sweepAt = 2 * m_entries.size() + 64;
}

const LuaNativePointers::Entry* LuaNativePointers::entryOf(const void* address) const
{
    auto it = m_entries.find(address);
    return it == m_entries.end() ? nullptr : &it->second;
}

LuaNativePointers::eState LuaNativePointers::find(const void* address, Interface*& object) const
{
    object = nullptr;
    const Entry* entry = entryOf(address);
    if (!entry)
        return Unknown;
    if (entry->value.expired())
        return Gone;
    object = entry->object;
    return Live;
}

} // namespace Tovan2
