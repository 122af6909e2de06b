#pragma once
// The sound kit's fixed values: the mixing rate and channel count the engine asks for, the
// frequency limits of a channel, and the loop and stream mode flags the engine passes.
#include <cstdint>

namespace platform::sound
{

constexpr int MIX_RATE = 44100;
constexpr int MAX_CHANNELS = 32;
constexpr int MIN_FREQUENCY = 100;
constexpr int MAX_FREQUENCY = 705600;

// The free-channel selector and the failed-start value.
constexpr int FREE_CHANNEL = -1;
constexpr int NO_CHANNEL = -1;

// Mode flags, with the values the engine's callers pass.
constexpr uint32_t MODE_LOOP_OFF = 1;
constexpr uint32_t MODE_LOOP_NORMAL = 2;
constexpr uint32_t MODE_8BITS = 8;
constexpr uint32_t MODE_16BITS = 16;
constexpr uint32_t MODE_MONO = 32;
constexpr uint32_t MODE_STEREO = 64;
constexpr uint32_t MODE_SIGNED = 256;
constexpr uint32_t MODE_LOAD_MEMORY = 32768;
constexpr uint32_t MODE_RAW = 65536;

// Largest sound file the kit decodes (compressed or not) and largest decoded sample.
constexpr uint64_t MAX_FILE_BYTES = 64ull << 20;
constexpr uint64_t MAX_DECODED_FRAMES = 44100ull * 60 * 10;

} // namespace platform::sound
