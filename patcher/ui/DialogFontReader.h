#pragma once
// Reads a font baked by tools/fontbake (its XML and its grey mask picture) into the window's
// glyph font. Both are untrusted bytes: a broken file, or a glyph outside the mask, gives an error
// text and no font.
#include "platform/dialog/GlyphFont.h"

#include <cstddef>
#include <string>

namespace patcher::ui
{

bool readDialogFont(const unsigned char* xml, std::size_t xmlSize, const unsigned char* png,
                    std::size_t pngSize, platform::dialog::GlyphFont& font, std::string& error);

} // namespace patcher::ui
