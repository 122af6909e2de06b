#pragma once
// A payload as the program carries it: a raw LZMA1 stream (no header) followed by a 9-byte
// trailer: the unpacked size (u32 little-endian), then the coder's properties (one lc/lp/pb byte and
// the dictionary size, u32 little-endian). The unpacked bytes are a ZIP archive.
#include "patcher/ByteView.h"
#include "patcher/PatchStatus.h"

#include <cstdint>
#include <vector>

namespace patcher
{

struct PayloadTrailer
{
    std::uint32_t unpackedSize = 0;
    std::uint8_t propertiesByte = 0;
    std::uint32_t dictionarySize = 0;
};

class PatchPayload
{
public:
    static constexpr std::size_t kTrailerSize = 9;
    // Far above any patch we ship, far below what a forged size field could make us allocate.
    static constexpr std::uint32_t kMaxUnpackedSize = 256u * 1024u * 1024u;

    // Reads the trailer at the payload's end; false when the payload is shorter than the trailer.
    static bool readTrailer(ByteView payload, PayloadTrailer& trailer);

    // Unpacks the whole payload. Fails (PayloadCorrupt, with a reason) on a short payload, a declared
    // size of 0 or above the limit, properties the coder refuses, a decoder error, or an output of
    // any other length than declared. A stream may or may not end with an end marker. Memory grows
    // with what the stream really yields, not with what the trailer claims.
    static PatchStatus unpack(ByteView payload, std::vector<unsigned char>& archive,
                              std::uint32_t sizeLimit = kMaxUnpackedSize);

    // Packs bytes into a payload (for the build tool and tests), with or without the end marker.
    static PatchStatus pack(ByteView archive, bool endMarker, std::vector<unsigned char>& payload);

private:
    static PatchStatus unpackChecked(ByteView payload, std::vector<unsigned char>& archive,
                                     std::uint32_t sizeLimit);
    static PatchStatus packChecked(ByteView archive, bool endMarker, std::vector<unsigned char>& payload);
};

} // namespace patcher
