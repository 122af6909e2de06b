#pragma once
// Decodes a texture of a particle file into kit pixels (KitBitmap's layout). Pictures larger than
// MAX_SIDE on a side are refused before their pixels are decoded.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/particles/EffectFile.h"

namespace platform::particles
{

struct DecodedTexture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The device packs textures into 1024 × 1024 atlases with a one-pixel border around each: a
// larger side could never be drawn, so the file is refused rather than drawn untextured.
constexpr int MAX_TEXTURE_SIDE = 1022;

// False with a reason in error when the bytes are not a picture of the kind that can be used.
bool decodeTexture(const EncodedTexture& texture, DecodedTexture& out, std::string& error);

} // namespace platform::particles
