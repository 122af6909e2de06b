/*
 * Carries out the markup tags on a text that is being laid out. Each constructor registers its
 * names in order, and a name's position comes back to apply as the index. The handlers work
 * through the host: they change its StyleState (pen, stacks, tab stops) or call it for fonts,
 * images, lines and width. Opening tags push onto a stack and closing tags pop it, so nested tags
 * unwind in reverse order. The colour stack holds the new colours themselves, whereas the other
 * stacks hold the value to go back to.
 */
#include "engine/text/markup/StyleFormat.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/markup/StyleParser.h"
#include "engine/text/markup/StyleState.h"
#include "engine/text/markup/iStyleHost.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Tovan2
{

namespace
{

// A "%i" or "%d" read of the text's start (base 0 or 10): false when no number starts it. Values
// beyond an int are clamped.
bool readLeadingInt(const std::string& text, int base, int& out)
{
    // Reading stops at the first character that does not fit, so "12px" gives 12. With base 0 a
    // prefix sets the base: "0x20" is 32 and "010" is 8.
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, base);
    if (end == begin)
        return false;
    // strtoll stops at the limits of long long, so even a number too long for that type ends as
    // INT_MIN or INT_MAX.
    out = int(std::clamp<long long>(value, INT_MIN, INT_MAX));
    return true;
}

// An empty stack stays as it is, so a closing tag without an opening one does nothing.
template <class T> void popTop(ROVodiru<T>& stack)
{
    if (stack.size() > 0)
        stack.erase(stack.end() - 1, stack.end());
}

// The text up to the first comma, and what follows it (empty when there is no comma).
void splitAtComma(const std::string& text, std::string& before, std::string& after, bool& hasComma)
{
    // Only the first comma splits: "a,b,c" gives "a" and "b,c". Without a comma, substr with npos
    // takes the whole text.
    const size_t comma = text.find(',');
    hasComma = comma != std::string::npos;
    before = text.substr(0, comma);
    after = hasComma ? text.substr(comma + 1) : std::string();
}

// The push happens even for an unknown word (-1), which leaves the setting alone. Otherwise the
// closing tag would pop the entry of an outer tag.
void pushAndSet(ROVodiru<int>& stack, int& setting, int word)
{
    stack.pushBack(setting);
    if (word >= 0)
        setting = word;
}

void pop(ROVodiru<int>& stack, int& setting)
{
    if (stack.size() == 0)
        return;
    // The value must be read before popTop erases it.
    setting = stack[stack.size() - 1];
    popTop(stack);
}

} // namespace

StyleFormat::~StyleFormat() = default;

FormatNewLine::FormatNewLine()
{
    addName("br");
}

void FormatNewLine::apply(int /*index*/, const std::string& /*value*/, iStyleHost& host)
{
    host.newLine();
}

FormatColor::FormatColor()
{
    addName("color");
    addName("/color");
}

void FormatColor::apply(int index, const std::string& value, iStyleHost& host)
{
    StyleState& state = host.getStyleState();
    if (index == 1)
    {
        // Nothing needs restoring: the entry below is the outer tag's colour.
        popTop(state.colorStack);
        return;
    }
    std::string colour, layerText;
    bool hasLayer = false;
    splitAtComma(value, colour, layerText, hasLayer);
    StyleColor entry;
    // A layer that cannot be read is logged, and the entry keeps its default layer.
    if (hasLayer && !readLeadingInt(layerText, 10, entry.layer))
        logFault("Style markup: the colour layer '%s' is no number.\n", logName(layerText).c_str());
    // The tag still opens a colour, so that its closing tag pops this entry; a layer the font lacks
    // colours nothing.
    const int layers = state.font ? std::max(state.font->getLayerCount(), 1) : 0;
    // A font with two layers takes 0 and 1, so "ff0000,2" ends with layer -1. A font that reports
    // no layers still counts as having layer 0, and without a font the check is skipped.
    if (hasLayer && state.font && entry.layer >= layers)
    {
        logFault("Style markup: the font has no layer %d (it has %d); the colour is ignored.\n", entry.layer,
                 layers);
        entry.layer = -1;
    }
    if (!colour.empty() && colour[0] == '#')
        colour.erase(0, 1);
    else if (colour.size() >= 2 && colour[0] == '0' && (colour[1] == 'x' || colour[1] == 'X'))
        colour.erase(0, 2);
    const char* begin = colour.c_str();
    char* end = nullptr;
    const unsigned long long packed = std::strtoull(begin, &end, 16);
    // "#ff0000" becomes 0x00FF0000, text without hexadecimal digits gives 0, and more than 32 bits
    // are clamped to 0xFFFFFFFF.
    entry.color.setColor32(end == begin ? 0u : uint32_t(std::min<unsigned long long>(packed, 0xFFFFFFFFull)));
    state.colorStack.pushBack(entry);
}

