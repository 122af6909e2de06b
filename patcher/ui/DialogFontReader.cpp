/*
 * Builds a glyph font from two byte buffers, a PNG mask and an XML description, and reports
 * failure as false plus a text. The mask is decoded first because its width and height bound the
 * rectangles read from the XML afterwards. The helpers readInt and readCharacter turn single
 * attributes into values and refuse them whole rather than guess. Glyphs gather in a local map,
 * and the caller's font receives them only once every check has passed.
 */
#include "patcher/ui/DialogFontReader.h"

#include "platform/dialog/PngDecoder.h"

#include <tinyxml.h>

#include <cstdlib>
#include <map>

namespace patcher::ui
{

using platform::dialog::Glyph;

namespace
{

// A whole number attribute within ±limit; false when absent or malformed.
bool readInt(const TiXmlElement& element, const char* name, int limit, int& value)
{
    const char* text = element.Attribute(name);
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtol stops at the first foreign character, so "12px" leaves end on "p" and is refused. A
    // number too large for long comes back as the largest long, which the limit then rejects.
    const long number = std::strtol(text, &end, 10);
    if (*end != '\0' || number < -limit || number > limit)
        return false;
    value = static_cast<int>(number);
    return true;
}

// The glyph's character: one UTF-8 character, or "#" and its code in hexadecimal.
bool readCharacter(const char* text, char32_t& c)
{
    if (!text || !*text)
        return false;
    // A lone "#" is the character itself, while "#41" is read as hexadecimal 41, the letter A.
    if (text[0] == '#' && text[1] != '\0')
    {
        char* end = nullptr;
        const unsigned long code = std::strtoul(text + 1, &end, 16);
        if (*end != '\0' || code == 0 || code > 0x10FFFF)
            return false;
        c = static_cast<char32_t>(code);
        return true;
    }
    const std::u32string decoded = platform::dialog::decodeUtf8(text);
    // U+FFFD counts as a failed decode here; a font that has a glyph for it must write "#FFFD".
    if (decoded.size() != 1 || decoded[0] == U'\uFFFD')
        return false;
    c = decoded[0];
    return true;
}

} // namespace

bool readDialogFont(const unsigned char* xml, std::size_t xmlSize, const unsigned char* png,
                    std::size_t pngSize, platform::dialog::GlyphFont& font, std::string& error)
{
    // Emptied before anything can fail, so a false return never leaves the caller with an earlier
    // font.
    font = platform::dialog::GlyphFont();
    platform::dialog::RgbaImage mask;
    if (!platform::dialog::decodePng(png, pngSize, mask, error))
    {
        error = "font mask: " + error;
        return false;
    }
    TiXmlDocument document;
    // Parse needs terminated text and the buffer carries only a size, hence the copy; a null
    // buffer becomes empty text.
    const std::string text(reinterpret_cast<const char*>(xml), xml ? xmlSize : 0);
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
    {
        error = std::string("font file: ") + document.ErrorDesc();
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* node = root ? root->FirstChildElement("Font") : nullptr;
    int spaceWidth = 0, lineHeight = 0;
    if (!node || !readInt(*node, "spacewidth", 1000, spaceWidth) ||
        !readInt(*node, "lineheight", 1000, lineHeight) || lineHeight <= 0)
    {
        error = "font file: no font node with its space width and line height";
        return false;
    }
    std::map<char32_t, Glyph> glyphs;
    for (const TiXmlElement* vector = node->FirstChildElement("Vector"); vector;
         vector = vector->NextSiblingElement("Vector"))
    {
        const char* id = vector->Attribute("id");
        if (!id || std::string(id) != "chars")
            continue;
        for (const TiXmlElement* entry = vector->FirstChildElement("Glyph"); entry;
             entry = entry->NextSiblingElement("Glyph"))
        {
            char32_t c = 0;
            Glyph glyph;
            // readInt also lets negative values down to -limit through, so position and size are
            // tested again below. The sums matter too: in a mask 256 wide, sx 250 and sw 10 each
            // pass alone, but 260 exceeds the width. Offsets may stay negative.
            if (!readCharacter(entry->Attribute("c"), c) ||
                !readInt(*entry, "sx", mask.width, glyph.sourceX) ||
                !readInt(*entry, "sy", mask.height, glyph.sourceY) ||
                !readInt(*entry, "sw", mask.width, glyph.width) ||
                !readInt(*entry, "sh", mask.height, glyph.height) ||
                !readInt(*entry, "bx", 1000, glyph.offsetX) || !readInt(*entry, "by", 1000, glyph.offsetY) ||
                !readInt(*entry, "width", 1000, glyph.advance) || glyph.sourceX < 0 || glyph.sourceY < 0 ||
                glyph.width < 0 || glyph.height < 0 || glyph.sourceX + glyph.width > mask.width ||
                glyph.sourceY + glyph.height > mask.height)
            {
                error = "font file: a glyph entry is malformed or lies outside the mask";
                return false;
            }
            // A character listed twice keeps its last entry, also across several "chars" vectors.
            glyphs[c] = glyph;
        }
    }
    if (glyphs.empty())
    {
        error = "font file: no glyphs";
        return false;
    }
    font = platform::dialog::GlyphFont(std::move(mask), std::move(glyphs), spaceWidth, lineHeight);
    return true;
}

} // namespace patcher::ui
