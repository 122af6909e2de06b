/*
 * Finds the sprite under the mouse on each update and times the label that shows its tooltip.
 * onMouseMove only stores the position; update searches the tree, restarts both countdowns when
 * the sprite changes, and shows or hides the label. m_hovered is the result of one search, while
 * m_current is the sprite the countdowns belong to. placeLabel needs a label, which update checks
 * for before it gets that far.
 */
#include "engine/text/labels/Tooltip.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/sprite/Sprite.h"

namespace Tovan2
{

namespace
{

// The label sits this far below the mouse, or this far right of it when there is no room below.
constexpr float kBelowMouse = 24.0f;
constexpr float kBesideMouse = 16.0f;
constexpr float kMargin = 3.0f;

Sprite* spriteFrom(SmartPtr<FactoryNode> node)
{
    return dynamic_cast<Sprite*>(node.get());
}

} // namespace

Tooltip::Tooltip(GameNode* root) : m_root(root) {}

Tooltip::~Tooltip()
{
    if (m_label)
        m_label->setObsolete(true);
}

void Tooltip::setViewSize(float width, float height)
{
    m_viewWidth = width;
    m_viewHeight = height;
}

void Tooltip::setLabel(Sprite* label)
{
    // Setting the same label again must stop here, or the label still in use would be marked
    // obsolete.
    if (label == m_label.get())
        return;
    if (m_label)
        m_label->setObsolete(true);
    m_label = label;
    attachLabel();
}

void Tooltip::attachLabel()
{
    SmartPtr<GameNode> root = m_root.lock();
    if (!root || !m_label)
        return;
    m_label->setVisible(false);
    root->addChild(m_label.get());
}

void Tooltip::start()
{
    attachLabel();
}

bool Tooltip::onMouseMove(const MouseMessageData* data)
{
    if (data)
    {
        m_mouseX = data->position.x;
        m_mouseY = data->position.y;
    }
    return false;
}

// Walks depth first, a node before its children, and each later find replaces the earlier one, so
// the last match wins. A dialog clears what was found before it, but its own children can still
// set a new result.
void Tooltip::findHovered(GameNode& node)
{
    // A hidden or obsolete node takes its whole subtree out of the search.
    if (node.isObsolete() || !node.isVisible())
        return;
    if (node.hasTooltip())
    {
        // A node under the mouse that has a tooltip but is no Sprite also clears the result, as
        // the cast gives null.
        if (node.isInside(m_mouseX, m_mouseY))
            m_hovered = dynamic_cast<Sprite*>(&node);
        else if (m_isDialog && m_isDialog(node))
            m_hovered = nullptr;
    }
    else if (m_isDialog && m_isDialog(node))
        m_hovered = nullptr;
    for (GameNode* child = node.firstChild(); child; child = child->getSibling())
        findHovered(*child);
}

void Tooltip::update(int32_t ms)
{
    if (!m_label)
    {
        m_current = nullptr;
        return;
    }
    SmartPtr<GameNode> root = m_root.lock();
    if (!root)
    {
        m_label->setVisible(false);
        m_current = nullptr;
        return;
    }
    m_hovered = nullptr;
    findHovered(*root);
    SmartPtr<Sprite> hovered = m_hovered.lock();
    if (!hovered || !hovered->hasTooltip())
    {
        // Forgetting the sprite makes the full delay run again when the mouse comes back to it.
        m_label->setVisible(false);
        m_current = nullptr;
        return;
    }
    if (hovered.get() == m_current.lock().get())
    {
        // Placing happens once, when the countdown runs out, so the label does not follow later
        // mouse moves. With a delay of 1000 and steps of 100 ms, that is the tenth update after
        // the one that found the sprite.
        if (m_showCountdown > 0)
        {
            m_showCountdown -= ms;
            if (m_showCountdown < 1)
                placeLabel();
        }
    }
    else
    {
        m_current = hovered.get();
        m_showCountdown = m_showDelay;
        m_removeCountdown = m_removeDelay;
        // The text is set before the label is placed, because placeLabel uses the label's width
        // and height.
        m_label->setTooltip(hovered->getTooltip());
    }
    const bool visible = m_showCountdown <= 0 && m_removeCountdown > 0;
    m_label->setVisible(visible);
    // The time runs only while the label shows. With 10000 and steps of 100 ms it is visible for
    // 100 updates, then stays hidden until the hovered sprite changes or is lost.
    if (visible)
        m_removeCountdown -= ms;
}

void Tooltip::placeLabel()
{
    const float w = m_label->getWidth() + kMargin;
    const float h = m_label->getHeight() + kMargin;
    float x = m_mouseX;
    float y = m_mouseY + kBelowMouse;
    bool beside = false;
    // In a view 600 high with h = 23, a mouse at y = 560 gives 584 + 23 = 607, so the label moves
    // beside the mouse at y = 560. At y = 590 that does not fit either, and y becomes 577.
    if (m_viewHeight < y + h)
    {
        x += kBesideMouse;
        y = m_mouseY;
        beside = true;
        if (m_viewHeight < y + h)
            y = m_viewHeight - h;
    }
    // A label below the mouse slides left to the edge; one beside it would then cover the mouse,
    // so it goes to the left side. In a view 800 wide with w = 103 and the mouse at 750, x is 697
    // or 645.
    if (m_viewWidth < x + w)
        x = beside ? m_mouseX - w - 2.0f : m_viewWidth - w;
    m_label->setLocation(x, y);
}

void Tooltip::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    iEngineContext* context = getEngineContext();
    ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    if (factory && node->hasProperty("renderer"))
        setLabel(spriteFrom(factory->createNode(node->getProperty("renderer"))));
    if (PropertyValuePtr value = node->getValue("showdelay"))
        m_showDelay = value->toInt();
    if (PropertyValuePtr value = node->getValue("removedelay"))
        m_removeDelay = value->toInt();
}

void Tooltip::loadFromLua(const LuaVar& table)
{
    iInputListener::loadFromLua(table);
    if (!table.isTable())
        return;
    iEngineContext* context = getEngineContext();
    ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    LuaVar renderer = table.getFieldByNames("renderer");
    if (factory && renderer.isTable())
        setLabel(spriteFrom(factory->createFromLua(renderer)));
    table.readInt("showDelay", m_showDelay);
    table.readInt("removeDelay", m_removeDelay);
}

} // namespace Tovan2
