#pragma once
// What a JPEG 2000 texture asks of the decoder, read from its main header before OpenJPEG sees it.
// OpenJPEG sets up every tile and code-block the header describes before it reads any of their
// data, so a few hundred bytes can claim thousands of tiles (hundreds of megabytes and seconds of
// work) or millions of code-blocks; the texture decoder refuses such a plan by the bytes it has.
#include <cstddef>
#include <cstdint>

namespace platform::particles
{

struct CodestreamPlan
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t components = 0;
    // One component is subsampled.
    bool subsampled = false;
    uint64_t tiles = 0;
    // The code-blocks of every component, resolution and sub-band, as the coding styles cut them.
    uint64_t codeBlocks = 0;
};

// Reads the plan of a bare codestream or of the codestream box of a JP2 file. False when the main
// header (its SIZ, COD and COC segments, up to the first tile-part) cannot be read.
bool readCodestreamPlan(const uint8_t* data, size_t size, CodestreamPlan& plan);

// Every tile of a codestream has at least one tile-part: an SOT segment and an SOD marker.
constexpr uint64_t MIN_BYTES_PER_TILE = 14;
// Far above any texture (a 1022 × 1022 texture in 32 × 32 tiles has 1024), far below what makes
// OpenJPEG's tile set-up costly.
constexpr uint64_t MAX_TILES = 1024;
// Empty code-blocks cost next to nothing in the data, so a flat texture has many for each byte;
// beyond this many for each byte, and this floor, the set-up is the work and the bytes are noise.
constexpr uint64_t MAX_CODE_BLOCKS_PER_BYTE = 64;
constexpr uint64_t CODE_BLOCK_FLOOR = 16384;

} // namespace platform::particles
