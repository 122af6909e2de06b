#pragma once
// A weak pointer over the weak-flag block of an iRefCountImpl: it never keeps its object alive and
// knows when the object is gone.
#include "engine/core/containers/RefCount.h"
#include "engine/core/containers/SmartPtr.h"

#include <utility>

namespace Tovan2
{

template <typename T> class WeakRef
{
public:
    WeakRef() = default;
    WeakRef(T* object) { *this = object; }
    WeakRef(const SmartPtr<T>& object) { *this = object.get(); }
    WeakRef(const WeakRef& other) : m_object(other.m_object), m_flag(other.m_flag)
    {
        if (m_flag)
            ++m_flag->refs;
    }
    WeakRef(WeakRef&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_flag(std::exchange(other.m_flag, nullptr))
    {
    }
    ~WeakRef() { releaseWeakFlag(m_flag); }

    WeakRef& operator=(T* object)
    {
        if (!object)
        {
            releaseWeakFlag(std::exchange(m_flag, nullptr));
            m_object = nullptr;
            return *this;
        }
        WeakFlag* flag = static_cast<iRefCountImpl*>(object)->getWeakFlag();
        if (flag != m_flag)
        {
            ++flag->refs;
            releaseWeakFlag(std::exchange(m_flag, flag));
        }
        m_object = object;
        return *this;
    }
    WeakRef& operator=(const SmartPtr<T>& object) { return *this = object.get(); }
    WeakRef& operator=(const WeakRef& other)
    {
        if (other.m_flag != m_flag)
        {
            if (other.m_flag)
                ++other.m_flag->refs;
            releaseWeakFlag(std::exchange(m_flag, other.m_flag));
        }
        m_object = other.m_object;
        return *this;
    }
    WeakRef& operator=(WeakRef&& other) noexcept
    {
        if (this != &other)
        {
            releaseWeakFlag(std::exchange(m_flag, std::exchange(other.m_flag, nullptr)));
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }

    // A strong pointer to the object, or null when it is gone or nothing holds it yet.
    SmartPtr<T> lock() const
    {
        if (!m_object || !m_flag || m_flag->dead || static_cast<iRefCountImpl*>(m_object)->isUnreferenced())
            return SmartPtr<T>();
        return SmartPtr<T>(m_object);
    }
    // The object while it lives, also before anything holds it (an object still being made),
    // without taking a reference; null once it is gone.
    T* peek() const { return (m_object && m_flag && !m_flag->dead) ? m_object : nullptr; }

private:
    T* m_object = nullptr;
    WeakFlag* m_flag = nullptr;
};

} // namespace Tovan2
