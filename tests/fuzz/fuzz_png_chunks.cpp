// fuzz-links: engine_render
// Builds a PNG from chunk records whose stated lengths need not match their data, each with a
// correct checksum, so that the fuzzer reaches libpng's chunk handlers with lying lengths instead of
// stopping at checksum errors; then decodes it as a picture and as a mask. A record is a 4-byte
// type, a 4-byte big-endian stated length, a 1-byte data length and that much data (up to what is
// left). Nothing may crash, leak, or allocate what a length claims.
#include "engine/render/images/ImageLoader.h"
#include "engine/render/masks/MaskData.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

void putBigEndian32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(value >> shift));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    size_t at = 0;
    while (size - at >= 9)
    {
        const uint8_t* type = data + at;
        const uint32_t stated = uint32_t(data[at + 4]) << 24 | uint32_t(data[at + 5]) << 16 |
                                uint32_t(data[at + 6]) << 8 | data[at + 7];
        const size_t length = std::min<size_t>(data[at + 8], size - at - 9);
        const uint8_t* body = data + at + 9;
        at += 9 + length;
        putBigEndian32(png, stated);
        const size_t typeAt = png.size();
        png.append(reinterpret_cast<const char*>(type), 4);
        png.append(reinterpret_cast<const char*>(body), length);
        putBigEndian32(
            png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + typeAt), uInt(4 + length))));
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    Tovan2::ImageLoader loader("fuzz", bytes, png.size());
    if (loader.decode())
        for (int kind = 0; kind < 3; ++kind)
            if (auto mask = loader.createMaskData(kind))
                mask->toBits(0.5f);
    return 0;
}
