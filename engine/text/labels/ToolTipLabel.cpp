/*
 * Draws a label's text over a filled box with a border, and fits that box to the text. Both
 * loaders hand their input to Label first, then read colours, padding and the width limit, and end
 * in wrapWhenBounded. showText lays the text out and leaves the label as wide as its lines; draw
 * then works from that size.
 */
#include "engine/text/labels/ToolTipLabel.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/text/TextFormat.h"
#include "engine/render/graphics/Graphics.h"

namespace Tovan2
{

ToolTipLabel::ToolTipLabel()
{
    m_tipMaxWidth = m_maxWidth;
    setPadStyle(PadNone);
    setLuaClass("ToolTipLabel");
}

void ToolTipLabel::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Label::loadFromProperties(node);
    if (PropertyValuePtr value = node->getValue("backgroundcolor"))
        m_backgroundColor.takeRGB(Color::fromColor32(uint32_t(stringToInt(value->getText()))));
    if (PropertyValuePtr value = node->getValue("bordercolor"))
        m_borderColor.takeRGB(Color::fromColor32(uint32_t(stringToInt(value->getText()))));
    if (PropertyValuePtr value = node->getValue("padding"))
        m_padding = value->toFloat();
    if (PropertyValuePtr value = node->getValue("maxwidth"))
        m_tipMaxWidth = value->toFloat();
    wrapWhenBounded();
}

void ToolTipLabel::set(const LuaVar& description)
{
    Label::set(description);
    if (!description.isTable())
        return;
    for (const char* key : {"backgroundColor", "borderColor"})
    {
        LuaVar value = description.getFieldByNames(key);
        if (value.isNil())
            continue;
        // The second letter tells the two keys apart: 'a' in "backgroundColor", 'o' in
        // "borderColor".
        Color& target = key[0] == 'b' && key[1] == 'a' ? m_backgroundColor : m_borderColor;
        // The table is read into a copy, so the member changes only through takeRGB.
        Color read = target;
        read.readProperties(value);
        target.takeRGB(read);
    }
    description.readNumber("padding", m_padding);
    description.readNumber("maxWidth", m_tipMaxWidth);
    wrapWhenBounded();
}

void ToolTipLabel::wrapWhenBounded()
{
    // Both widths count: a label whose m_maxWidth is 0 keeps its wrap style even when a tip width
    // was loaded.
    if (m_maxWidth > 0.0f && m_tipMaxWidth != 0.0f)
        setWrapStyle(WrapWordWrap);
}

void ToolTipLabel::showText(const UTF8String& text)
{
    // The last call left the maximum at its own text's width. Without this reset, a long text
    // shown after one 40 wide would wrap at 40.
    if (m_tipMaxWidth > 0.0f)
        setMaxWidth(m_tipMaxWidth);
    setText(text);
    if (m_tipMaxWidth > 0.0f)
        setMaxWidth(m_textRect.width);
}

void ToolTipLabel::setTooltip(const UTF8String& text)
{
    showText(text);
}

void ToolTipLabel::draw(Graphics& graphics)
{
    const float p = m_padding;
    const float w = getWidth();
    const float h = getHeight();
    graphics.setSprite(*this, getQuad());
    graphics.setColor(m_borderColor);
    graphics.setRect(Rectangle_t<float>(-p, -p, w + 2.0f * p, h + 2.0f * p));
    graphics.drawLines();
    graphics.setColor(m_backgroundColor);
    // With w = 100, h = 20 and p = 3 the border starts at -3 and measures 106 by 26; the fill
    // starts at -2 and measures 104 by 24.
    graphics.setRect(Rectangle_t<float>(1.0f - p, 1.0f - p, w + 2.0f * p - 2.0f, h + 2.0f * p - 2.0f));
    graphics.setDrawMode(DrawColor);
    graphics.draw();
    Label::draw(graphics);
}

} // namespace Tovan2
