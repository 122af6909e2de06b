#pragma once
// Decodes one PNG or JPEG picture and copies blocks of it into texture pixels or hit-mask data.
// The picture is read through readDataFile (readFileToBuffer with a size limit) with the loader's
// file mode (data folder, data archive, plain or scrambled) unless the caller hands it over in
// memory. It is decoded once, in full, and kept until close, so that many frames can be copied out of it and
// resources naming the same file can share one loader (through the resource manager), each
// using it under its lock.
//
// Input is untrusted: sizes are checked before anything is allocated, and every decoding error
// ends in a false result, never in a crash or an exit.
#include "engine/core/containers/MemoryBuffer.h"
#include "engine/core/resources/Loader.h"
#include "platform/d3d9/Surface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{

class ImageData;
class MaskData;

class ImageLoader : public Loader
{
public:
    enum eFormat
    {
        FORMAT_UNKNOWN,
        FORMAT_PNG,
        FORMAT_JPEG,
    };
    // Pictures beyond these are refused before decoding: a sheet of 4096 × 4096 pixels is
    // already sixteen full textures.
    static constexpr int MAX_SIDE = 16384;
    static constexpr int64_t MAX_PIXELS = int64_t(1) << 24;
    // No JPEG codes more than this many pixels in one byte (even a progressive one of one
    // colour spends some bits on every 8 × 8 block); a header claiming more is a broken file
    // that would only make the decoder invent pixels.
    static constexpr int64_t MAX_JPEG_PIXELS_PER_BYTE = 512;
    // No picture file larger than this is read.
    static constexpr int64_t MAX_FILE_SIZE = int64_t(128) << 20;

    // Reads the file with the mode when it is opened.
    ImageLoader(const std::string& fileName, uint32_t mode);
    // Decodes the bytes, which must outlive the loader; the name only identifies it.
    ImageLoader(const std::string& fileName, const unsigned char* data, size_t size);
    ~ImageLoader() override;

    // Reads the file when needed, tests the format and reads the header. False when the file
    // cannot be read (isFileMissing when there is none), when it or the picture its header
    // describes is too large (isTooLarge), when the format is unknown or the header is broken.
    bool open() override;
    // The whole picture; the result is kept.
    bool decode() override;
    // Drops the decoded picture and the file's bytes. Always true.
    bool close() override;
    // The same file name and file mode.
    bool isSameFile(const Loader& other) const override;

    bool size(int& width, int& height);
    // Copies the block from (sourceX, sourceY) of the picture to (targetX, targetY) of the locked
    // target. maskOnly writes the colour with the picture's first channel as alpha (its alpha when
    // it has one, else its red). hasAlpha is set when a written alpha is below 255. Afterwards
    // border copies the block's edges into the pixel border around it and bleed (when this block
    // had alpha) gives its transparent pixels a visible neighbour's colour. False when nothing is
    // decoded, the target cannot be locked or the block leaves the picture or the texture.
    bool copyBlock(int sourceX, int sourceY, int width, int height, ImageData& target, int targetX,
                   int targetY, bool border, bool maskOnly, uint32_t color, bool& hasAlpha, bool bleed);
    // Mask data of the whole picture: kinds 0 and 1 one byte a pixel (the first channel), kind 2
    // the 32-bit pixel values; none for other kinds or when nothing can be decoded.
    std::unique_ptr<MaskData> createMaskData(int kind);

    // The format of the first bytes of a picture.
    static eFormat detectFormat(const unsigned char* data, size_t size);

    const std::string& getFileName() const { return m_fileName; }
    uint32_t getFileMode() const { return m_mode; }
    eFormat getFormat() const { return m_format; }
    bool isFileMissing() const { return m_fileMissing; }
    // The file is over MAX_FILE_SIZE or its header states a picture over MAX_SIDE or MAX_PIXELS.
    bool isTooLarge() const { return m_tooLarge; }
    bool hasAlphaChannel() const { return m_hasAlphaChannel; }
    // The decoded pixel (x, y); the caller keeps within the picture.
    uint32_t pixelAt(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    // The first channel of a pixel value: alpha for pictures with alpha, red for the others.
    uint8_t firstChannel(uint32_t pixel) const
    {
        return static_cast<uint8_t>(m_hasAlphaChannel ? pixel >> 24 : pixel >> 16);
    }

private:
    std::string m_fileName;
    uint32_t m_mode = 1;
    bool m_ownsData;
    MemoryBuffer_t<unsigned char> m_fileData;
    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
    eFormat m_format = FORMAT_UNKNOWN;
    bool m_opened = false;
    bool m_decoded = false;
    bool m_fileMissing = false;
    bool m_tooLarge = false;
    bool m_hasAlphaChannel = false;
    int m_width = 0;
    int m_height = 0;
    // Grown without being filled element by element: decode clears it in one sweep.
    platform::d3d9::PixelVector m_pixels;
};

} // namespace Tovan2
