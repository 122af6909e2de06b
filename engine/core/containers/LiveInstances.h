#pragma once
// Every live object of a class, for the questions that would otherwise search the whole node tree
// for the few objects of that class: the class derives from LiveInstances<itself>, and forEach
// visits its objects (copies too) from construction to destruction, in no particular order.
// Objects of the main thread only.
#include <cstddef>
#include <vector>

namespace Tovan2
{

template <class T> class LiveInstances
{
public:
    // Calls visit(T*) for every live object; the visit makes and destroys no object of T.
    template <class Visit> static void forEach(const Visit& visit)
    {
        const std::vector<LiveInstances*>& objects = list();
        for (size_t i = 0; i < objects.size(); ++i)
            // Listed from its base part on, an object is cast only once it is whole (or being
            // destroyed, while it still is a T).
            visit(static_cast<T*>(objects[i]));
    }

protected:
    LiveInstances() { enter(); }
    LiveInstances(const LiveInstances&) { enter(); }
    LiveInstances& operator=(const LiveInstances&) { return *this; }
    ~LiveInstances()
    {
        // The last object takes the leaver's place.
        std::vector<LiveInstances*>& objects = list();
        LiveInstances* last = objects.back();
        objects[m_index] = last;
        last->m_index = m_index;
        objects.pop_back();
    }

private:
    static std::vector<LiveInstances*>& list()
    {
        static std::vector<LiveInstances*> objects;
        return objects;
    }
    void enter()
    {
        m_index = list().size();
        list().push_back(this);
    }

    size_t m_index = 0;
};

} // namespace Tovan2
