#pragma once
// An owned block in which file contents are handed to their parsers.
#include <cstdint>

namespace Tovan2
{

template <typename T> class MemoryBuffer_t
{
public:
    MemoryBuffer_t() = default;
    MemoryBuffer_t(const MemoryBuffer_t&) = delete;
    MemoryBuffer_t& operator=(const MemoryBuffer_t&) = delete;
    virtual ~MemoryBuffer_t() { delete[] m_data; }

    // Drops the old block and allocates n elements, contents undefined. n <= 0 leaves the buffer empty.
    void resize(int32_t n)
    {
        delete[] m_data;
        m_data = nullptr;
        m_size = 0;
        if (n > 0)
        {
            m_data = new T[static_cast<uint32_t>(n)];
            m_size = n;
        }
    }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    int32_t size() const { return m_size; }

private:
    T* m_data = nullptr;
    int32_t m_size = 0;
};

} // namespace Tovan2
