#pragma once
// Small font files written in the tests: the typed XML of a "font" node, glyph and layer elements,
// and fonts parsed from them without going through files.
#include "engine/core/property/PropertyStore.h"
#include "engine/text/fonts/BitmapFont.h"

#include <memory>
#include <string>
#include <vector>

namespace fonttest
{

// A glyph element. extra holds more attributes (" ix=\"1\" iy=\"0\"").
inline std::string glyph(const std::string& c, float width, float sw, float sh, float bx = 0.0f,
                         float by = 0.0f, const std::string& extra = std::string())
{
    auto number = [](float v)
    {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    };
    return "<Glyph c=\"" + c + "\" width=\"" + number(width) + "\" sw=\"" + number(sw) + "\" sh=\"" +
           number(sh) + "\" bx=\"" + number(bx) + "\" by=\"" + number(by) + "\"" + extra + "/>";
}

inline std::string layer(const std::string& attributes, const std::string& body = std::string())
{
    return "<Layer " + attributes + ">" + body + "</Layer>";
}

// A font file: the font node's attributes, its glyph elements, then whatever else it holds
// (kerning and layer vectors).
inline std::string fontFile(const std::string& attributes, const std::string& glyphs,
                            const std::string& rest = std::string())
{
    return "<root><Font id=\"font\" " + attributes + "><Vector id=\"chars\">" + glyphs + "</Vector>" + rest +
           "</Font></root>";
}

inline std::string vector(const std::string& id, const std::string& body)
{
    return "<Vector id=\"" + id + "\">" + body + "</Vector>";
}

// The font of the file's "font" node; empty when the text is no property file or has no such node.
inline std::shared_ptr<Tovan2::BitmapFont> parseFont(const std::string& xml,
                                                     std::vector<std::string>* problems = nullptr,
                                                     std::vector<std::string>* skipped = nullptr)
{
    Tovan2::PropertyStore store;
    if (!store.parseText(xml))
        return nullptr;
    const Tovan2::PropertyNodePtr node = store.getNode("font");
    if (!node)
        return nullptr;
    return std::make_shared<Tovan2::BitmapFont>(*node, nullptr, problems, skipped);
}

} // namespace fonttest
