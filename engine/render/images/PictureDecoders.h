/* PNG and JPEG decoding into 32-bit ARGB pixels (alpha in the top byte). Written in C: the
 * libraries report errors by longjmp to the recovery point in these functions, so no C++ object
 * with a destructor may live in a frame the jump crosses. Every failure is a result code; the
 * libraries print nothing. */
#ifndef LARKSPUR_PICTURE_DECODERS_H
#define LARKSPUR_PICTURE_DECODERS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    enum
    {
        PICTURE_DECODE_OK = 0,
        PICTURE_DECODE_INVALID = 1,
        PICTURE_DECODE_NO_MEMORY = 2
    };

    /* How many of the bytes libpng is given: the signature and the whole chunks after it, up to
     * IEND or the first chunk whose stated length runs past the data (0 without the signature). */
    size_t pictureDecodePngWholeChunks(const unsigned char* data, size_t size);

    /* The picture's size from its header. A PNG header is read up to the largest size the format
     * allows, so that the caller can tell a picture too big to use from a broken one. */
    int pictureDecodePngHeader(const unsigned char* data, size_t size, int* width, int* height);
    int pictureDecodeJpegHeader(const unsigned char* data, size_t size, int* width, int* height);

    /* Decodes the whole picture into width × height pixels, which must match the header. Palette,
     * grey, low-bit and 16-bit pictures are expanded; palette transparency becomes alpha. hasAlpha
     * tells whether the picture carries alpha (an alpha channel or a transparency chunk). */
    int pictureDecodePng(const unsigned char* data, size_t size, uint32_t* pixels, int width, int height,
                         int* hasAlpha);
    /* A truncated JPEG decodes up to its end; grey JPEGs become grey RGB. */
    int pictureDecodeJpeg(const unsigned char* data, size_t size, uint32_t* pixels, int width, int height);

#ifdef __cplusplus
}
#endif

#endif
