#pragma once
// An ordered list of input listeners, each at most once, not owned. A listener that is destroyed leaves
// every list it is in; while the list is being walked its entry is only cleared, so the walk goes on
// with the listeners after it and never reaches the destroyed one.
#include "engine/core/containers/ROVodiru.h"
#include "engine/scene/input/iInputListener.h"

#include <cstdint>
#include <vector>

namespace Tovan2
{

class InputListenerList
{
public:
    InputListenerList() = default;
    InputListenerList(const InputListenerList&) = delete;
    InputListenerList& operator=(const InputListenerList&) = delete;
    // Destroyed during its own walk, the walk stops.
    ~InputListenerList();

    // At the end, unless the listener is in the list already. Null is ignored.
    void append(iInputListener* listener);
    // At the end, leaving an earlier place.
    void moveToEnd(iInputListener* listener);
    // At the front, leaving a later place. Refused during a walk.
    void moveToFront(iInputListener* listener);
    void remove(iInputListener* listener);
    void clear();
    // Refused during a walk.
    void reverse();

    bool contains(const iInputListener* listener) const;
    int32_t size() const;
    bool empty() const { return size() == 0; }
    // The listeners in order.
    std::vector<iInputListener*> toVector() const;

    // Calls handler(listener) for each listener in order until one answers true, and answers whether
    // one did. Listeners removed or destroyed meanwhile are skipped; ones appended meanwhile are reached.
    template <typename Handler> bool offer(Handler&& handler)
    {
        Walk walk(*this);
        for (int32_t i = 0; i < m_entries.size(); ++i)
        {
            iInputListener* listener = m_entries[i];
            if (!listener)
                continue;
            const bool consumed = handler(*listener);
            if (walk.listDestroyed)
                return consumed;
            if (consumed)
                return true;
        }
        return false;
    }

    // Calls fn(listener) for each listener in order, with the same guarantees as offer.
    template <typename Fn> void forEach(Fn&& fn)
    {
        offer(
            [&fn](iInputListener& listener)
            {
                fn(listener);
                return false;
            });
    }

private:
    // Marks the list as being walked; clears away the entries emptied meanwhile when the last walk ends.
    struct Walk
    {
        explicit Walk(InputListenerList& walked);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        InputListenerList& list;
        Walk* outer;
        bool listDestroyed = false;
    };

    bool isWalking() const { return m_walk != nullptr; }
    void takeOut(int32_t index);
    void compact();

    ROVodiru<iInputListener*> m_entries; // null where taken out during a walk
    Walk* m_walk = nullptr;              // the innermost running walk
};

} // namespace Tovan2
