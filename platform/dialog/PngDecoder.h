#pragma once
// Reads a PNG file held in memory into an RGBA picture. The bytes are untrusted: a broken or
// oversized picture gives an error text and leaves the picture empty.
#include "platform/dialog/RgbaImage.h"

#include <cstddef>
#include <string>

namespace platform::dialog
{

// Larger than any picture the installer's window shows, small enough that a forged header cannot
// make it allocate much.
constexpr int MaxPngSide = 4096;

bool decodePng(const unsigned char* data, size_t size, RgbaImage& image, std::string& error);

} // namespace platform::dialog
