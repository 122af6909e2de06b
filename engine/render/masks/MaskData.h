#pragma once
// Per-pixel values of a hit mask, row after row from the top without gaps: 8 bits (one byte a
// pixel), 1 bit (pixel i = x + y · width in byte i / 8 at bit 7 − i mod 8) or 32 bits (colour
// lookup values).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovan2
{

class MaskData
{
public:
    // Values of 8 or 32 bits, zeroed; the 1-bit form is only made by toBits.
    MaskData(int bitsPerValue, int width, int height);
    virtual ~MaskData() = default;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getBitsPerValue() const { return m_bitsPerValue; }
    uint8_t* values() { return m_values.data(); }
    const uint8_t* values() const { return m_values.data(); }
    size_t byteCount() const { return m_values.size(); }

    // The cut-off of a threshold: threshold × 255 + 0.5, truncated and kept within 0 … 255.
    static int cutOff(float threshold);
    // 8-bit values become bits, set where the value is at least the cut-off. Other forms stay.
    void toBits(float threshold);
    // The bit at the pixel; false outside the mask or when the values are not bits.
    bool getBit(int x, int y) const;

private:
    std::vector<uint8_t> m_values;
    int m_width;
    int m_height;
    int m_bitsPerValue;
};

} // namespace Tovan2
