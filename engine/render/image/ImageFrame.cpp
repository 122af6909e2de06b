#include "engine/render/image/ImageFrame.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/render/image/ImageData.h"

namespace Tovan2
{

namespace
{

// A rectangle of one image data's pixels, checked against its texture before any access.
struct PixelBlock
{
    ImageData* data = nullptr;
    int x = 0;
    int y = 0;

    uint32_t* row(int r) const
    {
        return reinterpret_cast<uint32_t*>(data->pixels() +
                                           static_cast<ptrdiff_t>(y + r) * data->getPitch()) +
               x;
    }
};

// Positions may come from scripts and files; widen before adding so nothing can overflow.
bool makeBlock(const ImageFrame& frame, long long x, long long y, int width, int height, PixelBlock& out)
{
    ImageData* data = frame.getImageData().get();
    if (!data)
        return false;
    const long long left = frame.getPixelRect().x + x;
    const long long top = frame.getPixelRect().y + y;
    if (left < 0 || top < 0 || left + width > data->getTextureWidth() ||
        top + height > data->getTextureHeight())
        return false;
    out.data = data;
    out.x = static_cast<int>(left);
    out.y = static_cast<int>(top);
    return true;
}

// The destination is locked first, for writing, so that a source on the same image data only
// nests a read lock inside it (the other order would be refused).
class BlockPair
{
public:
    BlockPair(const PixelBlock& source, const PixelBlock& destination, int width, int height)
        : m_destinationLock(*destination.data, Lockable::LOCK_WRITE),
          m_sourceLock(*source.data, Lockable::LOCK_READ), m_source(source), m_destination(destination)
    {
        m_ready = m_destinationLock.locked() && m_sourceLock.locked() && source.data->pixels() &&
                  destination.data->pixels();
        if (m_ready && source.data == destination.data)
        {
            // Blocks of one image may overlap: read from a copy of the source.
            m_copy.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            m_copyWidth = width;
            for (int r = 0; r < height; ++r)
                std::memcpy(&m_copy[static_cast<size_t>(r) * width], source.row(r), width * sizeof(uint32_t));
        }
    }

    bool ready() const { return m_ready; }
    const uint32_t* sourceRow(int r) const
    {
        return m_copy.empty() ? m_source.row(r) : &m_copy[static_cast<size_t>(r) * m_copyWidth];
    }
    uint32_t* destinationRow(int r) const { return m_destination.row(r); }

private:
    ScopedLock m_destinationLock;
    ScopedLock m_sourceLock;
    PixelBlock m_source;
    PixelBlock m_destination;
    std::vector<uint32_t> m_copy;
    int m_copyWidth = 0;
    bool m_ready = false;
};

// floor(value / 256), also for negative values.
int floorDiv256(int value)
{
    return value >= 0 ? value / 256 : -((-value + 255) / 256);
}

// Moves each colour channel of d towards s by weight / 256; alpha stays.
uint32_t blendPixel(uint32_t d, uint32_t s, int weight)
{
    uint32_t result = d & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int dc = static_cast<int>((d >> shift) & 0xFFu);
        const int sc = static_cast<int>((s >> shift) & 0xFFu);
        const int c = dc + floorDiv256((sc - dc) * weight);
        result |= static_cast<uint32_t>(c & 0xFF) << shift;
    }
    return result;
}

int alphaOf(uint32_t pixel)
{
    return static_cast<int>(pixel >> 24);
}

// Locks width × height pixels of the source frame and of the destination at (x, y), then hands
// each row pair to rowFn(destinationRow, sourceRow). True when there was nothing to do or every row
// was handed over; false when either block lies outside its texture or cannot be locked.
template <class RowFn>
bool forEachRowPair(const ImageFrame& source, int width, int height, const ImageFrame& destination, int x,
                    int y, RowFn rowFn)
{
    if (width <= 0 || height <= 0)
        return true;
    PixelBlock from, to;
    if (!makeBlock(source, 0, 0, width, height, from) || !makeBlock(destination, x, y, width, height, to))
        return false;
    BlockPair pair(from, to, width, height);
    if (!pair.ready())
        return false;
    for (int r = 0; r < height; ++r)
        rowFn(pair.destinationRow(r), pair.sourceRow(r));
    return true;
}

// Each destination pixel takes the source's alpha where that is higher.
void mergeAlphaRow(uint32_t* d, const uint32_t* s, int width)
{
    for (int c = 0; c < width; ++c)
    {
        if (alphaOf(d[c]) < alphaOf(s[c]))
            d[c] = (d[c] & 0x00FFFFFFu) | (s[c] & 0xFF000000u);
    }
}

// Blends the source row into the destination row by the source's alpha times the factor, taken
// pixel pair by pixel pair (pairFactor, 0 … 255) and for a last odd pixel (singleFactor, 0 … 256).
void blendRow(uint32_t* d, const uint32_t* s, int width, int pairFactor, int singleFactor)
{
    int c = 0;
    for (; c + 1 < width; c += 2)
    {
        const int w0 = pairFactor * alphaOf(s[c]) / 256;
        const int w1 = pairFactor * alphaOf(s[c + 1]) / 256;
        if (w0 == 0 && w1 == 0)
            continue;
        if (w0 == 254 && w1 == 254)
        {
            // Both opaque at full strength: an exact copy of the colour.
            d[c] = (d[c] & 0xFF000000u) | (s[c] & 0x00FFFFFFu);
            d[c + 1] = (d[c + 1] & 0xFF000000u) | (s[c + 1] & 0x00FFFFFFu);
            continue;
        }
        d[c] = blendPixel(d[c], s[c], w0);
        d[c + 1] = blendPixel(d[c + 1], s[c + 1], w1);
    }
    if (c < width)
    {
        const int w = singleFactor * alphaOf(s[c]) / 256;
        if (w != 0)
            d[c] = blendPixel(d[c], s[c], w);
    }
}

} // namespace

