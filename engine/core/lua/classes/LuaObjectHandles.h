#pragma once
// The names under which scripts see native objects: the light userdata in an object table's
// "__cpp". A name holds a slot number and a generation, with the lowest bit set so that it is never
// the address of an object. Its slot points to the object while the object lives and is emptied
// when it dies, so a name that a script kept past the object's end finds nothing instead of freed
// memory. A light userdata with the lowest bit clear is an address that native code handed out,
// looked up among the recorded ones before use (LuaNativePointers).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovan2
{

class LuaObject;

class LuaObjectHandles
{
public:
    static_assert(sizeof(uintptr_t) >= 8, "a name holds a 32-bit slot number and a generation");

    // A new name for the living object.
    void* add(LuaObject* object);
    // Ends the name: it finds nothing from now on, and its slot serves a later object.
    void remove(const void* name);

    // True for a name (live or dead), false for an address.
    static bool isName(const void* value) { return (reinterpret_cast<uintptr_t>(value) & 1u) != 0; }

    // The object of a live name; null for a dead name and for anything that is no name.
    LuaObject* find(const void* name) const
    {
        uintptr_t value = reinterpret_cast<uintptr_t>(name);
        size_t index = static_cast<size_t>(value >> 32);
        if (!(value & 1u) || index >= m_slots.size())
            return nullptr;
        const Slot& slot = m_slots[index];
        return slot.generation == (static_cast<uint32_t>(value) >> 1) ? slot.object : nullptr;
    }

    // Names in use.
    size_t size() const { return m_slots.size() - m_free.size() - m_retired; }

    // The tables made as the faces of living objects, by address, so that the binding finds the
    // object of such a table without reading its "__cpp". A face is entered with a registry
    // reference that keeps its table (and so its address) until the entry goes.
    void addFace(const void* table, LuaObject* object, int reference);
    // Ends the entry of the table; the registry reference it held, or -1 when there was none.
    int removeFace(const void* table);
    LuaObject* findFace(const void* table) const
    {
        if (m_faceCount == 0 || !table)
            return nullptr;
        size_t mask = m_faceMask;
        for (size_t i = hashOf(table) & mask;; i = (i + 1) & mask)
        {
            const Face& face = m_faces[i];
            if (face.table == table)
                return face.object;
            if (!face.table)
                return nullptr;
        }
    }

private:
    struct Slot
    {
        LuaObject* object;
        uint32_t generation; // 31 bits
    };

    struct Face
    {
        const void* table;
        LuaObject* object;
        int reference;
    };

    static size_t hashOf(const void* table)
    {
        uint64_t value = reinterpret_cast<uintptr_t>(table);
        return static_cast<size_t>((value * 0x9E3779B97F4A7C15ull) >> 32);
    }
    void growFaces();

    // Open addressing with linear probing; a power of two in size, at most half full.
    std::vector<Face> m_faces;
    size_t m_faceMask = 0;
    size_t m_faceCount = 0;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    size_t m_retired = 0;
};

} // namespace Tovan2
