/*
 * Builds one layer of a bitmap font from its node and answers where a character's cell lies in the
 * layer's image. fromNode reads colour and padding first, because the constructor takes both, and
 * then fills the position table from the optional "chars" list. The layer starts with a null
 * image, which is handed over later through setImage. Bad input does not stop the reading; it is
 * noted in one of two lists that the caller passes in.
 */
#include "engine/text/fonts/FontLayer.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/text/TextFormat.h"
#include "engine/render/images/Image.h"
#include "engine/text/fonts/FontCharacters.h"
#include "engine/text/fonts/FontFileValues.h"

namespace Tovan2
{

FontLayer::FontLayer(std::shared_ptr<Image> image, float padding, const Color& color)
    : m_image(std::move(image)), m_padding(padding), m_color(color)
{
}

FontLayer::~FontLayer() = default;

// x and y are written only when the character is found, so a caller's preset values survive a
// miss.
bool FontLayer::findPosition(int c, float& x, float& y) const
{
    const auto found = m_positions.find(c);
    if (found == m_positions.end())
        return false;
    x = found->second.first;
    y = found->second.second;
    return true;
}

std::shared_ptr<FontLayer> FontLayer::fromNode(const PropertyNode& node, std::vector<std::string>& problems,
                                               std::vector<std::string>* skipped)
{
    Color color = Color::fromColor32(0);
    if (const std::string* text = fontfile::findText(node, "color"))
        color.setColor32(uint32_t(stringToInt(*text)));
    else
        problems.push_back("a layer lacks \"color\"");

    float padding = 0.0f;
    if (const std::string* text = fontfile::findText(node, "padding"))
        padding = fontfile::readFloatText(*text, "a layer's \"padding\"", problems);
    else
        problems.push_back("a layer lacks \"padding\"");
    // A padding of -3 or 300 ends as 0 with a problem, while 256 is kept. A number that
    // readFloatText refused arrives here as 0, so it is reported only once.
    if (padding < 0.0f || padding > MAX_PADDING)
    {
        problems.push_back("a layer's \"padding\" is out of range");
        padding = 0.0f;
    }

    auto layer = std::make_shared<FontLayer>(nullptr, padding, color);
    const PropertyVectorPtr chars = node.getVector("chars");
    if (!chars)
        return layer;
    for (int32_t i = 0; i < chars->size(); ++i)
    {
        const PropertyNodePtr entry = chars->getNode(i);
        // An entry that is no node is passed over silently but still counts in i, so the numbers
        // in the messages match the places in the file.
        if (!entry)
            continue;
        const std::string where = "layer position " + std::to_string(i);
        const std::string* c = fontfile::findText(*entry, "c");
        const std::string* sx = fontfile::findText(*entry, "sx");
        const std::string* sy = fontfile::findText(*entry, "sy");
        uint32_t code = 0;
        // The three pointers have to be tested before the branches below dereference them. When a
        // character is listed twice, its later position replaces the earlier one.
        if (!c || !sx || !sy)
            problems.push_back(where + " lacks \"c\", \"sx\" or \"sy\"");
        else if (!readGlyphCharacter(*c, code))
        {
            if (skipped)
                skipped->push_back(where + " names no character");
        }
        else
            layer->setPosition(int(code), fontfile::readFloatText(*sx, where + " \"sx\"", problems),
                               fontfile::readFloatText(*sy, where + " \"sy\"", problems));
    }
    return layer;
}

} // namespace Tovan2
