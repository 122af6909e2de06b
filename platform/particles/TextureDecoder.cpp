/*
 * Picks the decoder by the kind recorded for a texture and delivers the pixels as one 32-bit word
 * each. PNG goes through libpng's two-step simplified reader: the header comes first, so the size
 * is judged before memory for the pixels is reserved, and the output is filled only after the
 * second step succeeds.
 */
#include "platform/particles/TextureDecoder.h"

#include <cstring>
#include <png.h>

#include "platform/particles/Jpeg2000Decoder.h"

namespace platform::particles
{

namespace
{

bool decodePng(const std::vector<uint8_t>& bytes, DecodedTexture& out, std::string& error)
{
    // libpng's simplified reader keeps its own error recovery inside the library.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    {
        error = "Bad PNG texture.";
        return false;
    }
    if (image.width < 1 || image.height < 1 || image.width > MAX_TEXTURE_SIDE ||
        image.height > MAX_TEXTURE_SIDE)
    {
        png_image_free(&image);
        error = "Texture too large.";
        return false;
    }
    // RGBA bytes in memory are the kit's pixel layout on a little-endian machine.
    image.format = PNG_FORMAT_RGBA;
    // One word per pixel fits the stride of 0 passed below, which makes libpng pack the rows
    // without gaps. The largest picture, 1022 by 1022, takes about 4 MB.
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free(&image);
        error = "Bad PNG texture.";
        return false;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels = std::move(pixels);
    return true;
}

} // namespace

bool decodeTexture(const EncodedTexture& texture, DecodedTexture& out, std::string& error)
{
    // Emptied first, so a failed PNG leaves no picture from an earlier use.
    out = DecodedTexture();
    switch (texture.kind)
    {
    case TextureKind::Png:
        return decodePng(texture.bytes, out, error);
    case TextureKind::Jpeg2000:
        return decodeJpeg2000(texture.bytes, out, error);
    }
    error = "Unknown texture kind.";
    return false;
}

} // namespace platform::particles
