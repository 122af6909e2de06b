#include "engine/render/images/PictureDecoders.h"

#include <png.h>
#include <stdlib.h>
#include <string.h>

/* Far beyond any texture; keeps a hostile header from asking libpng for huge rows. */
#define PNG_SIDE_LIMIT 16384u
/* The largest side a PNG may state; reading a header up to it lets the caller tell a picture that
 * is too big from one that is broken. */
#define PNG_SIDE_MAX 0x7FFFFFFFu

static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct PngSource
{
    const unsigned char* data;
    size_t size;
    size_t position;
};

static void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    struct PngSource* source = (struct PngSource*)png_get_io_ptr(png);
    if (length > source->size - source->position)
        png_error(png, "read beyond the end of the data");
    memcpy(out, source->data + source->position, length);
    source->position += length;
}

static uint32_t readBigEndian32(const unsigned char* bytes)
{
    return ((uint32_t)bytes[0] << 24) | ((uint32_t)bytes[1] << 16) | ((uint32_t)bytes[2] << 8) |
           (uint32_t)bytes[3];
}

/* The bytes libpng may see: the signature and the whole chunks after it, up to IEND or the first
 * chunk whose length runs past the end of the data. libpng allocates a chunk's buffer from its
 * length field before reading the chunk, so a length the data cannot hold must never reach it;
 * reading stops where that chunk begins instead. */
size_t pictureDecodePngWholeChunks(const unsigned char* data, size_t size)
{
    size_t at = sizeof pngSignature;
    if (size < at || memcmp(data, pngSignature, sizeof pngSignature) != 0)
        return 0;
    /* length, type, data, CRC */
    while (size - at >= 12)
    {
        const uint32_t length = readBigEndian32(data + at);
        if (length > size - at - 12)
            break;
        at += 12u + (size_t)length;
        if (memcmp(data + at - length - 8, "IEND", 4) == 0)
            break;
    }
    return at;
}

static void onError(png_structp png, png_const_charp message)
{
    (void)message;
    png_longjmp(png, 1);
}

static void onWarning(png_structp png, png_const_charp message)
{
    (void)png;
    (void)message;
}

/* R, G, B, A bytes become 32-bit ARGB values in place. */
static void convertRows(uint32_t* pixels, size_t count)
{
    unsigned char* bytes = (unsigned char*)pixels;
    size_t i;
    for (i = 0; i < count; ++i)
    {
        const unsigned char* p = bytes + 4u * i;
        pixels[i] = ((uint32_t)p[3] << 24) | ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | (uint32_t)p[2];
    }
}

static png_structp createReader(struct PngSource* source, png_infop* info, png_uint_32 sideLimit)
{
    /* Text, profile and palette-suggestion chunks are never used: they are skipped unread rather
     * than allocated and inflated. */
    static const png_byte unused[] = {'t', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0',
                                      'i', 'T', 'X', 't', '\0', 'i', 'C', 'C', 'P', '\0',
                                      's', 'P', 'L', 'T', '\0', 'e', 'X', 'I', 'f', '\0'};
    source->size = pictureDecodePngWholeChunks(source->data, source->size);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, onError, onWarning);
    if (!png)
        return NULL;
    *info = png_create_info_struct(png);
    if (!*info)
    {
        png_destroy_read_struct(&png, NULL, NULL);
        return NULL;
    }
    png_set_read_fn(png, source, readFromMemory);
    png_set_user_limits(png, sideLimit, sideLimit);
    png_set_chunk_malloc_max(png, 64u * 1024u * 1024u);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unused, (int)(sizeof unused / 5));
    return png;
}

int pictureDecodePngHeader(const unsigned char* data, size_t size, int* width, int* height)
{
    struct PngSource source = {data, size, 0};
    png_infop info = NULL;
    png_structp png = createReader(&source, &info, PNG_SIDE_MAX);
    if (!png)
        return PICTURE_DECODE_NO_MEMORY;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, NULL);
        return PICTURE_DECODE_INVALID;
    }
    png_read_info(png, info);
    *width = (int)png_get_image_width(png, info);
    *height = (int)png_get_image_height(png, info);
    png_destroy_read_struct(&png, &info, NULL);
    return PICTURE_DECODE_OK;
}

int pictureDecodePng(const unsigned char* data, size_t size, uint32_t* pixels, int width, int height,
                     int* hasAlpha)
{
    struct PngSource source = {data, size, 0};
    png_infop info = NULL;
    png_structp png = createReader(&source, &info, PNG_SIDE_LIMIT);
    png_bytep* volatile rows = NULL;
    volatile int result = PICTURE_DECODE_INVALID;
    int y;
    if (!png)
        return PICTURE_DECODE_NO_MEMORY;
    if (setjmp(png_jmpbuf(png)))
    {
        free((void*)rows);
        png_destroy_read_struct(&png, &info, NULL);
        return result;
    }
    png_read_info(png, info);
    if ((int)png_get_image_width(png, info) != width || (int)png_get_image_height(png, info) != height)
        png_error(png, "size differs from the header");
    *hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != (size_t)width * 4u)
        png_error(png, "unexpected row layout");
    rows = (png_bytep*)malloc((size_t)height * sizeof(png_bytep));
    if (!rows)
    {
        result = PICTURE_DECODE_NO_MEMORY;
        png_error(png, "out of memory");
    }
    for (y = 0; y < height; ++y)
        rows[y] = (png_bytep)(pixels + (size_t)y * (size_t)width);
    png_read_image(png, rows);
    convertRows(pixels, (size_t)width * (size_t)height);
    /* The pixels are complete: a damaged tail after them does not spoil the picture. */
    result = PICTURE_DECODE_OK;
    png_read_end(png, NULL);
    free((void*)rows);
    png_destroy_read_struct(&png, &info, NULL);
    return PICTURE_DECODE_OK;
}
