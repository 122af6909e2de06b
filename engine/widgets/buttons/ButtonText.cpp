/*
 * Builds a text button from a property node or a Lua description, colours its caption by state and
 * draws the outline box. Both loaders run the base button's loader first, then read the state
 * colours, and hand the created label to placeCaption last, because that method reads the button's
 * size and anchor. From then on updateFrame links state and look: it asks getStateColor for the
 * colour and puts it on the caption, and the colour setters go through it too.
 */
#include "engine/widgets/buttons/ButtonText.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/text/TextFormat.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/text/labels/Label.h"

#include <memory>

namespace Tovan2
{

namespace
{

void readRGBText(const PropertyNode& node, const char* key, Color& stateColor)
{
    if (PropertyValuePtr value = node.getValue(key))
        stateColor.setRGB32(static_cast<uint32_t>(stringToInt(value->getText())));
}

void readRGBLua(const LuaVar& description, const char* key, Color& stateColor)
{
    const LuaVar value = description[key];
    // An absent key must stop here, or the white scratch colour below could overwrite the state
    // colour.
    if (!value.isNumber() && !value.isTable() && !value.isString())
        return;
    Color color = Color::WHITE;
    color.readProperties(value);
    stateColor.takeRGB(color);
}

} // namespace

ButtonText::ButtonText() : Button(0.0f, 0.0f, nullptr, nullptr, nullptr)
{
    clearMask();
    // No caption exists yet, so only the base button's part of the update has an effect here.
    updateFrame();
    setLuaClass("ButtonText");
}

// Defined here because the header only forward-declares Label, and destroying the smart pointer
// needs the full type.
ButtonText::~ButtonText() = default;

void ButtonText::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Button::loadFromProperties(node);
    readRGBText(*node, "textcolor", m_textColor);
    readRGBText(*node, "highlightcolor", m_highlightColor);
    readRGBText(*node, "pressedcolor", m_pressedColor);
    readRGBText(*node, "disabledcolor", m_disabledColor);
    if (PropertyValuePtr value = node->getValue("drawbox"))
        m_drawBox = propertyIsTrue(*value);
    if (PropertyNodePtr label = node->getNode("label"))
    {
        if (ObjectFactory* factory = engineObjectFactory())
            placeCaption(factory->createNode(label));
    }
}

void ButtonText::set(const LuaVar& description)
{
    Button::set(description);
    if (!description.isTable())
        return;
    readRGBLua(description, "textColor", m_textColor);
    readRGBLua(description, "highlightColor", m_highlightColor);
    readRGBLua(description, "pressedColor", m_pressedColor);
    readRGBLua(description, "disabledColor", m_disabledColor);
    description.readBool("drawBox", m_drawBox);
    const LuaVar label = description["label"];
    if (label.isTable())
    {
        if (ObjectFactory* factory = engineObjectFactory())
            placeCaption(factory->createFromLua(label));
    }
}

void ButtonText::placeCaption(const SmartPtr<FactoryNode>& node)
{
    SmartPtr<Label> caption = node.dynamicCast<Label>();
    if (!caption)
        return;
    // The earlier caption is marked before the pointer is overwritten, since afterwards this class
    // has no way to reach it.
    if (m_caption)
        m_caption->setObsolete(true);
    m_caption = caption;
    // The position is worked out from the size at this moment. A 200 by 50 button with its anchor
    // at (0, 0) puts the caption at (100, 25); with the anchor at (100, 25) it lands on (0, 0).
    const float width = getWidth();
    const float height = getHeight();
    m_caption->setSize(width, height);
    m_caption->setAlignH(Label::AlignCenter);
    m_caption->setAnchor(static_cast<int>(AnchorPoint::Center));
    // The caption's centre on the centre of the box, in the button's anchor-shifted space.
    m_caption->setX(width / 2.0f - getAnchor().x);
    m_caption->setY(height / 2.0f - getAnchor().y);
    addChild(m_caption.get());
}

void ButtonText::setCaption(const UTF8String& text)
{
    if (m_caption)
        m_caption->setText(text);
}

UTF8String ButtonText::getCaption() const
{
    return m_caption ? m_caption->getText() : UTF8String();
}

const Color& ButtonText::getStateColor() const
{
    const int state = getState();
    // Disabled wins over the other bits. A press shows the pressed colour only while the pointer
    // is over the button; dragged off, it falls back to the highlight colour.
    if (state & stateDisabled)
        return m_disabledColor;
    if (state & statePressed)
        return (state & stateOver) ? m_pressedColor : m_highlightColor;
    return (state & stateOver) ? m_highlightColor : m_textColor;
}

void ButtonText::updateFrame()
{
    Button::updateFrame();
    if (m_caption)
        m_caption->setLayerColor(getStateColor(), 0);
}

void ButtonText::setStateColor(Color& stateColor, const Color& color)
{
    // Only red, green and blue reach the caption; the state colour keeps its own alpha.
    stateColor.takeRGB(color);
    updateFrame();
}

void ButtonText::draw(Graphics& graphics)
{
    if (!m_drawBox)
        return;
    const std::shared_ptr<Quad>& quad = getQuad();
    const Rectangle_t<float>& bounds = quad->getBounds();
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(bounds.width > 0.0f) || !(bounds.height > 0.0f))
        return;
    graphics.setSprite(*this, quad);
    graphics.setQuad(quad);
    graphics.setColor(Color::BLACK);
    graphics.drawLines();
    graphics.setColor(Color::WHITE);
    // The outline grows on a copy, because the quad is shared with the button and growing it in
    // place would enlarge the button's own area with each draw.
    auto outer = std::make_shared<Quad>(*quad);
    outer->growOutline();
    graphics.setQuad(outer);
    graphics.drawLines();
}

} // namespace Tovan2
