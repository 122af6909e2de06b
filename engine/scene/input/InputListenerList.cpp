/*
 * Keeps listeners in order while handlers may add, remove or destroy them in the middle of a walk.
 * Each entry is mirrored by this list's place in the listener's m_lists, and both sides change
 * together. Walks chain from the innermost outwards; while one runs, removal only empties a slot,
 * and the outermost walk closes the gaps when it ends.
 */
#include "engine/scene/input/InputListenerList.h"

#include "engine/core/system/Log.h"

#include <utility>

namespace Tovan2
{

InputListenerList::Walk::Walk(InputListenerList& walked) : list(walked), outer(walked.m_walk)
{
    list.m_walk = this;
}

InputListenerList::Walk::~Walk()
{
    // The list no longer exists, so neither its m_walk nor its entries may be touched.
    if (listDestroyed)
        return;
    list.m_walk = outer;
    // An outer walk still holds an index into the entries, which closing gaps would shift.
    if (!outer)
        list.compact();
}

InputListenerList::~InputListenerList()
{
    // Nested walks each check their own flag, so the whole chain is marked.
    for (Walk* walk = m_walk; walk; walk = walk->outer)
        walk->listDestroyed = true;
    for (iInputListener* listener : m_entries)
        if (listener)
            listener->m_lists.remove(this);
}

void InputListenerList::append(iInputListener* listener)
{
    if (!listener || contains(listener))
        return;
    m_entries.pushBack(listener);
    listener->m_lists.pushBack(this);
}

void InputListenerList::moveToEnd(iInputListener* listener)
{
    // During a walk this empties the old slot and adds a new one at the end, so the walk reaches
    // the listener again even if it was already called.
    remove(listener);
    append(listener);
}

void InputListenerList::moveToFront(iInputListener* listener)
{
    if (!listener)
        return;
    // A new first entry would shift the others by one, and the walk would call its current
    // listener twice.
    if (isWalking())
    {
        logPrintf("InputListenerList: moveToFront during a walk refused\n");
        return;
    }
    remove(listener);
    ROVodiru<iInputListener*> entries;
    entries.reserve(m_entries.size() + 1);
    entries.pushBack(listener);
    for (iInputListener* entry : m_entries)
        entries.pushBack(entry);
    m_entries = std::move(entries);
    // Restores the link that remove cut, or makes the first one for a new listener.
    listener->m_lists.pushBack(this);
}

void InputListenerList::remove(iInputListener* listener)
{
    if (!listener)
        return;
    for (int32_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i] == listener)
        {
            takeOut(i);
            return;
        }
    }
}

void InputListenerList::clear()
{
    // Goes backwards because erasing outside a walk shifts the entries behind the index.
    for (int32_t i = m_entries.size() - 1; i >= 0; --i)
        if (m_entries[i])
            takeOut(i);
}

void InputListenerList::reverse()
{
    if (isWalking())
    {
        logPrintf("InputListenerList: reverse during a walk refused\n");
        return;
    }
    for (int32_t i = 0, j = m_entries.size() - 1; i < j; ++i, --j)
        std::swap(m_entries[i], m_entries[j]);
}

bool InputListenerList::contains(const iInputListener* listener) const
{
    if (!listener)
        return false;
    for (const iInputListener* entry : m_entries)
        if (entry == listener)
            return true;
    return false;
}

// Counts listeners, not slots: during a walk m_entries may be longer by the emptied ones.
int32_t InputListenerList::size() const
{
    int32_t count = 0;
    for (const iInputListener* entry : m_entries)
        if (entry)
            ++count;
    return count;
}

std::vector<iInputListener*> InputListenerList::toVector() const
{
    std::vector<iInputListener*> listeners;
    for (iInputListener* entry : m_entries)
        if (entry)
            listeners.push_back(entry);
    return listeners;
}

void InputListenerList::takeOut(int32_t index)
{
    iInputListener* listener = m_entries[index];
    listener->m_lists.remove(this);
    // A running walk goes by index, so the entry only empties until the walk ends.
    if (isWalking())
        m_entries[index] = nullptr;
    else
        m_entries.erase(m_entries.begin() + index, m_entries.begin() + index + 1);
}

void InputListenerList::compact()
{
    if (m_entries.find(nullptr) == m_entries.end())
        return;
    ROVodiru<iInputListener*> kept;
    for (iInputListener* entry : m_entries)
        if (entry)
            kept.pushBack(entry);
    m_entries = std::move(kept);
}

} // namespace Tovan2
