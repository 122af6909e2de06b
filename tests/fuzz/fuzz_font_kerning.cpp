// fuzz-links: engine_text
// Arbitrary bytes as the kerning of a small font: up to the first line feed the "width" of a
// "newkerning" entry, the rest its "chars" (groups split at ","; "#hex;" names a character), and the
// same again for a "manualkerning" entry. Whatever they hold, the font keeps exactly its own glyphs
// (kerning never makes one for a character it lacks), every amount is finite and layouts measure
// finite.
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/text/fonts/BitmapFont.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace Tovan2;

void addGlyph(PropertyVector& chars, const std::string& c)
{
    PropertyNodePtr glyph = chars.addNode(std::string(), "Glyph");
    glyph->add(new PropertyValue("c", c));
    for (const char* key : {"width", "sw", "sh", "bx", "by"})
        glyph->add(new PropertyValue(key, std::string("5")));
}

void addKerning(PropertyNode& font, const char* key, const std::string& width, const std::string& chars)
{
    PropertyNodePtr entry = font.addVector(key)->addNode(std::string(), "Kerning");
    entry->add(new PropertyValue("width", width));
    entry->add(new PropertyValue("chars", chars));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string width = input.substr(0, split);
    const std::string chars = split == std::string::npos ? std::string() : input.substr(split + 1);

    PropertyNode font("font", "Font");
    font.add(new PropertyValue("spacewidth", std::string("4")));
    PropertyVectorPtr glyphs = font.addVector("chars");
    for (const char* c : {"A", "V", "#2026", "#", ",", "#10FFFF"})
        addGlyph(*glyphs, c);
    addKerning(font, "newkerning", width, chars);
    addKerning(font, "manualkerning", chars.substr(0, 8), width + "," + chars);

    std::vector<std::string> problems, skipped;
    BitmapFont made(font, nullptr, &problems, &skipped);
    // The three space glyphs and the six above, nothing more.
    if (!problems.empty() || made.getGlyphCount() != 9)
        std::abort();
    for (uint32_t c : {0x41u, 0x56u, 0x2026u, 0x2Cu, 0x10FFFFu, 0x20u})
        for (const auto& [right, amount] : made.getGlyph(c).kerning)
            if (!std::isfinite(amount))
                std::abort();
    const std::string text = chars.substr(0, 256);
    for (int which = 0; which < 3; ++which)
        if (!std::isfinite(made.measure(text, 1.0f, which, 0, -1)))
            std::abort();
    return 0;
}
