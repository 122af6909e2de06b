/*
 * Turns a payload into its archive bytes with liblzma's raw LZMA1 coder, and archive bytes back
 * into a payload. Unpacking reads the trailer first, since a raw stream carries neither its size
 * nor its properties; those values set up the decoder, and the result is accepted only when output
 * size and input both come out even. Packing runs the encoder and appends the same trailer. Both
 * directions clear their output and run a checked worker that hands the result over as its last
 * step, so a failure leaves the output empty.
 */
#include "patcher/PatchPayload.h"

#include <lzma.h>

#include <algorithm>
#include <string>

namespace patcher
{

namespace
{

// The bytes are combined by value, whatever the machine's byte order: 00 01 00 00 reads as 256.
std::uint32_t readLittle32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void appendLittle32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// lc/lp/pb packed as (pb * 5 + lp) * 9 + lc; liblzma keeps lc + lp within 4.
bool decodePropertiesByte(std::uint8_t byte, lzma_options_lzma& options)
{
    // The largest packed value is (4 * 5 + 4) * 9 + 8 = 224, so 225 and up name no triple.
    if (byte >= 9 * 5 * 5)
        return false;
    // Undoes the packing: 93 gives lc = 93 % 9 = 3, lp = 10 % 5 = 0 and pb = 93 / 45 = 2.
    options.lc = byte % 9;
    options.lp = (byte / 9) % 5;
    options.pb = byte / 45;
    return options.lc + options.lp <= LZMA_LCLP_MAX;
}

struct StreamGuard
{
    // The initialiser makes lzma_end valid even when no coder was set up on the stream.
    lzma_stream stream = LZMA_STREAM_INIT;
    ~StreamGuard() { lzma_end(&stream); }
};

PatchStatus corrupt(const std::string& why)
{
    return PatchStatus::fail(PatchFailure::PayloadCorrupt, why);
}

} // namespace

bool PatchPayload::readTrailer(ByteView payload, PayloadTrailer& trailer)
{
    if (payload.size < kTrailerSize)
        return false;
    // In a payload of 109 bytes the trailer starts at offset 100: size at 100, properties byte at
    // 104, dictionary size at 105.
    const unsigned char* end = payload.data + payload.size - kTrailerSize;
    trailer.unpackedSize = readLittle32(end);
    trailer.propertiesByte = end[4];
    trailer.dictionarySize = readLittle32(end + 5);
    return true;
}

PatchStatus PatchPayload::unpack(ByteView payload, std::vector<unsigned char>& archive,
                                 std::uint32_t sizeLimit)
{
    archive.clear();
    return withoutExceptions([&] { return unpackChecked(payload, archive, sizeLimit); });
}

// May throw std::bad_alloc; unpack turns that into a status, so it is called only through there.
PatchStatus PatchPayload::unpackChecked(ByteView payload, std::vector<unsigned char>& archive,
                                        std::uint32_t sizeLimit)
{
    PayloadTrailer trailer;
    if (!readTrailer(payload, trailer))
        return corrupt("the payload is shorter than its 9-byte trailer");
    if (trailer.unpackedSize == 0 || trailer.unpackedSize > sizeLimit)
        return corrupt("the payload declares an unpacked size of " + std::to_string(trailer.unpackedSize) +
                       " bytes");

    lzma_options_lzma options{};
    if (!decodePropertiesByte(trailer.propertiesByte, options))
        return corrupt("the payload's LZMA properties are invalid");
    // A dictionary larger than the whole output is never used; a forged one must not cost memory.
    options.dict_size = std::max(LZMA_DICT_SIZE_MIN, std::min(trailer.dictionarySize, trailer.unpackedSize));
    // Knowing the size, the decoder accepts a stream with or without the end marker but no marker elsewhere.
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(options, trailer.unpackedSize);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    StreamGuard guard;
    if (lzma_raw_decoder(&guard.stream, filters) != LZMA_OK)
        return corrupt("the payload's LZMA properties are refused by the decoder");

    guard.stream.next_in = payload.data;
    // The trailer is kept from the decoder, so input left over at the end can only be bytes in
    // front of it.
    guard.stream.avail_in = payload.size - kTrailerSize;
    // One byte of room beyond the declared size, so a stream that runs longer is noticed.
    const std::size_t room = std::size_t(trailer.unpackedSize) + 1;
    std::vector<unsigned char> out;
    std::size_t produced = 0;
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK)
    {
        // The buffer doubles from 64 KiB up to room: for a declared 100000 bytes it is 65536, then
        // 100001.
        if (produced == out.size())
        {
            // Full to the extra byte. Leaving with LZMA_OK is what marks an overlong stream below.
            if (out.size() == room)
                break;
            out.resize(std::min(room, std::max<std::size_t>(64 * 1024, out.size() * 2)));
        }
        // Set afresh on each pass, since resize may have moved the buffer.
        guard.stream.next_out = out.data() + produced;
        guard.stream.avail_out = out.size() - produced;
        result = lzma_code(&guard.stream, LZMA_FINISH);
        produced = out.size() - guard.stream.avail_out;
    }
    if (result != LZMA_STREAM_END)
    {
        if (result == LZMA_OK || result == LZMA_BUF_ERROR)
            return corrupt(produced == room ? "the payload's LZMA stream runs past its declared size"
                                            : "the payload's LZMA stream is truncated");
        return corrupt("the payload's LZMA stream is corrupt");
    }
    if (produced != trailer.unpackedSize)
        return corrupt("the payload unpacks to " + std::to_string(produced) + " bytes instead of " +
                       std::to_string(trailer.unpackedSize));
    if (guard.stream.avail_in != 0)
        return corrupt("the payload's LZMA stream ends before its last " +
                       std::to_string(guard.stream.avail_in) + " bytes");
    out.resize(produced);
    archive = std::move(out);
    return PatchStatus::success();
}