FormatFont::FormatFont()
{
    addName("font");
    addName("/font");
}

void FormatFont::apply(int index, const std::string& value, iStyleHost& host)
{
    StyleState& state = host.getStyleState();
    if (index == 1)
    {
        if (state.fontStack.size() == 0)
            return;
        // This copy keeps the font alive when popTop erases the stack's own reference.
        const std::shared_ptr<Font> font = state.fontStack[state.fontStack.size() - 1];
        popTop(state.fontStack);
        host.setFont(font);
        return;
    }
    std::string name, section;
    bool hasSection = false;
    splitAtComma(value, name, section, hasSection);
    // The current font is saved before the lookup, whether or not that succeeds, so that "/font"
    // always finds the entry of its own tag.
    state.fontStack.pushBack(state.font);
    // A font that cannot be found leaves the text in the font it had, rather than in none.
    if (std::shared_ptr<Font> font = host.findFont(name, section))
        host.setFont(font);
    else if (!m_missingLogged)
    {
        // A text may repeat the tag thousands of times; its first is enough to find the fault.
        m_missingLogged = true;
        logFault("Style markup: there is no font '%s' in the section '%s' (later tags of this text that "
                 "name no font are not logged).\n",
                 logName(name).c_str(), logName(section).c_str());
    }
}

FormatImage::FormatImage()
{
    addName("image");
}

void FormatImage::apply(int /*index*/, const std::string& value, iStyleHost& host)
{
    // name, section, placement, flow: the name counts only when a comma follows it.
    std::string fields[4];
    size_t from = 0;
    // "logo,ui,center,none" fills all four fields, and fields left out stay empty. A value without
    // a comma, such as "logo", fills none, so the image is then asked for with an empty name.
    for (int i = 0; i < 4 && from <= value.size(); ++i)
    {
        // The fourth field takes the rest of the value, further commas included.
        const size_t comma = i < 3 ? value.find(',', from) : std::string::npos;
        if (i == 0 && comma == std::string::npos)
        {
            from = value.size() + 1;
            break;
        }
        fields[i] = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        // Going one past the size ends the loop, while a start equal to the size still reads an
        // empty last field, as in "logo,".
        from = comma == std::string::npos ? value.size() + 1 : comma + 1;
    }
    StyleState& state = host.getStyleState();
    const std::shared_ptr<iStyleImage> image = host.createImage(fields[0], fields[1], state.penX, state.penY);
    if (!image)
    {
        logFault("Style markup: there is no image '%s' in the section '%s'.\n", logName(fields[0]).c_str(),
                 logName(fields[1]).c_str());
        return;
    }
    // In a host 300 wide, an image 100 wide gets x = 100 for "center" and 200 for "right". Any
    // other word keeps the x that createImage gave it.
    const std::string& placement = fields[2];
    if (placement == "left")
        image->setX(0.0f);
    else if (placement == "center")
        image->setX((host.getWidth() - image->getWidth()) * 0.5f);
    else if (placement == "right")
        image->setX(host.getWidth() - image->getWidth());

    // "none" moves the pen below the image, "single" makes the line at least as tall as the image,
    // and any other word leaves pen and line alone.
    const std::string& flow = fields[3];
    if (flow == "none")
    {
        // The image stands on lines of its own.
        if (state.penX != 0.0f)
            host.newLine();
        // penY is read after the possible line break, so the image starts where the new line does.
        // From 40, an image 32 high moves the pen to 72.
        image->setY(state.penY);
        state.penY += image->getHeight();
    }
    else if (flow == "single")
        state.lineExtent = std::max(state.lineExtent, image->getHeight());
    host.addImage(image);
    if (host.getHeight() < image->getHeight())
        host.setHeight(image->getHeight());
}

