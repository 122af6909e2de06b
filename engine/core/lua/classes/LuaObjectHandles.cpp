/*
 * Gives objects names that can be looked up without touching the object, and maps Lua tables to
 * the objects they are the face of. Slots are reused under a rising generation, so an old name no
 * longer matches. The faces sit in an open-addressed table with linear probing, where removal
 * closes its gap.
 */
#include "engine/core/lua/classes/LuaObjectHandles.h"

namespace Tovan2
{

namespace
{
constexpr uint32_t kMaxGeneration = 0x7FFFFFFFu;
} // namespace

void* LuaObjectHandles::add(LuaObject* object)
{
    uint32_t index = 0;
    if (!m_free.empty())
    {
        index = m_free.back();
        m_free.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.push_back(Slot{nullptr, 0});
    }
    Slot& slot = m_slots[index];
    slot.object = object;
    // Index 2 with generation 3 gives 0x200000007; the low bit keeps even the very first name, 1,
    // from being null.
    uintptr_t name =
        (static_cast<uintptr_t>(index) << 32) | (static_cast<uintptr_t>(slot.generation) << 1) | 1u;
    return reinterpret_cast<void*>(name);
}

void LuaObjectHandles::remove(const void* name)
{
    // A stale name stops here, so it cannot clear a slot that now belongs to another object.
    if (!find(name))
        return;
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    uint32_t index = static_cast<uint32_t>(value >> 32);
    Slot& slot = m_slots[index];
    slot.object = nullptr;
    // A slot whose generations are used up is never given again, so no old name can match anew.
    if (slot.generation == kMaxGeneration)
    {
        ++m_retired;
        return;
    }
    ++slot.generation;
    m_free.push_back(index);
}

void LuaObjectHandles::addFace(const void* table, LuaObject* object, int reference)
{
    // At most half the slots are filled, so every probe meets an empty one: with 64 slots the 33rd
    // face grows the table first.
    if ((m_faceCount + 1) * 2 > m_faces.size())
        growFaces();
    size_t mask = m_faceMask;
    for (size_t i = hashOf(table) & mask;; i = (i + 1) & mask)
    {
        Face& face = m_faces[i];
        if (!face.table)
        {
            face = Face{table, object, reference};
            ++m_faceCount;
            return;
        }
    }
}

int LuaObjectHandles::removeFace(const void* table)
{
    if (m_faceCount == 0)
        return -1;
    size_t mask = m_faceMask;
    size_t i = hashOf(table) & mask;
    while (m_faces[i].table != table)
    {
        if (!m_faces[i].table)
            return -1;
        i = (i + 1) & mask;
    }
    int reference = m_faces[i].reference;
    m_faces[i] = Face{nullptr, nullptr, -1};
    --m_faceCount;
    // Entries after the gap that probed past it move back, so that every probe still finds them.
    for (size_t j = (i + 1) & mask; m_faces[j].table; j = (j + 1) & mask)
    {
        size_t home = hashOf(m_faces[j].table) & mask;
        // An entry whose home lies after the gap stays. With 64 slots, a gap at 62 and an entry at
        // 1, home 63 stays and home 62 moves.
        bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between)
        {
            m_faces[i] = m_faces[j];
            m_faces[j] = Face{nullptr, nullptr, -1};
            i = j;
        }
    }
    return reference;
}

void LuaObjectHandles::growFaces()
{
    std::vector<Face> old;
    old.swap(m_faces);
    // The size stays a power of two, which the mask needs.
    m_faces.assign(old.empty() ? 64 : old.size() * 2, Face{nullptr, nullptr, -1});
    m_faceMask = m_faces.size() - 1;
    m_faceCount = 0;
    for (const Face& face : old)
    {
        if (face.table)
            addFace(face.table, face.object, face.reference);
    }
}

} // namespace Tovan2
