/*
 * Decodes a JPEG 2000 image held in memory into packed 32-bit pixels. The leading bytes choose the
 * codec, the plan read from the header is held against the limits, and only then does OpenJPEG
 * run, pulling its input through three callbacks that share one MemoryStream. The decoded
 * components are checked again before their samples are scaled to 8 bits and packed. The error
 * text is set on entry and cleared only on success, so every early return leaves a reason.
 */
#include "platform/particles/Jpeg2000Decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <openjpeg.h>

#include "platform/particles/CodestreamPlan.h"

namespace platform::particles
{

namespace
{

// A read position over bytes owned elsewhere. Each callback keeps position at or below size, so
// size - position cannot wrap.
struct MemoryStream
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

OPJ_SIZE_T readBytes(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* stream = static_cast<MemoryStream*>(user);
    const size_t left = stream->size - stream->position;
    // OpenJPEG takes this value, not 0, as the end of the stream.
    if (left == 0)
        return OPJ_SIZE_T(-1);
    const size_t taken = count < left ? count : left;
    std::memcpy(buffer, stream->data + stream->position, taken);
    stream->position += taken;
    return taken;
}

OPJ_OFF_T skipBytes(OPJ_OFF_T count, void* user)
{
    auto* stream = static_cast<MemoryStream*>(user);
    if (count < 0)
    {
        // INT64_MIN has no positive counterpart, so it is ruled out before the negation. A skip of
        // -8 from position 5 returns -1 and moves nothing.
        if (count == INT64_MIN || uint64_t(-count) > stream->position)
            return -1;
        stream->position -= size_t(-count);
        return count;
    }
    const size_t left = stream->size - stream->position;
    // A skip past the end stops there and reports the shorter distance: 20 asked with 10 left
    // moves 10.
    const size_t taken = uint64_t(count) < left ? size_t(count) : left;
    stream->position += taken;
    return OPJ_OFF_T(taken);
}

OPJ_BOOL seekTo(OPJ_OFF_T position, void* user)
{
    auto* stream = static_cast<MemoryStream*>(user);
    // A position equal to size is allowed; the next read then reports the end.
    if (position < 0 || uint64_t(position) > stream->size)
        return OPJ_FALSE;
    stream->position = size_t(position);
    return OPJ_TRUE;
}

// OpenJPEG reports through callbacks; a texture that fails is reported once by the caller.
void quiet(const char*, void*) {}

// Owns the decoder's three objects.
struct Decoder
{
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;
    // Runs on every way out of decodeJpeg2000 and skips what was never created. A copy of this
    // struct would destroy the same objects twice.
    ~Decoder()
    {
        if (image)
            opj_image_destroy(image);
        if (codec)
            opj_destroy_codec(codec);
        if (stream)
            opj_stream_destroy(stream);
    }
};

bool isJp2(const std::vector<uint8_t>& bytes)
{
    static const uint8_t signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    return bytes.size() >= sizeof signature && std::memcmp(bytes.data(), signature, sizeof signature) == 0;
}

bool isCodestream(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0x4F && bytes[2] == 0xFF && bytes[3] == 0x51;
}

// A component's sample as 8 bits.
uint32_t sample(const opj_image_comp_t& component, size_t index)
{
    // prec must be from 1 to 16, which the caller checks first: at 0 the signed shift would be
    // negative and top, the divisor below, would be zero.
    int64_t value = component.data[index];
    if (component.sgnd)
        value += int64_t(1) << (component.prec - 1);
    const int64_t top = (int64_t(1) << component.prec) - 1;
    // Without these limits a stray value would spill into the neighbouring channels when the pixel
    // is packed.
    if (value < 0)
        value = 0;
    if (value > top)
        value = top;
    // Adding top / 2 rounds to nearest: the 4-bit sample 8 gives (2040 + 7) / 15 = 136.
    return uint32_t((value * 255 + top / 2) / top);
}

} // namespace

bool decodeJpeg2000(const std::vector<uint8_t>& bytes, DecodedTexture& out, std::string& error)
{
    error = "Bad JPEG 2000 texture.";
    const bool jp2 = isJp2(bytes);
    if (!jp2 && !isCodestream(bytes))
        return false;
    // The decoder sets up what the header describes before it reads a byte of data: what that
    // costs must be bounded by the size of the picture and by the bytes given.
    CodestreamPlan plan;
    if (!readCodestreamPlan(bytes.data(), bytes.size(), plan) || plan.components > 4 || plan.subsampled)
        return false;
    if (plan.width > uint32_t(MAX_TEXTURE_SIDE) || plan.height > uint32_t(MAX_TEXTURE_SIDE))
    {
        error = "Texture too large.";
        return false;
    }
    // The limit on tiles comes first, so the product stays small and cannot overflow. At 14 bytes
    // each, 1000 tiles need at least 14000 bytes.
    if (plan.tiles > MAX_TILES || plan.tiles * MIN_BYTES_PER_TILE > bytes.size())
    {
        error = "JPEG 2000 texture with more tiles than its bytes can hold.";
        return false;
    }
    // The floor decides below 256 bytes, where 64 for each byte falls short of 16384; a file of
    // 1000 bytes may have 64000.
    if (plan.codeBlocks > std::max<uint64_t>(CODE_BLOCK_FLOOR, bytes.size() * MAX_CODE_BLOCKS_PER_BYTE))
    {
        error = "JPEG 2000 texture with more code-blocks than its bytes justify.";
        return false;
    }

    // Declared before the decoder, so it is destroyed after it and the stream's pointer to it
    // stays valid throughout.
    MemoryStream memory{bytes.data(), bytes.size(), 0};
    Decoder d;
    d.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    d.codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!d.stream || !d.codec)
        return false;
    opj_stream_set_user_data(d.stream, &memory, nullptr);
    // The callbacks cannot tell OpenJPEG how long the input is, and it needs the length to work
    // out the bytes left.
    opj_stream_set_user_data_length(d.stream, bytes.size());
    opj_stream_set_read_function(d.stream, readBytes);
    opj_stream_set_skip_function(d.stream, skipBytes);
    opj_stream_set_seek_function(d.stream, seekTo);
    opj_set_error_handler(d.codec, quiet, nullptr);
    opj_set_warning_handler(d.codec, quiet, nullptr);
    opj_set_info_handler(d.codec, quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(d.codec, &parameters) || !opj_read_header(d.stream, d.codec, &d.image) || !d.image)
        return false;

