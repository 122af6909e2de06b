/*
 * Builds the text of a font file in one string and returns it, leaving the writing to disk to its
 * caller. The nodes come out in a fixed order: glyphs, then kerning if there is any, then layers.
 * Values go through attribute, which escapes them for XML, while glyphKey and kerningKey first
 * turn a character into the notation used inside the value. The two steps are separate, so "&"
 * stays itself as a key and becomes "&amp;" only in the attribute. Nothing is kept between calls.
 */
#include "tools/fontbake/FontXmlWriter.h"

#include <cstdio>

namespace fontbake
{

namespace
{

// Encodes one code point as one to four UTF-8 bytes. The first byte carries the length mark and
// the top bits, and each later byte carries six bits under 0x80. For example U+00E9 gives C3 A9
// and U+20AC gives E2 82 AC.
std::string utf8(uint32_t c)
{
    std::string out;
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// Gives upper-case digits without leading zeros, so a space is "20" and U+00A0 is "A0". Eight
// digits and the closing zero are the longest result and fit in the buffer.
std::string hex(uint32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", unsigned(c));
    return text;
}

// Picks the characters written by number: controls and the space, the "#" that marks a number, DEL
// to the no-break space, the soft hyphen, the special spaces and direction marks from U+2000, the
// line and paragraph separators, and the byte order mark. XML parsers turn a raw tab or line break
// in an attribute into a space, so such a key would not survive as itself.
bool needsNumber(uint32_t c)
{
    return c <= 0x20 || c == '#' || (c >= 0x7F && c <= 0xA0) || c == 0xAD || (c >= 0x2000 && c <= 0x200F) ||
           c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

// Works byte by byte, which leaves UTF-8 intact: the bytes of a longer sequence are 0x80 or higher
// and cannot match these four characters. An apostrophe may stay because attribute puts values in
// double quotes. Callers pass raw text, as a second pass would turn "&amp;" into "&amp;amp;".
std::string escape(const std::string& text)
{
    std::string out;
    for (const char ch : text)
        switch (ch)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
        }
    return out;
}

// Starts with a space, so calls can be chained straight after a node's name.
std::string attribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + escape(value) + "\"";
}

std::string attribute(const char* name, int value)
{
    return attribute(name, std::to_string(value));
}

// Pads to eight digits so that the alpha pair stays in place: 0x00FFFFFF becomes "#00FFFFFF".
std::string colorText(uint32_t argb)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", unsigned(argb));
    return text;
}

} // namespace

// The key is the whole attribute value, so the number needs no end mark: a space is "#20" and "#"
// itself is "#23".
std::string glyphKey(uint32_t c)
{
    return needsNumber(c) ? "#" + hex(c) : utf8(c);
}

// Here keys stand next to each other, so a number ends in ";". Without it a space followed by "A"
// would read as "#20A" instead of "#20;A". The comma separates groups and the semicolon ends
// numbers, so both are written by number too: "#2C;" and "#3B;".
std::string kerningKey(uint32_t c)
{
    return needsNumber(c) || c == ',' || c == ';' ? "#" + hex(c) + ";" : utf8(c);
}

std::string fontXml(const XmlFont& font)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    if (!font.origin.empty())
        out += "<!-- " + font.origin + " -->\n";
    out += "<root>\n<Font id=\"font\"" + attribute("spacewidth", font.spaceWidth) +
           attribute("lineheight", font.lineHeight) + attribute("baseline", font.baseline) + ">\n";

    out += "<Vector id=\"chars\">\n";
    for (const XmlGlyph& g : font.glyphs)
        out += "<Glyph" + attribute("c", glyphKey(g.c)) + attribute("width", g.width) +
               attribute("sw", g.sw) + attribute("sh", g.sh) + attribute("bx", g.bx) + attribute("by", g.by) +
               attribute("ix", g.ix) + attribute("iy", g.iy) + attribute("sx", g.sx) + attribute("sy", g.sy) +
               "/>\n";
    out += "</Vector>\n";

    // A font without pairs gets no kerning vector at all, unlike the glyphs and layers, whose
    // vectors are written even when empty.
    if (!font.kerning.empty())
    {
        // One entry per amount: groups of a left character and every right one with that amount.
        std::map<int, std::map<uint32_t, std::string>> byAmount;
        for (const auto& pair : font.kerning)
        {
            // Indexing creates the amount and the group on first use. An empty group therefore
            // means a new one, and it must open with the left character before any right one is
            // added.
            std::string& group = byAmount[pair.second][pair.first.first];
            if (group.empty())
                group = kerningKey(pair.first.first);
            group += kerningKey(pair.first.second);
        }
        out += "<Vector id=\"newkerning\">\n";
        for (const auto& amount : byAmount)
        {
            // Joins the groups of one amount with commas. The pairs A-V, A-W and T-o, all at -1,
            // give width="-1" chars="AVW,To". Both maps are ordered, so the same font gives the
            // same text on each run.
            std::string chars;
            for (const auto& group : amount.second)
                chars += (chars.empty() ? "" : ",") + group.second;
            out += "<Kerning" + attribute("width", amount.first) + attribute("chars", chars) + "/>\n";
        }
        out += "</Vector>\n";
    }

    out += "<Vector id=\"layers\">\n";
    for (const XmlLayer& layer : font.layers)
        out += "<Layer" + attribute("mask", layer.mask) + attribute("color", colorText(layer.color)) +
               attribute("padding", layer.padding) + "/>\n";
    out += "</Vector>\n</Font>\n</root>\n";
    return out;
}

} // namespace fontbake
