// The text input's life, focus, cursor sprite, blink and drawing.
#include "engine/widgets/textinput/LabelInput.h"

#include "engine/core/geometry/Quad.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/labels/Label.h"

namespace Tovan2
{

// Covers the text input's construction and teardown, event delivery, focus, blinking cursor sprite
// and selection box. The cursor sprite exists only once an image was given; without it setFocused
// just stores the flag. startBlink, cancelBlink and setBlinkDurations keep one blink modifier in
// step with that sprite, while placeCursorSprite turns the cursor index into a position along the
// label's text. It has to run again after a change to the label, the text, the index or the
// offsets m_cursorX and m_cursorY.
LabelInput::LabelInput(float x, float y, float width, float height)
    : Sprite(x, y, width, height), m_cursorRequest(false, IBEAM_CURSOR_ID, this)
{
    setLuaClass("LabelInput");
    setDefaults();
    placeCursorSprite();
    sendMessage(MessageId::TextInputCreated);
}

LabelInput::~LabelInput()
{
    sendMessage(MessageId::TextInputDestroyed);
    releaseCursorShape();
    cancelBlink();
}

// Shared by the constructor and reset. It writes the fields directly, so clearing the text reports
// no "textChanged". The label, caption, cursor sprite, blink and callbacks are left to the caller.
void LabelInput::setDefaults()
{
    m_text.clear();
    m_filter.clear();
    m_focused = false;
    m_password = false;
    m_passwordMask.assignBullet();
    m_leftHeld = m_rightHeld = m_deleteHeld = false;
    m_mouseSelecting = false;
    m_wordSelected = false;
    m_selectionStart = m_selectionEnd = 0;
    m_leftOffset = m_topOffset = m_rightOffset = m_bottomOffset = 0;
    m_selectionStartX = m_selectionEndX = 0.0f;
    m_selectionColor = Color(1.0f, 0.0f, 1.0f, 0.5f);
    m_borderColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    // Both limits are enforced only when above zero, so -1 means no limit.
    m_maxLength = -1;
    m_maxWidth = -1;
    m_cursorIndex = 0;
    m_cursorX = m_cursorY = 0.0f;
    m_durationOn = m_durationOff = DEFAULT_BLINK_MS;
}

void LabelInput::sendMessage(int32_t id)
{
    if (MessageSender* bus = getSceneContext().getMessageSender())
        bus->send(Message(id));
}

void LabelInput::deliver(iGuiMethod& method, const char* field)
{
    LuaVar& table = getLuaTable();
    // Without a Lua table there is no field to look up, so only the native callback can answer.
    if (!table.isTable())
    {
        method.invokeNativeIfSet(this);
        return;
    }
    const LuaVar value = table[field];
    method.invoke(value, this);
}

// ---- focus and the I-beam ----

void LabelInput::setFocused(bool focused)
{
    m_focused = focused;
    if (!m_cursorSprite)
        return;
    m_cursorSprite->setVisible(focused);
    if (focused)
    {
        sendMessage(MessageId::TextInputFocused);
        return;
    }
    // The index moves first: collapseSelection puts both selection ends on it, and the sprite is
    // then placed from it.
    m_cursorIndex = m_text.length();
    collapseSelection();
    m_mouseSelecting = false;
    placeCursorSprite();
}

void LabelInput::wantCursor(bool wanted)
{
    // Each mouse move states the wish again; acting only on a change keeps every acquire paired
    // with one release.
    if (wanted == m_cursorRequest.isActive())
        return;
    if (wanted)
        m_cursorRequest.acquire();
    else
        m_cursorRequest.release();
    m_cursorRequest.setActive(wanted);
}

void LabelInput::cancelInput()
{
    releaseCursorShape();
}

bool LabelInput::isInside(float x, float y)
{
    // The label may reach beyond the input's own quad, and a point on it still counts as a hit.
    return Sprite::isInside(x, y) || (m_label && m_label->isInside(x, y));
}

// ---- cursor sprite and blink ----

void LabelInput::setCursorImage(const std::shared_ptr<Image>& image)
{
    if (image)
    {
        if (!m_cursorSprite)
            m_cursorSprite = SmartPtr<Sprite>(new Sprite());
        m_cursorSprite->setImage(image);
        addChild(m_cursorSprite.get());
        // restartBlink sets the sprite's visibility through setFocused, which places the sprite
        // only in the unfocused case. A focused input needs the placing below.
        restartBlink();
        placeCursorSprite();
        return;
    }
    if (!m_cursorSprite)
        return;
    // The blink has the sprite as its client, so it is stopped before the sprite is given up.
    cancelBlink();
    m_cursorSprite->setObsolete(true);
    m_cursorSprite = nullptr;
}

void LabelInput::cancelBlink()
{
    if (!m_blinkModifier)
        return;
    // The modifier was also handed to the animation tree, so it is marked as removed before the
    // own pointer is dropped.
    m_blinkModifier->setRemoved(true);
    m_blinkModifier.reset();
}

void LabelInput::startBlink()
{
    cancelBlink();
    if (!m_cursorSprite)
        return;
    // Without any time to show or hide, a blink would end at once on its hidden look.
    if (m_durationOn == 0 && m_durationOff == 0)
    {
        m_cursorSprite->setAlpha(1.0f);
        return;
    }
    // The first tick passes straight into the hold at B, so B is the shown look.
    m_blinkModifier = std::make_shared<ModifierBlink>(0.0f, 1.0f, 0, 0, m_durationOn, m_durationOff, 0);
    m_blinkModifier->setClient(m_cursorSprite.get());
    if (std::shared_ptr<AnimTree> tree = getSceneContext().getAnimTree())
        tree->add(m_blinkModifier);
}

void LabelInput::restartBlink()
{
    if (!m_cursorSprite)
        return;
    startBlink();
    setFocused(m_focused);
}

void LabelInput::setBlinkDurations(int on, int off)
{
    m_durationOn = on;
    m_durationOff = off;
    if (!m_cursorSprite)
        return;
    // A running blink takes new times in place. Two zero times, or no blink yet, go through
    // startBlink, which either shows the cursor steadily or makes a modifier.
    if (m_blinkModifier && (on != 0 || off != 0))
        m_blinkModifier->setHoldTimes(on, off);
    else
        startBlink();
}

void LabelInput::placeCursorSprite()
{
    if (!m_cursorSprite || !m_label)
        return;
    // With the label at x 10, its anchor at 0, 30 pixels of text before the cursor and m_cursorX
    // 2, the sprite lands at 42.
    m_cursorSprite->setX(m_label->getX() + textPosition(m_cursorIndex, Font::MeasureAdvance) -
                         m_label->getAnchor().x + m_cursorX);
    m_cursorSprite->setY(m_label->getY() + m_cursorY);
    // Last child: drawn after the label, over it.
    addChild(m_cursorSprite.get());
}

// ---- drawing ----

void LabelInput::draw(Graphics& graphics)
{
    Sprite::draw(graphics);
    if (!hasSelection() || !m_label)
        return;
    const AnchorPoint& anchor = m_label->getAnchor();
    Rectangle_t<float> box(m_selectionStartX - anchor.x, float(m_topOffset) - anchor.y,
                           m_selectionEndX - m_selectionStartX,
                           m_label->getTextRect().height - float(m_topOffset + m_bottomOffset));
    // The side offsets trim the box only where the selection touches an end of the text. For a box
    // from 0 to 50 with a left offset of 3 and a right offset of 2, selecting the whole text gives
    // x 3 and width 45.
    if (m_selectionStart == 0)
    {
        box.x += float(m_leftOffset);
        box.width -= float(m_leftOffset);
    }
    if (m_selectionEnd == m_text.length())
        box.width -= float(m_rightOffset);

    graphics.resetSettings();
    Matrix3x3 own;
    Matrix3x3 label;
    getLocalMatrix(own);
    m_label->getLocalMatrix(label);
    // The box is computed in the label's space, so the label's matrix is combined with the input's
    // own. The pop at the end must match this push.
    graphics.pushTransform(Matrix3x3::multiply(own, label));
    graphics.setColorWithAlpha(m_borderColor);
    graphics.setRect(Rectangle_t<float>(box.x - 1.0f, box.y - 1.0f, box.width + 2.0f, box.height + 2.0f));
    graphics.drawLines();
    graphics.setColorWithAlpha(m_selectionColor);
    graphics.fillRect(box);
    graphics.popTransform();
}

} // namespace Tovan2