    const opj_image_t& header = *d.image;
    // The edges are unsigned, so reversed ones must be refused before the subtraction below can
    // wrap.
    if (header.x1 <= header.x0 || header.y1 <= header.y0 || header.numcomps < 1 || header.numcomps > 4)
        return false;
    const uint32_t width = header.x1 - header.x0, height = header.y1 - header.y0;
    if (width > uint32_t(MAX_TEXTURE_SIDE) || height > uint32_t(MAX_TEXTURE_SIDE))
    {
        error = "Texture too large.";
        return false;
    }
    if (!opj_decode(d.codec, d.stream, d.image) || !opj_end_decompress(d.codec, d.stream))
        return false;

    const opj_image_t& image = *d.image;
    const uint32_t count = image.numcomps;
    for (uint32_t c = 0; c < count; ++c)
    {
        const opj_image_comp_t& component = image.comps[c];
        // One index serves all components in the packing loop, so each must have data and exactly
        // the picture's size.
        if (!component.data || component.w != width || component.h != height || component.dx != 1 ||
            component.dy != 1 || component.prec < 1 || component.prec > 16)
            return false;
    }
    const size_t pixels = size_t(width) * height;
    // The first change to out: a decode refused by any check above leaves it as it was.
    out.pixels.resize(pixels);
    for (size_t i = 0; i < pixels; ++i)
    {
        const uint32_t first = sample(image.comps[0], i);
        // One or two components are grey, so the first sample fills all three colours unless
        // replaced below.
        uint32_t r = first, g = first, b = first, a = 255;
        if (count >= 3)
        {
            g = sample(image.comps[1], i);
            b = sample(image.comps[2], i);
        }
        // With an even count the last component is alpha; otherwise the pixel stays opaque.
        if (count == 2 || count == 4)
            a = sample(image.comps[count - 1], i);
        // Red goes in the lowest byte, so opaque red is 0xFF0000FF.
        out.pixels[i] = a << 24 | b << 16 | g << 8 | r;
    }
    out.width = int(width);
    out.height = int(height);
    error.clear();
    return true;
}

} // namespace platform::particles
