#pragma once
// The engine's growable array. Storage grows from 16 slots by doubling; an explicit reserve is exact.
// Elements are relocated with their move constructors, so any movable type may be stored.
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace Tovan2
{

template <typename T> class ROVodiru
{
public:
    ROVodiru() = default;
    ROVodiru(const ROVodiru&) = delete;
    ROVodiru& operator=(const ROVodiru&) = delete;

    ROVodiru(ROVodiru&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }

    ROVodiru& operator=(ROVodiru&& other) noexcept
    {
        if (this != &other)
        {
            destroyAll();
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }

    ~ROVodiru() { destroyAll(); }

    // Appends a copy of the element and returns the stored one. The element may live in this vector.
    T* pushBack(const T& element)
    {
        if (m_capacity < m_size + 1)
        {
            // Build the new element before the old storage goes, in case it aliases an element.
            int32_t grown = grownCapacity(m_size + 1);
            T* fresh = allocate(grown);
            new (fresh + m_size) T(element);
            relocate(m_data, m_size, fresh);
            std::free(m_data);
            m_data = fresh;
            m_capacity = grown;
        }
        else
        {
            new (m_data + m_size) T(element);
        }
        return m_data + m_size++;
    }

    // Reallocates to exactly the given capacity, but never below the current size.
    void reserve(int32_t capacity)
    {
        if (capacity < m_size)
            capacity = m_size;
        if (capacity == m_capacity)
            return;
        T* fresh = capacity > 0 ? allocate(capacity) : nullptr;
        relocate(m_data, m_size, fresh);
        std::free(m_data);
        m_data = fresh;
        m_capacity = capacity;
    }

    // Destroys [first, last) and closes the gap; returns the element now standing at first.
    // An empty or out-of-bounds range changes nothing and returns first.
    T* erase(T* first, T* last)
    {
        if (last - first < 1 || first < m_data || last > m_data + m_size)
            return first;
        const int32_t index = static_cast<int32_t>(first - m_data);
        const int32_t count = static_cast<int32_t>(last - first);
        const int32_t tail = m_size - index - count;
        for (T* p = first; p != last; ++p)
            p->~T();
        if (tail > 0 && index == 0 && count < tail)
        {
            // Erasing from the front moves the survivors into a fresh buffer instead of shifting.
            int32_t grown = grownCapacity(m_size - count);
            T* fresh = allocate(grown);
            relocate(last, tail, fresh);
            std::free(m_data);
            m_data = fresh;
            m_capacity = grown;
        }
        else
        {
            relocate(last, tail, first);
        }
        m_size -= count;
        return m_data + index;
    }

    // Erases the first element equal to the argument, if any.
    void remove(const T& element)
    {
        T* found = find(element);
        if (found != end())
            erase(found, found + 1);
    }

    // The first element equal to the argument, or end() when there is none.
    T* find(const T& element)
    {
        for (T* p = begin(); p != end(); ++p)
            if (*p == element)
                return p;
        return end();
    }

    int32_t size() const { return m_size; }
    int32_t capacity() const { return m_capacity; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    T& operator[](int32_t i)
    {
        assert(i >= 0 && i < m_size && "ROVodiru index out of range");
        return m_data[i];
    }
    const T& operator[](int32_t i) const
    {
        assert(i >= 0 && i < m_size && "ROVodiru index out of range");
        return m_data[i];
    }

private:
    // Start at the current capacity, at least 16, and double until n fits.
    int32_t grownCapacity(int32_t n) const
    {
        int64_t c = m_capacity < 16 ? 16 : m_capacity;
        while (c < n)
            c *= 2;
        if (c > INT32_MAX)
            throw std::bad_alloc();
        return static_cast<int32_t>(c);
    }

    static T* allocate(int32_t count)
    {
        void* block = std::malloc(sizeof(T) * static_cast<size_t>(count));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    // Moves count elements from src to dst (dst below src or disjoint), ending each source's life.
    static void relocate(T* src, int32_t count, T* dst)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            new (dst + i) T(std::move(src[i]));
            src[i].~T();
        }
    }

    void destroyAll()
    {
        for (int32_t i = 0; i < m_size; ++i)
            m_data[i].~T();
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    T* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_capacity = 0;
};

} // namespace Tovan2
