/*
 * Lays out a clipped content sprite and its scrollbars, and turns slider values and wheel steps
 * into content positions. Loading takes the panel's size first, then the components, then the
 * scrollbars, and closes with finishLoad, which repeats the layout now that the bars are known.
 * Afterwards a slider change reaches the panel through a static callback, which calls
 * scrollHorizontally or scrollVertically to move the content. The wheel goes through a scrollbar's
 * step button instead of moving the content itself.
 */
#include "engine/widgets/scrollpanels/ScrollPanel.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/LogFault.h"
#include "engine/widgets/buttons/Button.h"

namespace Tovan2
{

namespace
{

// Indexed by eScrollbar, so the order must follow the enum.
const char* const kScrollbarKinds[] = {"horizontal", "vertical"};

} // namespace

// The other methods use the content without a null test, so it has to exist from construction
// until the destructor.
ScrollPanel::ScrollPanel() : m_content(new Sprite(0.0f, 0.0f, 0.0f, 0.0f))
{
    setLuaClass("ScrollPanel");
    addChild(m_content.get());
    m_content->setName("Scroll Area");
}

ScrollPanel::~ScrollPanel()
{
    m_verticalScrollbar = nullptr;
    m_horizontalScrollbar = nullptr;
    m_content = nullptr;
}

// ---- sizes ----

float ScrollPanel::getViewWidth() const
{
    // The vertical bar stands at the right edge and so costs width: a 300 wide panel with a 20
    // wide bar shows 280. The horizontal bar costs height in the same way.
    return getWidth() - (m_verticalScrollbar ? m_verticalScrollbar->getWidth() : 0.0f);
}

float ScrollPanel::getViewHeight() const
{
    return getHeight() - (m_horizontalScrollbar ? m_horizontalScrollbar->getHeight() : 0.0f);
}

// The clip does not follow the view by itself; it has to be set again whenever the panel's size or
// a scrollbar changes, which is why both size setters end here.
void ScrollPanel::clipContent()
{
    m_content->setClipRect(0.0f, 0.0f, getViewWidth(), getViewHeight());
}

void ScrollPanel::setWidth(float width)
{
    // The request is raised to the horizontal bar's full length first, then to the vertical bar's
    // thickness, so the bar position below cannot become negative.
    if (m_horizontalScrollbar && width < m_horizontalScrollbar->getTotalWidth())
        width = m_horizontalScrollbar->getTotalWidth();
    if (m_verticalScrollbar)
    {
        const float barWidth = m_verticalScrollbar->getWidth();
        if (width < barWidth)
            width = barWidth;
        m_verticalScrollbar->setX(width - barWidth);
    }
    // The base size must be stored before getViewWidth is asked, since that reads it back. With
    // width 300 and a 20 wide vertical bar, the bar goes to x 280 and a content of 200 grows to
    // 280.
    Sprite::setWidth(width);
    if (getViewWidth() > m_content->getWidth())
        m_content->setWidth(getViewWidth());
    clipContent();
}

void ScrollPanel::setHeight(float height)
{
    // Mirrors setWidth on the other axis: asked for 50 with a vertical bar 120 long, the panel
    // becomes 120 high, and a horizontal bar 16 high goes to y 104.
    if (m_verticalScrollbar && height < m_verticalScrollbar->getTotalHeight())
        height = m_verticalScrollbar->getTotalHeight();
    if (m_horizontalScrollbar)
    {
        const float barHeight = m_horizontalScrollbar->getHeight();
        if (height < barHeight)
            height = barHeight;
        m_horizontalScrollbar->setY(height - barHeight);
    }
    Sprite::setHeight(height);
    if (getViewHeight() > m_content->getHeight())
        m_content->setHeight(getViewHeight());
    clipContent();
}

// ---- components and scrollbars ----

void ScrollPanel::addComponent(GameNode* node)
{
    if (!node)
        return;
    m_content->addChild(node);
    // A node that is not a sprite still becomes a child but cannot extend the content.
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite)
        return;
    // The box's right and bottom edges, measured from the content's origin.
    const float right = sprite->getX() - sprite->getAnchor().x + sprite->getWidth();
    // A sprite at x 250 with anchor x 50 and width 100 ends at 300, so a content of 280 grows to
    // 300. Parts left of or above the origin do not extend it.
    if (right > m_content->getWidth())
        m_content->setWidth(right);
    const float bottom = sprite->getY() - sprite->getAnchor().y + sprite->getHeight();
    if (bottom > m_content->getHeight())
        m_content->setHeight(bottom);
}

