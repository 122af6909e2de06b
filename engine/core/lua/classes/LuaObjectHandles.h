#pragma once
// The names under which scripts see native objects: the light userdata in an object table's
// "__cpp". A name holds a slot number and a generation, with the lowest bit set so that it is never
// the address of an object. Its slot points to the object while the object lives and is emptied
// when it dies, so a name that a script kept past the object's end finds nothing instead of freed
// memory. A light userdata with the lowest bit clear is an address that native code stored itself
// (scripts cannot make light userdata) and is taken as it stands.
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

private:
    struct Slot
    {
        LuaObject* object;
        uint32_t generation; // 31 bits
    };

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    size_t m_retired = 0;
};

} // namespace Tovan2
