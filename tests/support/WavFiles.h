#pragma once
// WAVE files made in memory for sound tests: 16-bit PCM by default, other layouts on request.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport
{

inline void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A WAVE file of the raw sample bytes as given (already in the file's layout).
inline std::vector<uint8_t> makeWavBytes(int channels, int rate, int bits, const std::vector<uint8_t>& data,
                                         int formatTag = 1)
{
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    putLe(out, static_cast<uint32_t>(36 + data.size()), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);
    putLe(out, static_cast<uint32_t>(formatTag), 2);
    putLe(out, static_cast<uint32_t>(channels), 2);
    putLe(out, static_cast<uint32_t>(rate), 4);
    putLe(out, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    putLe(out, static_cast<uint32_t>(channels * bits / 8), 2);
    putLe(out, static_cast<uint32_t>(bits), 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// 16-bit PCM of the interleaved values.
inline std::vector<uint8_t> makeWav16(int channels, int rate, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> data;
    for (int16_t sample : samples)
        putLe(data, static_cast<uint16_t>(sample), 2);
    return makeWavBytes(channels, rate, 16, data);
}

// frames values of one constant level (a square-free "DC" sound whose level is easy to check).
inline std::vector<int16_t> constantSamples(int frames, int16_t level, int channels = 1)
{
    return std::vector<int16_t>(static_cast<size_t>(frames) * channels, level);
}

inline std::vector<int16_t> sineSamples(int frames, double hz, int rate, int16_t amplitude, int channels = 1)
{
    std::vector<int16_t> out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    return out;
}

inline bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace testsupport
