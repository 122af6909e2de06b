#pragma once
// Decoded sound: signed 16-bit frames, one or two channels interleaved, at the file's rate.
#include <cstdint>
#include <vector>

namespace platform::sound
{

struct PcmBuffer
{
    int channels = 1;
    int rate = 44100;
    std::vector<int16_t> samples; // channels values per frame

    int64_t frameCount() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

} // namespace platform::sound
