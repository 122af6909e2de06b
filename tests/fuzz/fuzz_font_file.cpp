// fuzz-links: engine_text
// Arbitrary bytes read as a font file: the font and its layers are built from whatever parses, and
// the text of the file itself is then laid out, measured and turned into glyph quads. Nothing may
// crash, loop or give a non-finite measure.
#include "engine/core/geometry/Quad.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/fonts/TextLayout.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tovan2::PropertyStore store;
    if (!store.parseText(reinterpret_cast<const char*>(data), size))
        return 0;
    const Tovan2::PropertyNodePtr node = store.getNode("font");
    if (!node)
        return 0;
    std::vector<std::string> problems;
    Tovan2::BitmapFont font(*node, nullptr, &problems);
    if (const Tovan2::PropertyVectorPtr layers = node->getVector("layers"))
        for (int32_t i = 0; i < layers->size() && i < 64; ++i)
            if (const Tovan2::PropertyNodePtr layer = layers->getNode(i))
                font.addLayer(Tovan2::FontLayer::fromNode(*layer, problems));

    const std::string text(reinterpret_cast<const char*>(data), size < 256 ? size : 256);
    for (int which = 0; which < 3; ++which)
        if (!std::isfinite(font.measure(text, 1.0f, which, 0, -1)))
            std::abort();
    Tovan2::TextLayout layout;
    font.layout(text, layout, 0.0f, 3, 40);
    Tovan2::Quad quad;
    for (int k = -1; k < font.getLayerCount(); ++k)
    {
        const std::shared_ptr<Tovan2::FontLayer> layer = k >= 0 ? font.getLayer(k) : nullptr;
        for (const unsigned char c : text.substr(0, 32))
            font.setupGlyphQuad(quad, layer.get(), c);
    }
    return 0;
}