void ScrollPanel::attachScrollbar(eScrollbar kind, FactoryNode* created)
{
    // A reference to the member itself, so the assignment below replaces the panel's scrollbar of
    // this kind.
    SmartPtr<Slider>& slot = kind == Horizontal ? m_horizontalScrollbar : m_verticalScrollbar;
    if (slot)
        slot->setObsolete(true);
    auto* slider = dynamic_cast<Slider*>(created);
    // Assigned even when the cast gave null, so a failed replacement does not leave the obsolete
    // slider in use.
    slot = slider;
    if (!slider)
    {
        // Without a slider there is no fraction to scroll by; the panel goes without.
        if (created)
            logFault("%s: the %s scrollbar is not a Slider and is left out\n", toDebugString().c_str(),
                     kScrollbarKinds[kind]);
        return;
    }
    addChild(slider);
    slider->setTarget(this);
    slider->setCallback(kind == Horizontal ? &ScrollPanel::horizontalScrollbarChanged
                                           : &ScrollPanel::verticalScrollbarChanged);
    // The decrease button hangs before the track's start; this brings it inside the box the
    // description gave the scrollbar.
    if (Button* decrease = slider->getDecreaseButton())
    {
        if (kind == Horizontal)
            slider->setX(slider->getX() + decrease->getWidth());
        else
            slider->setY(slider->getY() + decrease->getHeight());
    }
}

void ScrollPanel::finishLoad()
{
    // A zero end position is taken to mean that the description gave no track; a described track
    // is kept.
    if (m_verticalScrollbar && m_verticalScrollbar->getMaxPos().y == 0.0f)
        m_verticalScrollbar->computeTrack();
    if (m_horizontalScrollbar && m_horizontalScrollbar->getMaxPos().x == 0.0f)
        m_horizontalScrollbar->computeTrack();
    // Setting the size to itself is not idle: the earlier calls ran before the scrollbars were
    // attached, so the minimum sizes, bar positions, content size and clip are settled only now.
    setWidth(getWidth());
    setHeight(getHeight());
}

void ScrollPanel::set(const LuaVar& description)
{
    Sprite::set(description);
    // The qualified call is essential: the panel's own loadFromLua calls set, so an unqualified
    // one would recurse without end.
    iInputListener::loadFromLua(description);
    if (description.isTable())
    {
        float size = 0.0f;
        if (description.readNumber("width", size))
            setWidth(size);
        if (description.readNumber("height", size))
            setHeight(size);
        ObjectFactory* factory = engineObjectFactory();
        const LuaVar components = description["components"];
        if (components.isTable() && factory)
        {
            for (LuaTableIterator it(components); !it.atEnd(); ++it)
            {
                if (!it.value().isTable())
                    continue;
                // The smart pointer keeps the new node alive until the content has taken it. A
                // node that is no GameNode casts to null, which addComponent ignores.
                SmartPtr<FactoryNode> created = factory->createFromLua(it.value());
                addComponent(dynamic_cast<GameNode*>(created.get()));
            }
        }
        // Both spellings of each key sit in one string, split by a bar, and the array is indexed
        // by eScrollbar.
        const char* const keys[] = {"scrollbar_horizontal|scrollbarHorizontal",
                                    "scrollbar_vertical|scrollbarVertical"};
        for (int kind = Horizontal; kind <= Vertical; ++kind)
        {
            const LuaVar scrollbar = description.getFieldByNames(keys[kind]);
            if (scrollbar.isTable() && factory)
            {
                SmartPtr<FactoryNode> created = factory->createFromLua(scrollbar);
                attachScrollbar(static_cast<eScrollbar>(kind), created.get());
            }
        }
    }
    finishLoad();
}

