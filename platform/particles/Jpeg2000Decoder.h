#pragma once
// JPEG 2000 textures (a JP2 file or a bare codestream) decoded with OpenJPEG, from memory only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/particles/TextureDecoder.h"

namespace platform::particles
{

// Grey, grey and alpha, RGB or RGBA of up to 16 bits per component, without subsampling. The size
// is checked from the header before any pixel is decoded.
bool decodeJpeg2000(const std::vector<uint8_t>& bytes, DecodedTexture& out, std::string& error);

} // namespace platform::particles
