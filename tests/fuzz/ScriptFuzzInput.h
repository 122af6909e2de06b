#pragma once
// The fuzz input read as a stream of choices: each read takes bytes from the front, and an input
// that has run out reads as zeros, so every input is a whole program.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace scriptfuzz
{

class InputReader
{
public:
    InputReader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}

    bool empty() const { return m_left == 0; }

    uint8_t byte()
    {
        if (m_left == 0)
            return 0;
        --m_left;
        return *m_data++;
    }

    uint16_t u16() { return static_cast<uint16_t>(byte() | (byte() << 8)); }

    uint32_t u32() { return static_cast<uint32_t>(u16()) | (static_cast<uint32_t>(u16()) << 16); }

    // A choice among count things (count > 0).
    size_t pick(size_t count) { return count <= 256 ? byte() % count : u16() % count; }

    double f64()
    {
        uint64_t bits = static_cast<uint64_t>(u32()) | (static_cast<uint64_t>(u32()) << 32);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Up to max bytes, the length read first.
    std::string text(size_t max)
    {
        size_t length = byte() % (max + 1);
        if (length > m_left)
            length = m_left;
        std::string result(reinterpret_cast<const char*>(m_data), length);
        m_data += length;
        m_left -= length;
        return result;
    }

private:
    const uint8_t* m_data;
    size_t m_left;
};

} // namespace scriptfuzz
