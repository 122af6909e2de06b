/*
 * Turns a value into a thumb position and a pointer position back into a value. Setting a value
 * stores it, moves the holder node and then tells Lua. A drag runs the other way: dragTo projects
 * the pointer onto the segment, moves the holder and derives the value from the same fraction. No
 * separate drag flag exists: the thumb button's pressed bit marks a drag, set on press and cleared
 * on release or lost input. m_grabOffset is written on press, so the drags in onMouseMove rely on
 * onMouseLeftDown having run first.
 */
#include "engine/widgets/sliders/Slider.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/widgets/buttons/Button.h"

#include <cmath>

namespace Tovan2
{

// The holder is made here rather than at the first load, because updateThumbPosition and dragTo
// use it without a null check and setValue may come before any load.
Slider::Slider() : m_thumbHolder(new GameNode(std::string()))
{
    setLuaClass("Slider");
}

Slider::~Slider()
{
    m_button = nullptr;
    m_increaseButton = nullptr;
    m_decreaseButton = nullptr;
    m_thumbHolder = nullptr;
}

void Slider::adoptThumbHolder()
{
    // Both loaders call this, so the parent check keeps a second load from linking the holder
    // again.
    if (!m_thumbHolder->getParent())
        addChild(m_thumbHolder.get());
}

// ---- value ----

void Slider::deliverValueChanged()
{
    // The field is looked up at each report, so a handler assigned later is used from the next
    // change on.
    invoke(LuaVar(getLuaTable()["valueChanged"]), this);
}

void Slider::setValue(float value)
{
    // A NaN differs from everything, itself included, so it always counts as a change.
    const bool changed = !(value == m_value);
    // Value and thumb are both up to date before the report, so a handler that reads the slider
    // sees the new state.
    m_value = value;
    updateThumbPosition();
    if (changed)
        deliverValueChanged();
}

void Slider::setMinValue(float value)
{
    m_minValue = value;
    // The value is kept, so the thumb may move: 0.5 in 0 to 1 sits halfway, and with the minimum
    // raised to 0.25 it sits at a third, 0.25 / 0.75.
    updateThumbPosition();
}

void Slider::setMaxValue(float value)
{
    m_maxValue = value;
    updateThumbPosition();
}

namespace
{

// Ten float steps rarely add up to the whole range exactly (0 to 3 ends at 2.9999998): a step that
// ends within this share of a step of the range's end lands on the end, so that ten steps always
// cross the range and an eleventh reports nothing.
constexpr float kStepSnap = 1.0e-4f;

} // namespace

void Slider::stepUp()
{
    const float step = (m_maxValue - m_minValue) / 10.0f;
    const float next = m_value + step;
    // In 0 to 1 the step is 0.1: from 0.95 the next value would be 1.05, so 1 is set. At the
    // maximum the same cap gives the value already held, and setValue reports nothing.
    setValue(next > m_maxValue || m_maxValue - next <= std::fabs(step) * kStepSnap ? m_maxValue : next);
}

void Slider::stepDown()
{
    const float step = (m_maxValue - m_minValue) / 10.0f;
    const float next = m_value - step;
    // The mirror of stepUp: in 0 to 1, a step down from 0.05 would give -0.05, so 0 is set.
    setValue(m_minValue > next || next - m_minValue <= std::fabs(step) * kStepSnap ? m_minValue : next);
}

void Slider::stepUpCallback(BaseObject* target, BaseObject* /*argument*/)
{
    // replaceStepButton makes the slider the button's target; with a null target or another kind
    // of object the cast gives null and the click does nothing.
    if (auto* slider = dynamic_cast<Slider*>(target))
        slider->stepUp();
}

void Slider::stepDownCallback(BaseObject* target, BaseObject* /*argument*/)
{
    if (auto* slider = dynamic_cast<Slider*>(target))
        slider->stepDown();
}

// ---- layout ----

void Slider::setMinPos(float x, float y)
{
    // The new end is used from the next updateThumbPosition or drag on.
    m_minX = x;
    m_minY = y;
}

void Slider::setMaxPos(float x, float y)
{
    m_maxX = x;
    m_maxY = y;
}

void Slider::updateThumbPosition()
{
    // Value 15 in 10 to 20 gives t = 0.5; with x running from 8 to 92 the holder goes to 8 + 0.5 *
    // 84 = 50.
    const float range = m_maxValue - m_minValue;
    // An empty range has no places along the segment: the thumb stays at the minimum position.
    const float t = range != 0.0f ? std::fabs((m_value - m_minValue) / range) : 0.0f;
    m_thumbHolder->setLocation(m_minX + t * (m_maxX - m_minX), m_minY + t * (m_maxY - m_minY));
}

void Slider::computeTrack()
{
    const float width = getWidth();
    const float height = getHeight();
    // The thumb's size shapes the track, so the thumb has to be attached first; without one the
    // segment runs from edge to edge. A horizontal slider 200 wide with a thumb 20 wide gets x
    // from 10 to 190.
    const float thumbWidth = m_button ? m_button->getWidth() : 0.0f;
    const float thumbHeight = m_button ? m_button->getHeight() : 0.0f;
    if (m_vertical)
    {
        m_minX = m_maxX = width / 2.0f;
        m_minY = thumbHeight / 2.0f;
        m_maxY = height - thumbHeight / 2.0f;
    }
    else
    {
        m_minX = thumbWidth / 2.0f;
        m_maxX = width - thumbWidth / 2.0f;
        m_minY = m_maxY = height / 2.0f;
    }
    updateThumbPosition();
}

void Slider::placeStepButtons()
{
    // Each button is anchored by the side that faces the track and set on the track's edge, so it
    // lies outside whatever its size. Orientation and size are read now; a later change of either
    // needs another call.
    const float width = getWidth();
    const float height = getHeight();
    if (m_vertical)
    {
        if (m_decreaseButton)
        {
            m_decreaseButton->setAnchor(AnchorPoint::Bottom);
            m_decreaseButton->setLocation(width / 2.0f, 0.0f);
        }
        if (m_increaseButton)
        {
            m_increaseButton->setAnchor(AnchorPoint::Top);
            m_increaseButton->setLocation(width / 2.0f, height);
        }
    }
    else
    {
        if (m_decreaseButton)
        {
            m_decreaseButton->setAnchor(AnchorPoint::Right);
            m_decreaseButton->setLocation(0.0f, height / 2.0f);
        }
        if (m_increaseButton)
        {
            m_increaseButton->setAnchor(AnchorPoint::Left);
            m_increaseButton->setLocation(width, height / 2.0f);
        }
    }
}

void Slider::dragTo(float x, float y)
{
    // From screen coordinates to the slider's own space, in which the segment is given.
    x -= m_grabOffset.x;
    y -= m_grabOffset.y;
    const float dx = m_maxX - m_minX;
    const float dy = m_maxY - m_minY;
    const float lengthSquared = dx * dx + dy * dy;
    // The foot of the perpendicular as a fraction of the segment, kept on it. A segment of no
    // length is its minimum end.
    float t = 0.0f;
    if (lengthSquared > 0.0f)
    {
        // With x from 10 to 190 and a level track, a pointer at x = 100 gives 90 * 180 / 32400 =
        // 0.5 at whatever height; x = 250 gives 1.33, cut to 1.
        t = ((x - m_minX) * dx + (y - m_minY) * dy) / lengthSquared;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    m_thumbHolder->setLocation(m_minX + t * dx, m_minY + t * dy);
    // Written directly because the holder is already in place and setValue would stay silent on an
    // equal value.
    m_value = m_minValue + (m_maxValue - m_minValue) * t;
    deliverValueChanged();
}

float Slider::getTotalWidth() const
{
    float width = getWidth();
    if (!m_vertical)
    {
        // Two buttons 30 wide make a horizontal slider of 200 count as 260; a vertical one stays
        // 200 even if a button is wider.
        if (m_decreaseButton)
            width += m_decreaseButton->getWidth();
        if (m_increaseButton)
            width += m_increaseButton->getWidth();
    }
    return width;
}

float Slider::getTotalHeight() const
{
    float height = getHeight();
    if (m_vertical)
    {
        if (m_decreaseButton)
            height += m_decreaseButton->getHeight();
        if (m_increaseButton)
            height += m_increaseButton->getHeight();
    }
    return height;
}

// ---- state ----

void Slider::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    for (Button* button : {m_button.get(), m_increaseButton.get(), m_decreaseButton.get()})
    {
        if (button)
            button->setEnabled(enabled);
    }
}

// ---- children ----

void Slider::attachThumb()
{
    if (!m_button)
        return;
    if (m_button->isSelfInputActive())
    {
        // Switching the own input off tells the thumb onInputLost.
        m_button->setSelfInputActive(false);
    }
    // A disabled slider's buttons must not look or act enabled, whenever they were attached.
    if (!m_enabled)
        m_button->setEnabled(false);
    m_thumbHolder->addChild(m_button.get());
    // Setting the number already held places the holder without a report.
    setValue(m_value);
}

void Slider::replaceThumb(Button* thumb)
{
    // Handing in the current thumb again must not mark it obsolete.
    if (m_button && m_button.get() != thumb)
        m_button->setObsolete(true);
    // The caller's pointer may come from a temporary SmartPtr that ends with the calling
    // statement, so the member has to take hold of the button here.
    m_button = thumb;
}

void Slider::replaceStepButton(SmartPtr<Button>& slot, Button* button, GuiCallback callback)
{
    if (slot && slot.get() != button)
        slot->setObsolete(true);
    slot = button;
    if (!button)
        return;
    button->setTarget(this);
    button->setCallback(callback);
    if (!m_enabled)
        button->setEnabled(false);
    // Linked but not yet placed: loadFromProperties calls placeStepButtons once both buttons are
    // in.
    addChild(button);
}

// ---- mouse ----

bool Slider::isInsideThumb(float x, float y) const
{
    return m_button && m_button->isInside(x, y);
}

bool Slider::isThumbPressed() const
{
    return m_button && (m_button->getState() & Button::statePressed) != 0;
}

void Slider::setThumbFlag(int flag, bool on)
{
    if (m_button)
        m_button->setStateFlag(flag, on);
}

bool Slider::onMouseLeftDown(const MouseMessageData* data)
{
    if (!data || !m_enabled)
        return false;
    const float x = data->position.x;
    const float y = data->position.y;
    const bool onThumb = isInsideThumb(x, y);
    // The thumb is tested on its own because it may stick out beyond the track's image.
    if (!onThumb && !Sprite::isInside(x, y))
        return false;
    m_grabOffset = getScreenPoint();
    if (onThumb)
    {
        // The thumb keeps its offset under the pointer instead of jumping to it.
        const PointF holder = m_thumbHolder->getScreenPoint();
        // With the slider at screen x 100 and the holder at 150, a press at 153 makes the offset
        // 103; dragTo then gets 153 - 103 = 50, the holder's present place.
        m_grabOffset.x += x - holder.x;
        m_grabOffset.y += y - holder.y;
    }
    // This runs the Lua handler, which may change the thumb; setThumbFlag therefore checks for one
    // again.
    dragTo(x, y);
    setThumbFlag(Button::statePressed, true);
    setThumbFlag(Button::stateOver, true);
    return true;
}

bool Slider::onMouseMove(const MouseMessageData* data)
{
    if (!data || !m_enabled)
        return false;
    // A grabbed thumb follows the pointer even when that has left both thumb and track.
    if (isThumbPressed())
        dragTo(data->position.x, data->position.y);
    else
        setThumbFlag(Button::stateOver, isInsideThumb(data->position.x, data->position.y));
    // Moves are not consumed, even during a drag.
    return false;
}

bool Slider::onMouseLeftUp(const MouseMessageData* data)
{
    if (!data)
        return false;
    const float x = data->position.x;
    const float y = data->position.y;
    const bool onThumb = isInsideThumb(x, y);
    // Worked out before the flags below are cleared, since it needs the pressed bit. The clearing
    // does not depend on m_enabled, so a slider disabled in mid-drag still lets go.
    const bool consumed = m_enabled && isThumbPressed() && (onThumb || Sprite::isInside(x, y));
    setThumbFlag(Button::stateOver, onThumb);
    setThumbFlag(Button::statePressed, false);
    return consumed;
}

void Slider::onInputLost()
{
    setThumbFlag(Button::statePressed, false);
    setThumbFlag(Button::stateOver, false);
}

} // namespace Tovan2
