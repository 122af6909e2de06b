/*
 * Copies packed pixels into one full-size plane per component, then runs OpenJPEG's encoder on a
 * stream whose callbacks append to a string. That stream only goes forward: writes and skips
 * lengthen the string and seeks are refused. If an encoder step fails, the result is an empty
 * string.
 */
#pragma once
// JPEG 2000 codestreams made in memory with OpenJPEG for the texture tests: lossless, one tile,
// grey, grey and alpha, RGB or RGBA from packed ARGB pixels.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <openjpeg.h>

namespace jpeg2000test
{

struct Output
{
    std::string bytes;
};

inline OPJ_SIZE_T writeBytes(void* buffer, OPJ_SIZE_T count, void* user)
{
    static_cast<Output*>(user)->bytes.append(static_cast<const char*>(buffer), count);
    return count;
}

// Skipped bytes are filled with zeros, so whatever is written next still lands at its right
// offset.
inline OPJ_OFF_T skipBytes(OPJ_OFF_T count, void* user)
{
    auto* out = static_cast<Output*>(user);
    out->bytes.append(size_t(count), '\0');
    return count;
}

inline OPJ_BOOL seekTo(OPJ_OFF_T, void*)
{
    return OPJ_FALSE;
}

// components: 1 grey (from red), 2 grey and alpha, 3 RGB, 4 RGBA.
inline std::string encode(int width, int height, const std::vector<uint32_t>& argb, int components)
{
    std::vector<opj_image_cmptparm_t> parameters(static_cast<size_t>(components));
    // Zeroing leaves each component unsigned and at offset 0; a step of 1 both ways gives it full
    // resolution.
    for (opj_image_cmptparm_t& p : parameters)
    {
        std::memset(&p, 0, sizeof p);
        p.dx = p.dy = 1;
        p.w = OPJ_UINT32(width);
        p.h = OPJ_UINT32(height);
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(OPJ_UINT32(components), parameters.data(),
                                          components >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    // opj_image_create does not derive the image area from the components, so its far corner is
    // set by hand.
    image->x1 = OPJ_UINT32(width);
    image->y1 = OPJ_UINT32(height);
    // The row is components - 1, the column the component: 0x80FF4020 as RGBA gives FF, 40, 20,
    // 80, as grey and alpha FF, 80. The planes hold width × height samples, so argb must not have
    // more pixels.
    const int shifts[4][4] = {{16}, {16, 24}, {16, 8, 0}, {16, 8, 0, 24}};
    for (int c = 0; c < components; ++c)
        for (size_t i = 0; i < argb.size(); ++i)
            image->comps[c].data[i] = OPJ_INT32((argb[i] >> shifts[components - 1][c]) & 0xFF);
    if (components == 2 || components == 4)
        image->comps[components - 1].alpha = 1;

    opj_cparameters_t options;
    opj_set_default_encoder_parameters(&options);
    // A single resolution means no wavelet split, which lets even a 1 × 1 picture be encoded.
    options.numresolution = 1;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    Output out;
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, writeBytes);
    opj_stream_set_skip_function(stream, skipBytes);
    opj_stream_set_seek_function(stream, seekTo);
    const bool ok = opj_setup_encoder(codec, &options, image) && opj_start_compress(codec, image, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? out.bytes : std::string();
}

} // namespace jpeg2000test
