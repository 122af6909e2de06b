#pragma once
// Reads a RIFF WAVE file held in memory: integer PCM of 8, 16, 24 or 32 bits and 32-bit float,
// one or two channels, any rate the mixer can play. Untrusted input: every chunk is bounds
// checked, sizes are capped, and a refusal says why.
#include "platform/sound/PcmBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::sound
{

// True when the bytes start like a WAVE file (so callers can pick the decoder).
bool looksLikeWav(const uint8_t* data, size_t size);

// Decodes the whole file into out. False with a reason in error when the file is refused.
bool readWav(const uint8_t* data, size_t size, PcmBuffer& out, std::string& error);

} // namespace platform::sound
