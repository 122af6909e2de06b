/*
 * Reads a JPEG's size, or decodes it whole into opaque ARGB pixels, using libjpeg on bytes in
 * memory. A fatal library error jumps back to the setjmp of the running function, which cleans up
 * and returns a code. For that, setUp and setjmp must both come before jpeg_create_decompress,
 * which can already fail.
 */
#include "engine/render/images/PictureDecoders.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>

#include <jpeglib.h>

/* The decoder's working memory stops here, whatever the stream asks for. */
#define JPEG_MEMORY_LIMIT (256L * 1024L * 1024L)

struct JpegErrors
{
    /* Must stay first: info->err points at this member, and onFatalError casts that pointer back
       to the whole struct. */
    struct jpeg_error_mgr manager;
    jmp_buf recovery;
};

/* The library requires that this handler does not return; its default one would end the process. */
static void onFatalError(j_common_ptr info)
{
    struct JpegErrors* errors = (struct JpegErrors*)info->err;
    longjmp(errors->recovery, 1);
}

/* Warnings about damaged data are dropped, so such a picture still decodes, with whatever the
   library fills in. */
static void onMessage(j_common_ptr info, int level)
{
    (void)info;
    (void)level;
}

static void setUp(struct jpeg_decompress_struct* info, struct JpegErrors* errors)
{
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = onFatalError;
    errors->manager.emit_message = onMessage;
}

int pictureDecodeJpegHeader(const unsigned char* data, size_t size, int* width, int* height)
{
    struct jpeg_decompress_struct info;
    struct JpegErrors errors;
    setUp(&info, &errors);
    if (setjmp(errors.recovery))
    {
        jpeg_destroy_decompress(&info);
        return PICTURE_DECODE_INVALID;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, (unsigned char*)data, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    *width = (int)info.image_width;
    *height = (int)info.image_height;
    jpeg_destroy_decompress(&info);
    return PICTURE_DECODE_OK;
}

int pictureDecodeJpeg(const unsigned char* data, size_t size, uint32_t* pixels, int width, int height)
{
    struct jpeg_decompress_struct info;
    struct JpegErrors errors;
    /* Both change after setjmp and are read after longjmp; without volatile their values would be
       indeterminate there. */
    unsigned char* volatile row = NULL;
    volatile int result = PICTURE_DECODE_INVALID;
    setUp(&info, &errors);
    if (setjmp(errors.recovery))
    {
        free((void*)row);
        jpeg_destroy_decompress(&info);
        return result;
    }
    jpeg_create_decompress(&info);
    /* Has to follow the creation, which sets up info.mem. */
    info.mem->max_memory_to_use = JPEG_MEMORY_LIMIT;
    jpeg_mem_src(&info, (unsigned char*)data, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    if ((int)info.image_width != width || (int)info.image_height != height)
        longjmp(errors.recovery, 1);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    /* The row buffer holds 3 bytes a pixel and the caller's array width × height pixels, so any
       other output shape would overrun them or be misread. */
    if ((int)info.output_width != width || (int)info.output_height != height || info.output_components != 3)
        longjmp(errors.recovery, 1);
    row = (unsigned char*)malloc((size_t)width * 3u);
    if (!row)
    {
        result = PICTURE_DECODE_NO_MEMORY;
        longjmp(errors.recovery, 1);
    }
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW rows[1];
        /* Worked out before the read, which advances output_scanline. */
        uint32_t* out = pixels + (size_t)info.output_scanline * (size_t)width;
        int x;
        rows[0] = row;
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            longjmp(errors.recovery, 1);
        for (x = 0; x < width; ++x)
            out[x] = 0xFF000000u | ((uint32_t)row[3 * x] << 16) | ((uint32_t)row[3 * x + 1] << 8) |
                     (uint32_t)row[3 * x + 2];
    }
    /* Set before finishing: the pixels are complete, so an error in jpeg_finish_decompress still
       returns success. */
    result = PICTURE_DECODE_OK;
    jpeg_finish_decompress(&info);
    free((void*)row);
    jpeg_destroy_decompress(&info);
    return PICTURE_DECODE_OK;
}
