/*
 * Reads the main header of a JPEG 2000 codestream and works out its size, tiles and an estimate of
 * its code-blocks without decoding any image data. A JP2 wrapper is stripped first; then the SIZ
 * segment gives the geometry, and the segments up to the first tile-part give the coding styles.
 * Only after that loop are styles matched to components and the blocks counted. Each length is
 * checked against the bytes left before the code steps over it, and a header that breaks a check
 * makes the call return false.
 */
#include "platform/particles/CodestreamPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::particles
{

namespace
{

constexpr uint16_t SOC = 0xFF4F, SIZ = 0xFF51, COD = 0xFF52, COC = 0xFF53, SOT = 0xFF90;
constexpr int MAX_LEVELS = 32;
constexpr int DEFAULT_PRECINCT = 15;

uint16_t read16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t read32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Rounds up; by must not be zero, and value + by must fit in 64 bits, which holds for the 32-bit
// sizes used here.
uint64_t ceilDivide(uint64_t value, uint64_t by)
{
    return (value + by - 1) / by;
}

// A component's coding style: decomposition levels, code-block size exponents and the precinct
// size exponents of each resolution.
struct CodingStyle
{
    // Except for levels, sizes are exponents of two: 6 stands for 64 samples. The precinct vectors
    // hold levels + 1 entries, index 0 being the smallest resolution.
    int levels = 0;
    int blockWidth = 0;
    int blockHeight = 0;
    std::vector<uint8_t> precinctWidth;
    std::vector<uint8_t> precinctHeight;
};

// Reads SPcod or SPcoc at p (up to end); hasPrecincts is bit 0 of Scod or Scoc.
bool readStyle(const uint8_t* p, const uint8_t* end, bool hasPrecincts, CodingStyle& style)
{
    if (end - p < 5)
        return false;
    style.levels = p[0];
    // Code-block sides of 4 to 1024 whose area is at most 4096.
    style.blockWidth = p[1] + 2;
    style.blockHeight = p[2] + 2;
    // The sum of the exponents bounds the area: 6 + 6 = 12 is 64 × 64 = 4096 and passes, 7 + 6
    // does not.
    if (style.levels > MAX_LEVELS || style.blockWidth > 10 || style.blockHeight > 10 ||
        style.blockWidth + style.blockHeight > 12)
        return false;
    const size_t resolutions = size_t(style.levels) + 1;
    style.precinctWidth.assign(resolutions, DEFAULT_PRECINCT);
    style.precinctHeight.assign(resolutions, DEFAULT_PRECINCT);
    if (!hasPrecincts)
        return true;
    // One precinct byte per resolution must follow the five fixed bytes.
    if (end - (p + 5) < std::ptrdiff_t(resolutions))
        return false;
    for (size_t r = 0; r < resolutions; ++r)
    {
        // Width is in the low four bits and height in the high four: 0x78 means 256 wide and 128
        // high.
        style.precinctWidth[r] = p[5 + r] & 0x0F;
        style.precinctHeight[r] = p[5 + r] >> 4;
    }
    return true;
}

// The code-blocks of one component of width × height samples: each resolution's sub-bands cut into
// blocks no larger than the code-block size nor half the resolution's precinct.
double codeBlocksOf(const CodingStyle& style, uint64_t width, uint64_t height)
{
    // Example with one level, 64 × 64 blocks, default precincts and 300 × 200 samples: resolution
    // 0 is 150 × 100, so 3 × 2 = 6 blocks; resolution 1 has three bands of that size, 18 more; 24
    // in all.
    double count = 0.0;
    for (int r = 0; r <= style.levels; ++r)
    {
        const int scale = style.levels - r;
        // Halving a 32-bit size 32 times leaves one sample.
        const uint64_t rw = scale >= 32 ? 1 : ceilDivide(width, uint64_t(1) << scale);
        const uint64_t rh = scale >= 32 ? 1 : ceilDivide(height, uint64_t(1) << scale);
        // Above resolution 0 a sub-band has half the resolution's sides, so the precinct exponent
        // drops by one there; the max with 0 keeps the shift below from going negative.
        const int below = r > 0 ? 1 : 0;
        const int bx = std::min(style.blockWidth, std::max(0, style.precinctWidth[size_t(r)] - below));
        const int by = std::min(style.blockHeight, std::max(0, style.precinctHeight[size_t(r)] - below));
        const uint64_t bandWidth = r > 0 ? ceilDivide(rw, 2) : rw;
        const uint64_t bandHeight = r > 0 ? ceilDivide(rh, 2) : rh;
        const double bands = r > 0 ? 3.0 : 1.0;
        count += bands * double(ceilDivide(bandWidth, uint64_t(1) << bx)) *
                 double(ceilDivide(bandHeight, uint64_t(1) << by));
    }
    return count;
}

// The codestream inside a JP2 file: the content of its "jp2c" box.
bool findCodestream(const uint8_t*& data, size_t& size)
{
    static const uint8_t signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    // Data without the JP2 signature is taken as a bare codestream and left unchanged; the
    // caller's marker check decides whether it is one.
    if (size < sizeof signature || std::memcmp(data, signature, sizeof signature) != 0)
        return true;
    size_t at = 0;
    while (size - at >= 8)
    {
        uint64_t length = read32(data + at);
        size_t header = 8;
        // Length 1 means that a 64-bit length follows the box type; length 0 means that the box
        // runs to the end of the data.
        if (length == 1)
        {
            if (size - at < 16)
                return false;
            length = uint64_t(read32(data + at + 8)) << 32 | read32(data + at + 12);
            header = 16;
        }
        else if (length == 0)
            length = size - at;
        // Also keeps the loop sound: at advances by at least the header size and never passes
        // size, so size - at cannot wrap.
        if (length < header || length > size - at)
            return false;
        if (std::memcmp(data + at + 4, "jp2c", 4) == 0)
        {
            data += at + header;
            size = size_t(length) - header;
            return true;
        }
        at += size_t(length);
    }
    return false;
}

} // namespace

bool readCodestreamPlan(const uint8_t* data, size_t size, CodestreamPlan& plan)
{
    // The fields are filled as the header is read, so the plan is meaningful only when the result
    // is true.
    plan = CodestreamPlan();
    if (!data || !findCodestream(data, size) || size < 4 + 40 || read16(data) != SOC ||
        read16(data + 2) != SIZ)
        return false;
    const uint8_t* end = data + size;
    const uint8_t* siz = data + 4;
    const uint16_t sizLength = read16(siz);
    const uint16_t components = read16(siz + 36);
    // The segment must hold exactly three bytes per component, which makes the reads of the
    // sampling steps below stay inside the data.
    if (components < 1 || sizLength != 38 + 3 * components || sizLength > end - siz)
        return false;
    const uint32_t x1 = read32(siz + 4), y1 = read32(siz + 8), x0 = read32(siz + 12), y0 = read32(siz + 16);
    const uint32_t tileWidth = read32(siz + 20), tileHeight = read32(siz + 24);
    const uint32_t tileX = read32(siz + 28), tileY = read32(siz + 32);
    // The image must not be empty, and the first tile must contain its top left corner; this also
    // keeps the subtractions below from wrapping.
    if (x1 <= x0 || y1 <= y0 || tileWidth == 0 || tileHeight == 0 || tileX > x0 || tileY > y0 ||
        uint64_t(tileX) + tileWidth <= x0 || uint64_t(tileY) + tileHeight <= y0)
        return false;
    plan.width = x1 - x0;
    plan.height = y1 - y0;
    plan.components = components;
    // Counted from the tile grid's origin, not the image's: with tileX 0, x1 1000 and tiles 256
    // wide there are 4 columns.
    plan.tiles = ceilDivide(x1 - tileX, tileWidth) * ceilDivide(y1 - tileY, tileHeight);
    std::vector<uint32_t> stepX(components), stepY(components);
    for (uint32_t c = 0; c < components; ++c)
    {
        stepX[c] = siz[38 + 3 * c + 1];
        stepY[c] = siz[38 + 3 * c + 2];
        if (stepX[c] == 0 || stepY[c] == 0)
            return false;
        plan.subsampled = plan.subsampled || stepX[c] != 1 || stepY[c] != 1;
    }

    // The main header's coding styles, up to the first tile-part.
    bool hasDefault = false;
    CodingStyle defaultStyle;
    std::vector<CodingStyle> styles(components);
    std::vector<bool> ownStyle(components, false);
    const uint8_t* at = siz + sizLength;
    // Ends well only at SOT; running out of data first is a failure.
    for (;;)
    {
        if (end - at < 4)
            return false;
        const uint16_t marker = read16(at);
        if (marker == SOT)
            break;
        if ((marker >> 8) != 0xFF)
            return false;
        const uint8_t* segment = at + 2;
        const uint16_t length = read16(segment);
        // The length counts its own two bytes but not the marker, so the segment ends at segment +
        // length.
        if (length < 2 || length > end - segment)
            return false;
        const uint8_t* segmentEnd = segment + length;
        if (marker == COD)
        {
            // Lcod, Scod, progression order, layers (2), transform, then SPcod.
            if (length < 12 || !readStyle(segment + 7, segmentEnd, (segment[2] & 1) != 0, defaultStyle))
                return false;
            hasDefault = true;
        }
        else if (marker == COC)
        {
            // The component index takes one byte below 257 components and two from there on, which
            // shifts the style bytes after it.
            const size_t indexBytes = components < 257 ? 1 : 2;
            if (length < 2 + indexBytes + 1)
                return false;
            const uint32_t component = indexBytes == 1 ? segment[2] : read16(segment + 2);
            if (component >= components)
                return false;
            const uint8_t* style = segment + 2 + indexBytes;
            if (!readStyle(style + 1, segmentEnd, (style[0] & 1) != 0, styles[component]))
                return false;
            ownStyle[component] = true;
        }
        at = segmentEnd;
    }
    if (!hasDefault)
        return false;

    double blocks = 0.0;
    for (uint32_t c = 0; c < components; ++c)
    {
        // Chosen after the whole header is read, so a COC takes precedence over COD whichever came
        // first.
        const CodingStyle& style = ownStyle[c] ? styles[c] : defaultStyle;
        blocks += codeBlocksOf(style, ceilDivide(plan.width, stepX[c]), ceilDivide(plan.height, stepY[c]));
        // Tile edges cut blocks too: each tile has at least one in every sub-band.
        blocks += double(plan.tiles) * (3.0 * style.levels + 1.0);
    }
    // Capped before the conversion, since turning a double beyond the range of uint64_t into an
    // integer is undefined.
    plan.codeBlocks = blocks >= 1e18 ? uint64_t(1e18) : uint64_t(blocks);
    return true;
}

} // namespace platform::particles