FormatWrapStyle::FormatWrapStyle()
{
    addName("wrapstyle");
    addName("/wrapstyle");
}

void FormatWrapStyle::apply(int index, const std::string& value, iStyleHost& host)
{
    StyleState& state = host.getStyleState();
    // Index 1 is the closing name, because the constructor adds it second; its value is ignored.
    if (index == 1)
        pop(state.wrapStack, state.wrapStyle);
    else
        pushAndSet(state.wrapStack, state.wrapStyle, wrapStyleOf(value));
}

FormatAlignV::FormatAlignV()
{
    addName("alignv");
    addName("/alignv");
}

// Works as a pair like the wrap style, on a stack of its own, so the two kinds of tag may overlap
// without popping each other's entries.
void FormatAlignV::apply(int index, const std::string& value, iStyleHost& host)
{
    StyleState& state = host.getStyleState();
    if (index == 1)
        pop(state.alignVStack, state.alignV);
    else
        pushAndSet(state.alignVStack, state.alignV, alignVOf(value));
}

FormatAlignH::FormatAlignH()
{
    addName("alignh");
    addName("/alignh");
}

void FormatAlignH::apply(int index, const std::string& value, iStyleHost& host)
{
    StyleState& state = host.getStyleState();
    // Brings back the alignment that was current before the matching opening tag; with an empty
    // stack the alignment stays.
    if (index == 1)
        pop(state.alignHStack, state.alignH);
    else
        pushAndSet(state.alignHStack, state.alignH, alignHOf(value));
}

// These names are no opening and closing pair: index 0 sets the stops and index 1 moves the pen,
// so their order matters.
FormatTab::FormatTab()
{
    addName("tabs");
    addName("tab");
}

void FormatTab::apply(int index, const std::string& value, iStyleHost& host)
{
    StyleState& state = host.getStyleState();
    ROVodiru<int>& stops = state.tabStops;
    if (index == 0)
    {
        // The old stops go before the new list is read, so they are lost even when no field of it
        // is a number.
        stops.erase(stops.begin(), stops.end());
        size_t from = 0;
        // The "<=" lets an empty field through, so an empty list or a trailing comma is logged as
        // a bad stop. "40,80" gives the stops 40 and 80.
        while (from <= value.size())
        {
            const size_t comma = value.find(',', from);
            const std::string field =
                value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            int stop = 0;
            if (readLeadingInt(field, 0, stop))
                stops.pushBack(stop);
            else
                logFault("Style markup: the tab stop '%s' is no number.\n", logName(field).c_str());
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        return;
    }
    if (value.empty())
    {
        // Takes the first stop in list order that is not left of the pen; the list is not sorted.
        // With stops 40, 80 and 120, a pen at 50 moves to 80, one at 80 stays, and one at 130
        // finds no stop and stays too.
        for (int32_t i = 0; i < stops.size(); ++i)
            if (float(stops[i]) >= state.penX)
            {
                if (float(stops[i]) > state.penX)
                    state.penX = float(stops[i]);
                return;
            }
        return;
    }
    int n = 0;
    // Stops count from 1: with three stops, "3" uses stops[2], while "0" and "4" are logged.
    // Unlike the plain tag, a numbered one can also move the pen back.
    if (!readLeadingInt(value, 0, n) || n < 1 || n > stops.size())
    {
        logFault("Style markup: there is no tab stop '%s'.\n", logName(value).c_str());
        return;
    }
    state.penX = float(stops[n - 1]);
}

FormatWidth::FormatWidth()
{
    addName("width");
}

void FormatWidth::apply(int /*index*/, const std::string& value, iStyleHost& host)
{
    int width = 0;
    // Zero is accepted; a negative or unreadable width is logged and the host keeps the one it
    // has.
    if (!readLeadingInt(value, 0, width) || width < 0)
    {
        logFault("Style markup: the width '%s' is no width.\n", logName(value).c_str());
        return;
    }
    host.setWidth(float(width));
}

} // namespace Tovan2