PatchStatus PatchPayload::pack(ByteView archive, bool endMarker, std::vector<unsigned char>& payload)
{
    payload.clear();
    return withoutExceptions([&] { return packChecked(archive, endMarker, payload); });
}

PatchStatus PatchPayload::packChecked(ByteView archive, bool endMarker, std::vector<unsigned char>& payload)
{
    // The bounds unpack applies by default, so a payload made here is not turned down for its
    // size. They also make the 32-bit casts below lossless.
    if (archive.size == 0 || archive.size > kMaxUnpackedSize)
        return corrupt("cannot pack " + std::to_string(archive.size) + " bytes");
    lzma_options_lzma options{};
    // lzma_lzma_preset returns true on failure.
    if (lzma_lzma_preset(&options, 9))
        return corrupt("the LZMA preset is unavailable");
    // The decoder needs no more dictionary than the data is long.
    options.dict_size =
        std::max(LZMA_DICT_SIZE_MIN, std::min<std::uint32_t>(options.dict_size, std::uint32_t(archive.size)));
    options.ext_flags = endMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    StreamGuard guard;
    if (lzma_raw_encoder(&guard.stream, filters) != LZMA_OK)
        return corrupt("the LZMA encoder cannot start");
    // The encoder gets one call and one buffer: 1000 bytes of input get 1000 + 500 + 4096 = 5596.
    // A result that did not fit would not end in LZMA_STREAM_END, and packing would fail.
    std::vector<unsigned char> out(archive.size + archive.size / 2 + 4096);
    guard.stream.next_in = archive.data;
    guard.stream.avail_in = archive.size;
    guard.stream.next_out = out.data();
    guard.stream.avail_out = out.size();
    if (lzma_code(&guard.stream, LZMA_FINISH) != LZMA_STREAM_END)
        return corrupt("the LZMA encoder failed");
    out.resize(out.size() - guard.stream.avail_out);

    // Order and widths must match readTrailer.
    appendLittle32(out, static_cast<std::uint32_t>(archive.size));
    out.push_back(static_cast<unsigned char>((options.pb * 5 + options.lp) * 9 + options.lc));
    appendLittle32(out, options.dict_size);
    payload = std::move(out);
    return PatchStatus::success();
}

} // namespace patcher
