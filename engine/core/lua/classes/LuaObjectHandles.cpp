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
    uintptr_t name =
        (static_cast<uintptr_t>(index) << 32) | (static_cast<uintptr_t>(slot.generation) << 1) | 1u;
    return reinterpret_cast<void*>(name);
}

void LuaObjectHandles::remove(const void* name)
{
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

} // namespace Tovan2
