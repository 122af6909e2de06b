/*
 * Turns the "font" node of a font file into a table of glyph records and places text with them.
 * The constructor reads spaces, then glyphs, then kerning, because each step writes into the
 * records left by the one before, and finishes with the default glyph and the ASCII table. Outside
 * ASCII, resolveGlyph picks the record that stands for a character. The layout moves a pen along
 * the text, and measure runs that same layout to return one of its maxima. Layers added later
 * widen the padding the pen starts from.
 */
#include "engine/text/fonts/BitmapFont.h"

#include "engine/core/geometry/Quad.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/Log.h"
#include "engine/core/text/TextFormat.h"
#include "engine/core/text/UTF8String.h"
#include "engine/text/fonts/FontCharacters.h"
#include "engine/text/fonts/FontFileValues.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/fonts/TextLayout.h"

#include <algorithm>

namespace Tovan2
{

BitmapFont::BitmapFont(const PropertyNode& fontNode, std::shared_ptr<Image> image,
                       std::vector<std::string>* problems, std::vector<std::string>* skipped)
    : m_image(std::move(image)), m_glyphQuad(std::make_shared<Quad>())
{
    // Local lists stand in for those the caller left out, so the readers can append without
    // testing for null.
    std::vector<std::string> ownProblems, ownSkipped;
    std::vector<std::string>& found = problems ? *problems : ownProblems;
    std::vector<std::string>& passed = skipped ? *skipped : ownSkipped;

    m_charSpacing = fontfile::readMetric(fontNode, "charspacing", false, 0.0f, "the font", found);
    if (fontNode.getValue("spacewidth"))
    {
        const float s = fontfile::readMetric(fontNode, "spacewidth", false, 0.0f, "the font", found);
        // These records exist before readGlyphs runs, so a "chars" node for one of these
        // characters overwrites the widths set here, and kerning can have a space on its left even
        // when "chars" lacks it.
        for (const int c : {0x20, 0xA0, 0x2002})
        {
            Glyph& glyph = m_glyphs[c];
            glyph.sw = s;
            // A "spacewidth" of 10 moves the pen by 10 for U+0020 and U+00A0 and by 5 for U+2002,
            // while sw is 10 for all three.
            glyph.width = c == 0x2002 ? s * 0.5f : s;
        }
    }
    m_lineHeight = fontfile::readMetric(fontNode, "lineheight", false, 0.0f, "the font", found);
    m_baseline = fontfile::readMetric(fontNode, "baseline", false, 0.0f, "the font", found);
    readGlyphs(fontNode, found, passed);
    // Both lists assign into the same kerning maps, so the order of these two calls decides which
    // amount a pair ends up with.
    readKerning(fontNode, "newkerning", passed);
    readKerning(fontNode, "manualkerning", passed);

    // Characters the font cannot show stand in a box about two spaces wide, at the mean bearing.
    float bearings = 0.0f;
    // The mean runs over all records, including those made from "spacewidth".
    for (const auto& entry : m_glyphs)
        bearings += entry.second.bx;
    m_defaultGlyph.bx = m_glyphs.empty() ? 0.0f : bearings / float(m_glyphs.size());
    const float spaceWidth = getGlyph(0x20).width;
    m_defaultGlyph.sw = 2.0f * spaceWidth;
    m_defaultGlyph.width = 2.0f * spaceWidth;
    // Must follow the last insertion into m_glyphs. The map keeps its elements in place when it
    // grows, but an ASCII glyph added later would stay hidden behind the default glyph, and an
    // erased one would leave a dangling pointer here.
    for (uint32_t c = 0; c < 0x80; ++c)
        m_asciiGlyphs[c] = &getGlyph(c);
}

BitmapFont::~BitmapFont() = default;

void BitmapFont::readGlyphs(const PropertyNode& fontNode, std::vector<std::string>& problems,
                            std::vector<std::string>& skipped)
{
    const PropertyVectorPtr chars = fontNode.getVector("chars");
    // Without "chars" the constructor still completes; characters with no record from "spacewidth"
    // then take the default glyph.
    if (!chars)
    {
        problems.push_back("the font lacks \"chars\"");
        return;
    }
    for (int32_t i = 0; i < chars->size(); ++i)
    {
        const PropertyNodePtr node = chars->getNode(i);
        if (!node)
            continue;
        const std::string where = "glyph " + std::to_string(i);
        // The list may already hold entries from the caller or from earlier glyphs, so a glyph is
        // judged by whether the list grew. Reading goes on after the first problem, which lets one
        // pass report all the faults of a glyph before it is dropped.
        const size_t before = problems.size();
        uint32_t c = 0;
        const std::string* text = fontfile::findText(*node, "c");
        if (!text)
            problems.push_back(where + " lacks \"c\"");
        else if (!readGlyphCharacter(*text, c))
        {
            skipped.push_back(where + " names no character");
            continue;
        }
        Glyph read;
        read.width = fontfile::readMetric(*node, "width", true, 0.0f, where, problems);
        read.sw = fontfile::readMetric(*node, "sw", true, 0.0f, where, problems);
        read.sh = fontfile::readMetric(*node, "sh", true, 0.0f, where, problems);
        read.bx = fontfile::readMetric(*node, "bx", true, 0.0f, where, problems);
        read.by = fontfile::readMetric(*node, "by", true, 0.0f, where, problems);
        const bool hasCell = node->getValue("ix") != nullptr;
        if (hasCell)
        {
            read.ix = stringToInt(*fontfile::findText(*node, "ix"));
            if (const std::string* iy = fontfile::findText(*node, "iy"))
                read.iy = stringToInt(*iy);
            else
                problems.push_back(where + " has \"ix\" but lacks \"iy\"");
            // Cells are counted in a texture of at most 1024 pixels: anything larger is garbage.
            if (read.ix < 0 || read.iy < 0 || read.ix > 65536 || read.iy > 65536)
                problems.push_back(where + " has a cell index out of range");
        }
        const bool hasSource = node->getValue("sx") != nullptr;
        if (hasSource)
        {
            read.sx = fontfile::readMetric(*node, "sx", true, 0.0f, where, problems);
            read.sy = fontfile::readMetric(*node, "sy", true, 0.0f, where, problems);
        }
        if (read.sw < 0.0f || read.sh < 0.0f)
            problems.push_back(where + " has a negative size");
        if (problems.size() != before)
            continue;

        // A later node for the same character overwrites the earlier values, its kerning stays.
        Glyph& glyph = m_glyphs[int(c)];
        glyph.width = read.width;
        glyph.sw = read.sw;
        glyph.sh = read.sh;
        glyph.bx = read.bx;
        glyph.by = read.by;
        // Cell and source position are optional. A later node for the same character that omits
        // them leaves the earlier node's values in place.
        if (hasCell)
        {
            glyph.ix = read.ix;
            glyph.iy = read.iy;
        }
        if (hasSource)
        {
            glyph.sx = read.sx;
            glyph.sy = read.sy;
        }
        // With sh 20 and by 5 the bottom is 25. The maximum never shrinks, so a glyph overwritten
        // by a later node still counts with its earlier bottom.
        m_maxGlyphBottom = std::max(m_maxGlyphBottom, read.sh + read.by);
    }
}

void BitmapFont::readKerning(const PropertyNode& fontNode, const char* key, std::vector<std::string>& skipped)
{
    const PropertyVectorPtr entries = fontNode.getVector(key);
    if (!entries)
        return;
    for (int32_t i = 0; i < entries->size(); ++i)
    {
        const PropertyNodePtr node = entries->getNode(i);
        if (!node)
            continue;
        const std::string where = std::string(key) + " entry " + std::to_string(i);
        // An entry without "width" assigns 0 to its pairs, which cancels an amount that an earlier
        // entry gave them.
        float amount = 0.0f;
        if (const std::string* width = fontfile::findText(*node, "width"))
        {
            // A number that cannot be used is recognised by the note it adds to skipped; the whole
            // entry is then passed over.
            const size_t before = skipped.size();
            amount = fontfile::readFloatText(*width, where + " \"width\"", skipped);
            if (skipped.size() != before)
                continue;
        }
        const std::string* chars = fontfile::findText(*node, "chars");
        if (!chars)
            continue;
        // Each group is one left character followed by all its right ones: "AVW,To" with width -2
        // sets A-V, A-W and T-o to -2. A comma written as "#2C;" survives the split and is decoded
        // afterwards.
        ROVodiru<std::string> groups;
        splitString(*chars, groups, ",");
        // Counted over the whole entry, so that it adds at most one note of each kind however many
        // groups fail.
        int unreadable = 0;
        int lacking = 0;
        for (int32_t g = 0; g < groups.size(); ++g)
        {
            const std::vector<uint32_t> text = decodeCharacters(groups[g]);
            if (text.size() < 2)
                continue;
            size_t p = 0;
            uint32_t left = 0;
            // Without its left character the rest of the group has no record to go into, so the
            // group is dropped.
            if (!readKerningCharacter(text, p, left))
            {
                ++unreadable;
                continue;
            }
            const auto glyph = m_glyphs.find(int(left));
            if (glyph == m_glyphs.end())
            {
                ++lacking;
                continue;
            }
            // Ends even on bad input, because readKerningCharacter moves p forward whether or not
            // the character could be read.
            while (p < text.size())
            {
                uint32_t right = 0;
                if (readKerningCharacter(text, p, right))
                    glyph->second.kerning[int(right)] = amount;
                else
                    ++unreadable;
            }
        }
        if (unreadable > 0)
            skipped.push_back(where + " has " + std::to_string(unreadable) + " unreadable character(s)");
        if (lacking > 0)
            skipped.push_back(where + " kerns " + std::to_string(lacking) +
                              " character(s) the font has no glyph of");
    }
}

uint32_t BitmapFont::resolveGlyph(uint32_t c) const
{
    // Printable ASCII returns here even without a record, so it never takes a look-alike: a
    // missing backquote becomes the default glyph, not an apostrophe.
    if ((c >= 32 && c <= 126) || isBreakSpace(c) || m_glyphs.count(int(c)))
        return c;
    for (const std::vector<uint32_t>& group : lookalikeGroups())
    {
        if (std::find(group.begin(), group.end(), c) == group.end())
            continue;
        // The order within a group is the order of preference. For a missing U+2019 the straight
        // quote U+0027 is tried first, then the others in turn.
        for (const uint32_t candidate : group)
            if (m_glyphs.count(int(candidate)))
                return candidate;
    }
    return 0;
}

const Glyph& BitmapFont::getGlyph(uint32_t c) const
{
    const uint32_t resolved = resolveGlyph(c);
    if (resolved == 0)
        return m_defaultGlyph;
    // Printable ASCII and break spaces resolve to themselves even when the font lacks them.
    const auto found = m_glyphs.find(int(resolved));
    return found == m_glyphs.end() ? m_defaultGlyph : found->second;
}

bool BitmapFont::hasGlyph(uint32_t c) const
{
    const uint32_t resolved = resolveGlyph(c);
    // Stricter than canDisplay: a printable ASCII character without a record resolves to itself,
    // yet has no glyph, and draw shows it as a box.
    return resolved != 0 && m_glyphs.count(int(resolved)) != 0;
}

float BitmapFont::getKerning(const Glyph& glyph, uint32_t next)
{
    const auto found = glyph.kerning.find(int(next));
    return found == glyph.kerning.end() ? 0.0f : found->second;
}

std::shared_ptr<FontLayer> BitmapFont::getLayer(int index) const
{
    if (index < 0 || index >= m_layers.size())
    {
        logPrintf("BitmapFont: layer %d asked for, the font has %d.\n", index, int(m_layers.size()));
        return nullptr;
    }
    return m_layers[index];
}

void BitmapFont::addLayer(const std::shared_ptr<FontLayer>& layer)
{
    if (!layer)
        return;
    m_layers.pushBack(layer);
    // The layout takes its padding from this maximum, so placements computed before a layer with a
    // larger padding was added no longer match the font.
    m_maxPadding = std::max(m_maxPadding, layer->getPadding());
}

float BitmapFont::getLineHeight() const
{
    // A line height that is absent, 0 or negative gives way to the natural one: a largest padding
    // of 3 and a lowest glyph bottom of 25 make 31.
    return m_lineHeight > 0.0f ? m_lineHeight : getNaturalLineHeight();
}

Color BitmapFont::getDefaultColor() const
{
    if (m_layers.size() == 0)
        return Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The last layer is the one draw puts down first, beneath the others.
    return m_layers[m_layers.size() - 1]->getColor();
}

void BitmapFont::layout(const UTF8String& text, TextLayout& out, float extraSpacing, int start, int count)
{
    // Plain ASCII is its own code points; anything else is decoded.
    const std::string& bytes = text.str();
    std::vector<uint32_t> characters;
    if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
        characters.assign(bytes.begin(), bytes.end());
    else
        characters = decodeCharacters(bytes);
    const int n = int(characters.size());
    start = std::max(start, 0);
    if (start >= n)
        return;
    // Comparing with n - start instead of adding start and count keeps a huge count from
    // overflowing.
    if (count < 0 || count > n - start)
        count = n - start;
    if (count <= 0)
        return;

    const float padding = getMaxPadding();
    const float spacing = m_charSpacing + extraSpacing;
    float pen = padding;
    float prevRight = 0.0f;
    for (int i = start; i < start + count; ++i)
    {
        const uint32_t c = characters[size_t(i)];
        const Glyph& glyph = glyphFor(c);
        float w = glyph.sw;
        // Measures a space from the right edge of the previous glyph rather than from the pen.
        // With prevRight 30, pen 32, sw 8 and bx 0, w is 6 and the space ends at 38, which is 30 +
        // 8.
        if (isBreakSpace(c))
            w = glyph.sw + (prevRight - pen);
        float left = pen + glyph.bx;
        if (i == 0)
        {
            // The text's first glyph starts at the padding whatever its bearing.
            left = pen;
            // Takes the bearing off the advance too, so the following glyphs keep their distance
            // from the first. With padding 2, bx 3, width 10 and spacing 1, left is 2 and the pen
            // moves to -1 and then to 10.
            pen -= glyph.bx;
        }
        const bool last = i + 1 >= n;
        GlyphPlacement placement;
        placement.left = left;
        placement.top = glyph.by + padding;
        placement.inkRight = left + w + padding;
        placement.advance = pen + glyph.width + spacing;
        // The right padding counts at the end of the text and not at the end of a range: left 12,
        // w 8 and padding 2 give 20 inside the text and 22 for its last character.
        placement.tightRight = last ? left + w + padding : left + w;
        out.placements.pushBack(placement);
        out.maxInkRight = std::max(out.maxInkRight, placement.inkRight);
        out.maxAdvance = std::max(out.maxAdvance, placement.advance);
        out.maxTightRight = std::max(out.maxTightRight, placement.tightRight);

        pen += glyph.width + spacing;
        // Kerning is added after the placement is stored, so it shifts the next glyph and leaves
        // this one's advance unchanged. Testing last first keeps the index i + 1 within the text.
        if (!last && !glyph.kerning.empty())
            pen += getKerning(glyph, characters[size_t(i) + 1]);
        prevRight = left + glyph.sw;
    }
}

float BitmapFont::measure(const UTF8String& text, float extraSpacing, int which, int start, int count)
{
    TextLayout result;
    layout(text, result, extraSpacing, start, count);
    // An empty range of a non-empty text has the advance at which the pen would start, the
    // padding; the other measures, and an empty text, give 0.
    if (result.placements.size() == 0)
        return !text.empty() && which == MeasureAdvance ? getMaxPadding() : 0.0f;
    switch (which)
    {
    case MeasureInkRight:
        return result.maxInkRight;
    case MeasureAdvance:
        return result.maxAdvance;
    case MeasureTightRight:
        return result.maxTightRight;
    default:
        return 0.0f;
    }
}

} // namespace Tovan2
