#pragma once
// Copies of the modifier lists that a walk (tick, completion, purge) goes through, so that the
// walked lists may change under it and no walked modifier dies during its step. The copies are
// stacked in one buffer that nested walks share, so a frame allocates nothing once it has grown:
// each walk only touches the slots above the height it found and cuts the buffer back to that
// height when it ends. Main thread only.
#include "engine/scene/modifiers/Modifier.h"

#include <cstddef>
#include <vector>

namespace Tovan2
{

class ModifierSnapshot
{
public:
    explicit ModifierSnapshot(const Modifier::List& list) : m_stack(stack()), m_base(m_stack.size())
    {
        m_stack.insert(m_stack.end(), list.begin(), list.end());
        m_count = m_stack.size() - m_base;
    }
    ~ModifierSnapshot() { m_stack.resize(m_base); }
    ModifierSnapshot(const ModifierSnapshot&) = delete;
    ModifierSnapshot& operator=(const ModifierSnapshot&) = delete;

    size_t size() const { return m_count; }
    // Alive while the snapshot lasts, even when the buffer grows.
    Modifier* at(size_t index) const { return m_stack[m_base + index].get(); }
    Modifier::Ptr pointerAt(size_t index) const { return m_stack[m_base + index]; }

private:
    static std::vector<Modifier::Ptr>& stack()
    {
        static std::vector<Modifier::Ptr> buffer;
        return buffer;
    }

    std::vector<Modifier::Ptr>& m_stack;
    size_t m_base;
    size_t m_count;
};

} // namespace Tovan2
