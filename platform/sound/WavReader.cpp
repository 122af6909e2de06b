/*
 * Walks the chunks of a WAVE file in memory, takes the sample layout from the format chunk and
 * turns the first data chunk into 16-bit samples. readWav drives it all: readFormat validates the
 * layout, and convert then handles one sample at a time, trusting that check. The format has to
 * come before the data. Chunks of other kinds are stepped over.
 */
#include "platform/sound/WavReader.h"

#include "platform/sound/SoundConstants.h"

#include <cstring>

namespace platform::sound
{

namespace
{

// Puts the little-endian value together byte by byte, so neither the alignment of p nor the byte
// order of the machine matters. The casts keep a top byte of 128 or more from being shifted into
// the sign of an int.
uint32_t read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
// With this tag the real one stands further on in the chunk; readFormat replaces it, so convert
// sees only the other two.
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

struct Format
{
    uint16_t tag = 0;
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
};

// Reduces one sample to 16 bits. p must have bits / 8 readable bytes, and format must have passed
// readFormat, since the default case takes whatever is left to be 32-bit integer.
int16_t convert(const uint8_t* p, const Format& format)
{
    if (format.tag == FORMAT_FLOAT)
    {
        // Clamping comes before the cast because converting an out-of-range float to an integer is
        // undefined. 0.5 becomes 16383, and 1.0 and -1.0 become 32767 and -32767.
        float value;
        uint32_t raw = read32(p);
        std::memcpy(&value, &raw, sizeof value);
        if (!(value > -1.0f)) // also NaN
            value = value != value ? 0.0f : -1.0f;
        if (value > 1.0f)
            value = 1.0f;
        return static_cast<int16_t>(value * 32767.0f);
    }
    switch (format.bits)
    {
    case 8:
        // 8-bit samples are unsigned with silence at 128: 0 gives -32768, 128 gives 0 and 255
        // gives 32512.
        return static_cast<int16_t>((p[0] - 128) * 256);
    case 16:
        return static_cast<int16_t>(read16(p));
    case 24:
        // Keeps the two high bytes and drops the lowest: 56 34 12 in hex is read as 0x1234. The
        // 32-bit case drops two in the same way.
        return static_cast<int16_t>(read16(p + 1));
    default:
        return static_cast<int16_t>(read16(p + 2));
    }
}

// The caller must have checked that size bytes are there. The minimum sizes match the last field
// read: bits ends at byte 16, the extensible tag at byte 26.
bool readFormat(const uint8_t* chunk, uint32_t size, Format& format, std::string& error)
{
    if (size < 16)
    {
        error = "Format chunk too short.";
        return false;
    }
    format.tag = read16(chunk);
    format.channels = read16(chunk + 2);
    format.rate = read32(chunk + 4);
    format.bits = read16(chunk + 14);
    if (format.tag == FORMAT_EXTENSIBLE)
    {
        if (size < 26)
        {
            error = "Extensible format chunk too short.";
            return false;
        }
        format.tag = read16(chunk + 24); // first two bytes of the sub-format GUID
    }
    if (format.tag != FORMAT_PCM && format.tag != FORMAT_FLOAT)
    {
        error = "Not PCM or float sound.";
        return false;
    }
    if (format.channels != 1 && format.channels != 2)
    {
        error = "Only mono and stereo sound is supported.";
        return false;
    }
    if (format.rate < static_cast<uint32_t>(MIN_FREQUENCY) ||
        format.rate > static_cast<uint32_t>(MAX_FREQUENCY))
    {
        error = "Sample rate out of range.";
        return false;
    }
    // Only whole bytes pass, so bits / 8 is 1 to 4 and the frame size readWav divides by is never
    // zero.
    const bool intBits = format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32;
    if ((format.tag == FORMAT_PCM && !intBits) || (format.tag == FORMAT_FLOAT && format.bits != 32))
    {
        error = "Unsupported sample size.";
        return false;
    }
    return true;
}

} // namespace

// The size is tested first, so short input is not read. A null pointer is not tested for here;
// readWav does that before calling.
bool looksLikeWav(const uint8_t* data, size_t size)
{
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

bool readWav(const uint8_t* data, size_t size, PcmBuffer& out, std::string& error)
{
    if (!data || !looksLikeWav(data, size))
    {
        error = "Not a WAVE file.";
        return false;
    }
    if (size > MAX_FILE_BYTES)
    {
        error = "File too large.";
        return false;
    }
    Format format;
    bool haveFormat = false;
    size_t offset = 12;
    // offset never exceeds size: it starts at 12, which looksLikeWav has assured, and skip is
    // checked before it is added. The subtraction therefore cannot wrap.
    while (size - offset >= 8)
    {
        const uint8_t* header = data + offset;
        const uint32_t chunkSize = read32(header + 4);
        const size_t available = size - offset - 8;
        const uint8_t* body = header + 8;
        if (std::memcmp(header, "fmt ", 4) == 0)
        {
            // The length test has to stay on the left, as it keeps readFormat from reading past
            // the end.
            if (chunkSize > available || !readFormat(body, chunkSize, format, error))
            {
                if (error.empty())
                    error = "Format chunk runs past the end of the file.";
                return false;
            }
            haveFormat = true;
        }
        else if (std::memcmp(header, "data", 4) == 0)
        {
            if (!haveFormat)
            {
                error = "Sound data before its format.";
                return false;
            }
            // A data chunk that claims more than the file holds is read as far as it goes.
            const size_t bytes = chunkSize < available ? chunkSize : available;
            // A trailing partial frame is dropped: 24-bit stereo takes 2 * 3 = 6 bytes a frame, so
            // 100 bytes give 16 frames and 4 bytes are ignored.
            const size_t frameBytes = static_cast<size_t>(format.channels) * (format.bits / 8);
            const size_t frames = bytes / frameBytes;
            if (frames > MAX_DECODED_FRAMES)
            {
                error = "Sound too long.";
                return false;
            }
            out.channels = format.channels;
            out.rate = static_cast<int>(format.rate);
            out.samples.resize(frames * format.channels);
            const size_t sampleBytes = format.bits / 8;
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = convert(body + i * sampleBytes, format);
            return true;
        }
        // Chunks are padded to an even size.
        const uint64_t skip = 8ull + chunkSize + (chunkSize & 1u);
        if (skip > size - offset)
            break;
        offset += static_cast<size_t>(skip);
    }
    error = haveFormat ? "No sound data." : "No format chunk.";
    return false;
}

} // namespace platform::sound
