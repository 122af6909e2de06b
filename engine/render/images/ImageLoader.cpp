/*
 * Turns a PNG or JPEG, from a file or the caller's memory, into a kept array of 32-bit pixels and
 * copies parts of it out. The stages build on each other: open gets the bytes and checks the
 * header, decode calls open and fills the pixels, and createMaskData calls decode, while copyBlock
 * needs an earlier successful decode. A refused header or failed decode goes through close, which
 * resets the stages, so a later call starts over. Nothing here locks the loader's own members, so
 * threads sharing one must take turns.
 */
#include "engine/render/images/ImageLoader.h"

#include "engine/core/files/DataFile.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/PixelOperations.h"
#include "engine/render/images/PictureDecoders.h"
#include "engine/render/masks/MaskData.h"

#include <cstring>
#include <new>

namespace Tovan2
{

ImageLoader::ImageLoader(const std::string& fileName, uint32_t mode)
    : m_fileName(fileName), m_mode(mode), m_ownsData(true)
{
}

ImageLoader::ImageLoader(const std::string& fileName, const unsigned char* data, size_t size)
    : m_fileName(fileName), m_ownsData(false), m_data(data), m_size(data ? size : 0)
{
}

ImageLoader::~ImageLoader()
{
    close();
}

// A JPEG is recognised only when its first segment carries a JFIF or Exif tag. The tag lies at
// offset 6, behind the start marker, the segment marker and the segment length of 2 bytes each.
ImageLoader::eFormat ImageLoader::detectFormat(const unsigned char* data, size_t size)
{
    static const unsigned char pngSignature[4] = {0x89, 'P', 'N', 'G'};
    if (!data)
        return FORMAT_UNKNOWN;
    if (size >= 4 && std::memcmp(data, pngSignature, 4) == 0)
        return FORMAT_PNG;
    if (size < 11 || data[0] != 0xFF || data[1] != 0xD8)
        return FORMAT_UNKNOWN;
    if (std::memcmp(data + 6, "JFIF", 4) == 0 || std::memcmp(data + 6, "Exif", 4) == 0)
        return FORMAT_JPEG;
    return FORMAT_UNKNOWN;
}

bool ImageLoader::open()
{
    if (m_opened)
        return true;
    if (m_ownsData && !m_data)
    {
        m_fileMissing = false;
        const DataFileResult read = readDataFile(m_fileName, m_fileData, m_mode, MAX_FILE_SIZE);
        if (read != DataFileResult::Read)
        {
            // An empty file, or one that is no regular file, is there all the same: not a picture.
            m_fileMissing = read == DataFileResult::Missing && !dataFileExists(m_fileName, m_mode);
            m_tooLarge = read == DataFileResult::TooLarge;
            m_fileData.resize(0);
            return false;
        }
        m_data = m_fileData.data();
        m_size = static_cast<size_t>(m_fileData.size());
    }
    m_format = detectFormat(m_data, m_size);
    int width = 0, height = 0;
    int result = PICTURE_DECODE_INVALID;
    if (m_format == FORMAT_PNG)
        result = pictureDecodePngHeader(m_data, m_size, &width, &height);
    else if (m_format == FORMAT_JPEG)
        result = pictureDecodeJpegHeader(m_data, m_size, &width, &height);
    // 16384 × 1024 is exactly MAX_PIXELS and passes; one more row makes the picture too large.
    m_tooLarge = result == PICTURE_DECODE_OK &&
                 (width > MAX_SIDE || height > MAX_SIDE || int64_t(width) * height > MAX_PIXELS);
    // A JPEG must also be plausible for its length: 100 bytes allow at most 100 × 512 = 51200
    // pixels.
    if (result != PICTURE_DECODE_OK || width < 1 || height < 1 || m_tooLarge ||
        (m_format == FORMAT_JPEG && int64_t(width) * height > int64_t(m_size) * MAX_JPEG_PIXELS_PER_BYTE))
    {
        // The file's bytes go, but m_tooLarge keeps its value for the caller to ask about.
        close();
        return false;
    }
    m_width = width;
    m_height = height;
    m_opened = true;
    return true;
}

bool ImageLoader::decode()
{
    if (m_decoded)
        return true;
    if (!open())
        return false;
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    try
    {
        // Cleared in one sweep (rows a damaged picture leaves unwritten stay transparent black).
        m_pixels.resize(count);
        std::memset(m_pixels.data(), 0, count * sizeof(uint32_t));
    }
    catch (const std::bad_alloc&)
    {
        close();
        return false;
    }
    int hasAlpha = 0;
    const int result = m_format == FORMAT_PNG
                           ? pictureDecodePng(m_data, m_size, m_pixels.data(), m_width, m_height, &hasAlpha)
                           : pictureDecodeJpeg(m_data, m_size, m_pixels.data(), m_width, m_height);
    if (result != PICTURE_DECODE_OK)
    {
        close();
        return false;
    }
    m_hasAlphaChannel = hasAlpha != 0;
    m_decoded = true;
    return true;
}

bool ImageLoader::close()
{
    m_decoded = false;
    m_opened = false;
    // Swapping with an empty temporary passes the pixel memory to it, to be freed when the
    // temporary ends with this statement.
    platform::d3d9::PixelVector().swap(m_pixels);
    // Bytes lent by the caller stay referenced, so such a loader can be opened again; a file is
    // read anew.
    if (m_ownsData)
    {
        m_fileData.resize(0);
        m_data = nullptr;
        m_size = 0;
    }
    return true;
}

bool ImageLoader::isSameFile(const Loader& other) const
{
    const auto* image = dynamic_cast<const ImageLoader*>(&other);
    // Two loaders over caller memory match by name alone, since both keep the default mode and
    // their bytes are not compared.
    return image && image->m_fileName == m_fileName && image->m_mode == m_mode &&
           image->m_ownsData == m_ownsData;
}

bool ImageLoader::size(int& width, int& height)
{
    if (!open())
        return false;
    width = m_width;
    height = m_height;
    return true;
}

bool ImageLoader::copyBlock(int sourceX, int sourceY, int width, int height, ImageData& target, int targetX,
                            int targetY, bool border, bool maskOnly, uint32_t color, bool& hasAlpha,
                            bool bleed)
{
    // The sums are widened to 64 bits so that a huge offset cannot overflow and pass the test. The
    // check also keeps pixelAt within the picture.
    if (!m_decoded || width < 0 || height < 0 || sourceX < 0 || sourceY < 0 ||
        int64_t(sourceX) + width > m_width || int64_t(sourceY) + height > m_height || targetX < 0 ||
        targetY < 0 || int64_t(targetX) + width > target.getTextureWidth() ||
        int64_t(targetY) + height > target.getTextureHeight())
        return false;
    ScopedLock lock(target, ImageData::LOCK_WRITE);
    if (!lock.locked() || !target.pixels())
        return false;
    bool blockAlpha = false;
    for (int j = 0; j < height; ++j)
    {
        uint32_t* out = reinterpret_cast<uint32_t*>(target.pixels() +
                                                    static_cast<ptrdiff_t>(targetY + j) * target.getPitch()) +
                        targetX;
        for (int i = 0; i < width; ++i)
        {
            uint32_t value = pixelAt(sourceX + i, sourceY + j);
            // First channel 0x40 with colour 0xFF112233 gives 0x40112233: the colour's own alpha
            // is dropped.
            if (maskOnly)
                value = (color & 0x00FFFFFFu) | (uint32_t(firstChannel(value)) << 24);
            if ((value >> 24) != 0xFF)
                blockAlpha = true;
            out[i] = value;
        }
    }
    // Both helpers lock the target themselves, so their locks nest inside the one held here.
    if (border)
        extendBorder(target, targetY, targetX, width, height);
    if (blockAlpha && bleed)
        bleedColors(target, targetY, targetX, width, height);
    // Only ever raised, so one flag can gather the result of several blocks; the caller has to
    // start it at false.
    hasAlpha = hasAlpha || blockAlpha;
    return true;
}

std::unique_ptr<MaskData> ImageLoader::createMaskData(int kind)
{
    // The kind is tested before decode, so an unknown one costs no file read.
    if ((kind != 0 && kind != 1 && kind != 2) || !decode())
        return nullptr;
    auto data = std::make_unique<MaskData>(kind == 2 ? 32 : 8, m_width, m_height);
    const size_t count = m_pixels.size();
    if (kind == 2)
        std::memcpy(data->values(), m_pixels.data(), count * sizeof(uint32_t));
    else
        for (size_t i = 0; i < count; ++i)
            data->values()[i] = firstChannel(m_pixels[i]);
    return data;
}

} // namespace Tovan2
