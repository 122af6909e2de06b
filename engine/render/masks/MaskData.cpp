/*
 * Stores a mask's values in one zeroed byte block and packs 8-bit values down to one bit a pixel.
 * The packing is one-way: afterwards getBit can answer, but the original values are gone, so
 * another threshold needs fresh data.
 */
#include "engine/render/masks/MaskData.h"

#include <algorithm>
#include <cmath>

namespace Tovan2
{

MaskData::MaskData(int bitsPerValue, int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_bitsPerValue(bitsPerValue)
{
    const size_t bytesPerValue = bitsPerValue == 32 ? 4 : 1;
    m_values.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * bytesPerValue, 0);
}

int MaskData::cutOff(float threshold)
{
    // A threshold of 0.5 gives 128. The limits are applied before the cast, since converting a
    // double beyond int's range is undefined.
    const double value = std::floor(static_cast<double>(threshold) * 255.0 + 0.5);
    if (value <= 0.0)
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<int>(value);
}

void MaskData::toBits(float threshold)
{
    if (m_bitsPerValue != 8)
        return;
    // A limit of 0 sets every pixel's bit.
    const int limit = cutOff(threshold);
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    // Ten pixels round up to 2 bytes; pixel 10 becomes 0x20 in byte 1.
    std::vector<uint8_t> bits((count + 7) / 8, 0);
    for (size_t i = 0; i < count; ++i)
        if (m_values[i] >= limit)
            bits[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
    m_values.swap(bits);
    m_bitsPerValue = 1;
}

bool MaskData::getBit(int x, int y) const
{
    if (m_bitsPerValue != 1 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    return (m_values[i / 8] & (0x80u >> (i % 8))) != 0;
}

} // namespace Tovan2
