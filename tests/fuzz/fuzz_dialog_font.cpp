// fuzz-links: patcher_ui
// The installer window's font reader: the font's XML, a NUL byte, then its mask picture. A font it
// accepts is measured, laid out and wrapped over text taken from the input.
#include "patcher/ui/DialogFontReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t xmlSize = split ? static_cast<size_t>(split - data) : size;
    const uint8_t* png = split ? split + 1 : data + size;
    const size_t pngSize = static_cast<size_t>(data + size - png);
    platform::dialog::GlyphFont font;
    std::string error;
    if (!patcher::ui::readDialogFont(data, xmlSize, png, pngSize, font, error))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), xmlSize < 200 ? xmlSize : 200);
    font.measure(text);
    font.layoutLine(text);
    font.wrap(text, static_cast<int>(size % 300));
    font.missingCharacters(text);
    return 0;
}
