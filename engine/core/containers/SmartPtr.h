#pragma once
// The engine's intrusive strong pointer over iRefCountImpl. Each non-null pointer holds one count.
#include "engine/core/containers/RefCount.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Tovan2
{

template <typename T> class SmartPtr
{
public:
    SmartPtr() = default;
    SmartPtr(std::nullptr_t) {}
    SmartPtr(T* object) : m_ptr(object) { addRef(m_ptr); }
    SmartPtr(const SmartPtr& other) : m_ptr(other.m_ptr) { addRef(m_ptr); }
    SmartPtr(SmartPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}

    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SmartPtr(const SmartPtr<U>& other) : m_ptr(other.get())
    {
        addRef(m_ptr);
    }

    ~SmartPtr() { reset(); }

    SmartPtr& operator=(const SmartPtr& other) { return assign(other.m_ptr); }
    SmartPtr& operator=(T* object) { return assign(object); }
    SmartPtr& operator=(SmartPtr&& other) noexcept
    {
        if (this != &other)
        {
            T* old = std::exchange(m_ptr, std::exchange(other.m_ptr, nullptr));
            release(old);
        }
        return *this;
    }

    // The pointer is empty before the old object is released, so its destruction already sees it empty.
    void reset()
    {
        if (m_ptr)
            release(std::exchange(m_ptr, nullptr));
    }

    // A pointer of the derived type holding its own count, or null when the object is not a U.
    template <typename U> SmartPtr<U> dynamicCast() const { return SmartPtr<U>(dynamic_cast<U*>(m_ptr)); }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    // Counts go through the iRefCountImpl base, whichever other bases T has.
    static void addRef(T* object)
    {
        if (object)
            static_cast<iRefCountImpl*>(object)->addRef();
    }
    static void release(T* object)
    {
        if (object)
            static_cast<iRefCountImpl*>(object)->release();
    }

    // The new object gains its count before the old one loses its, so an old object holding the only
    // count of the new one cannot take it down.
    SmartPtr& assign(T* object)
    {
        if (object != m_ptr)
        {
            addRef(object);
            release(std::exchange(m_ptr, object));
        }
        return *this;
    }

    T* m_ptr = nullptr;
};

template <typename T, typename U> bool operator==(const SmartPtr<T>& a, const SmartPtr<U>& b)
{
    return a.get() == b.get();
}
template <typename T, typename U> bool operator!=(const SmartPtr<T>& a, const SmartPtr<U>& b)
{
    return a.get() != b.get();
}
template <typename T> bool operator==(const SmartPtr<T>& a, std::nullptr_t)
{
    return !a;
}
template <typename T> bool operator!=(const SmartPtr<T>& a, std::nullptr_t)
{
    return static_cast<bool>(a);
}

} // namespace Tovan2