ImageFrame::ImageFrame(const Point_t<float>& offset, const Rectangle_t<int>& pixelRect,
                       std::shared_ptr<ImageData> imageData)
    : m_imageData(std::move(imageData)), m_pixelRect(pixelRect), m_offset(offset)
{
    const int texW = m_imageData ? m_imageData->getTextureWidth() : 0;
    const int texH = m_imageData ? m_imageData->getTextureHeight() : 0;
    if (texW > 0 && texH > 0)
    {
        m_textureRect =
            Rectangle_t<float>(float(pixelRect.x) / float(texW), float(pixelRect.y) / float(texH),
                               float(pixelRect.width) / float(texW), float(pixelRect.height) / float(texH));
    }
}

ImageFrame::~ImageFrame() = default;

uint32_t* ImageFrame::getPixelAddress(int x, int y) const
{
    PixelBlock block;
    if (!makeBlock(*this, x, y, 1, 1, block) || !block.data->pixels())
        return nullptr;
    return block.row(0);
}

bool ImageFrame::copyTo(int width, int height, const ImageFrame& destination, int x, int y) const
{
    return forEachRowPair(*this, width, height, destination, x, y,
                          [width](uint32_t* d, const uint32_t* s)
                          { std::memcpy(d, s, width * sizeof(uint32_t)); });
}

bool ImageFrame::fill(uint32_t color, int x, int y, int width, int height) const
{
    if (width <= 0 || height <= 0)
        return true;
    PixelBlock block;
    if (!makeBlock(*this, x, y, width, height, block))
        return false;
    ScopedLock lock(*block.data, Lockable::LOCK_WRITE);
    if (!lock.locked() || !block.data->pixels())
        return false;
    for (int r = 0; r < height; ++r)
    {
        uint32_t* row = block.row(r);
        for (int c = 0; c < width; ++c)
            row[c] = color;
    }
    return true;
}

bool ImageFrame::mergeAlphaFrom(int width, int height, const ImageFrame& destination, int x, int y) const
{
    return forEachRowPair(*this, width, height, destination, x, y,
                          [width](uint32_t* d, const uint32_t* s) { mergeAlphaRow(d, s, width); });
}

bool ImageFrame::blendFrom(int width, int height, const ImageFrame& destination, int x, int y,
                           float factor) const
{
    // Factors beyond 1 would push channels past 255 into their neighbours.
    if (!(factor > 0.0f))
        return true;
    if (factor > 1.0f)
        factor = 1.0f;
    const int pairFactor = static_cast<int>(std::lround(factor * 255.0f));
    const int singleFactor = static_cast<int>(std::lround(factor * 256.0f));
    return forEachRowPair(*this, width, height, destination, x, y,
                          [&](uint32_t* d, const uint32_t* s)
                          { blendRow(d, s, width, pairFactor, singleFactor); });
}

bool ImageFrame::coversTextureX() const
{
    return std::fabs(m_textureRect.x) < 0.001f && std::fabs(m_textureRect.width - 1.0f) < 0.001f;
}

bool ImageFrame::coversTextureY() const
{
    return std::fabs(m_textureRect.y) < 0.001f && std::fabs(m_textureRect.height - 1.0f) < 0.001f;
}

} // namespace Tovan2