void ScrollPanel::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Sprite::loadFromProperties(node);
    // The size goes through the panel's own setters, so the content has grown to the view before
    // components are added.
    if (const PropertyValuePtr value = node->getValue("width"))
        setWidth(value->toFloat());
    if (const PropertyValuePtr value = node->getValue("height"))
        setHeight(value->toFloat());
    ObjectFactory* factory = engineObjectFactory();
    if (factory)
    {
        if (const PropertyVectorPtr components = node->getVector("components"))
        {
            for (const PropertyPtr& entry : components->getElements())
            {
                SmartPtr<FactoryNode> created = factory->createNode(entry);
                addComponent(dynamic_cast<GameNode*>(created.get()));
            }
        }
        // Indexed by eScrollbar like the Lua keys, but with one spelling each.
        const char* const keys[] = {"scrollbar_horizontal", "scrollbar_vertical"};
        for (int kind = Horizontal; kind <= Vertical; ++kind)
        {
            if (const PropertyNodePtr description = node->getNode(keys[kind]))
            {
                SmartPtr<FactoryNode> created = factory->createNode(description);
                attachScrollbar(static_cast<eScrollbar>(kind), created.get());
            }
        }
    }
    finishLoad();
}

// ---- scrolling ----

void ScrollPanel::scrollHorizontally(float fraction)
{
    // The range is the overhang: content 1000 wide in a view of 280 gives 720, and a fraction of
    // 0.25 puts the content at x -180. Content that fits stays at 0 whatever the fraction.
    const float range = m_content->getWidth() - getViewWidth();
    m_content->setX(range > 0.0f ? -(range * fraction) : 0.0f);
    // When the call came from the slider's own callback this hands back the value it already has;
    // for other callers it keeps the bar in step with the content.
    if (m_horizontalScrollbar)
        m_horizontalScrollbar->setValue(fraction);
}

void ScrollPanel::scrollVertically(float fraction)
{
    const float range = m_content->getHeight() - getViewHeight();
    m_content->setY(range > 0.0f ? -(range * fraction) : 0.0f);
    if (m_verticalScrollbar)
        m_verticalScrollbar->setValue(fraction);
}

void ScrollPanel::horizontalScrollbarChanged(BaseObject* target, BaseObject* argument)
{
    // The target is the panel that attachScrollbar registered, and the argument is expected to be
    // the slider that changed; a null or another type does nothing.
    auto* panel = dynamic_cast<ScrollPanel*>(target);
    auto* slider = dynamic_cast<Slider*>(argument);
    if (panel && slider)
        panel->scrollHorizontally(slider->getValue());
}

void ScrollPanel::verticalScrollbarChanged(BaseObject* target, BaseObject* argument)
{
    auto* panel = dynamic_cast<ScrollPanel*>(target);
    auto* slider = dynamic_cast<Slider*>(argument);
    if (panel && slider)
        panel->scrollVertically(slider->getValue());
}

bool ScrollPanel::onMouseWheel(const ScrollMessageData* data)
{
    if (!data)
        return false;
    const bool forward = data->up;
    Button* button = nullptr;
    // The search goes on past a bar that lacks the needed button: if the horizontal one has no
    // decrease button, a forward step uses the vertical one's.
    for (Slider* slider : {m_horizontalScrollbar.get(), m_verticalScrollbar.get()})
    {
        if (slider && !button)
            button = forward ? slider->getDecreaseButton() : slider->getIncreaseButton();
    }
    // Without a step button the message is left unconsumed, and "onScroll" is not called either.
    if (!button)
        return false;
    // Held while it runs: "onScroll" may replace the scrollbars.
    SmartPtr<Button> held(button);
    held->invoke(LuaVar(getLuaTable()["onScroll"]), this);
    return true;
}

} // namespace Tovan2
