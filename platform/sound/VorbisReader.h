#pragma once
// Ogg Vorbis through libvorbisfile: whole files decoded from memory for samples, and files read
// from disk piece by piece for streams. Only mono and stereo files are accepted.
#include "platform/sound/PcmSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform::sound
{

bool looksLikeOgg(const uint8_t* data, size_t size);

// Decodes the whole file into out. False with a reason in error when it is refused.
bool readVorbis(const uint8_t* data, size_t size, PcmBuffer& out, std::string& error);

// A stream source over an Ogg Vorbis file open for reading, which it takes over (and closes, also on
// failure); null with a reason when it cannot be read.
std::unique_ptr<iPcmSource> openVorbisFile(std::FILE* file, std::string& error);
// The same over a whole file held in memory (music read from the data archive).
std::unique_ptr<iPcmSource> openVorbisMemory(std::vector<uint8_t> bytes, std::string& error);

} // namespace platform::sound
