/*
 * Turns pointer and key input into state bits, and the bits into a shown frame, a cursor claim and
 * clicks. The input handlers change m_state through setStateFlag, which calls updateFrame on a
 * real change, so frame and cursor follow the state. A mouse click needs a press and a release
 * that both land on the enabled button, while a fire key clicks on its release. Both end in
 * fireClick, which tries the native owner's answer before handing the Lua field to invoke.
 */
#include "engine/widgets/buttons/Button.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/text/TextFormat.h"
#include "engine/media/sound/Sound.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"

#include <utility>

namespace Tovan2
{

Button::Button(float x, float y, BaseObject* target, GuiCallback callback, std::shared_ptr<Image> image)
    : Sprite(x, y, std::move(image)), m_cursorRequest(false, HAND_CURSOR_ID, nullptr)
{
    setLuaClass("Button");
    m_cursorRequest.setOwner(this);
    setTarget(target);
    setCallback(callback);
}

Button::~Button() = default;

// ---- state ----

void Button::updateFrame()
{
    const bool wanted =
        !isObsolete() && (m_state & stateDisabled) == 0 && (m_state & (stateOver | statePressed)) != 0;
    // Acting only on a change pairs each acquire with one release, however often the frame is
    // refreshed.
    if (wanted != m_cursorRequest.isActive())
    {
        m_cursorRequest.setActive(wanted);
        if (wanted)
            m_cursorRequest.acquire();
        else
            m_cursorRequest.release();
    }

    // Disabled outranks pressed, and pressed outranks over. With the highlight frame, pressed and
    // over gives 2, but pressed with the pointer dragged off gives 1, the over frame. Without it
    // both give 1.
    int frame = 0;
    if (m_state & stateDisabled)
        frame = m_highlightFrame ? 3 : 2;
    else if (m_state & statePressed)
        frame = m_highlightFrame && (m_state & stateOver) ? 2 : 1;
    else if (m_state & stateOver)
        frame = m_highlightFrame ? 1 : 0;
    if (const std::shared_ptr<Image>& image = getImage())
    {
        // An image with too few frames shows its last one: a disabled button with the highlight
        // frame wants 3, and a two-frame image gives 1.
        if (frame >= image->getFrameCount())
            frame = image->getFrameCount() - 1;
    }
    setFrame(frame);
}

bool Button::acceptsCode(int /*code*/)
{
    return true;
}

void Button::setEnabled(bool enabled)
{
    // The bit stores the disabled side, so a state of 0 means enabled.
    setStateFlag(stateDisabled, !enabled);
}

void Button::setStateFlag(int flag, bool on)
{
    // Pass a single bit: with several, one that is already set would count as all of them being
    // on.
    if (((m_state & flag) != 0) == on)
        return;
    if (on)
        m_state |= flag;
    else
        m_state &= ~flag;
    updateFrame();
}

void Button::setImage(const std::shared_ptr<Image>& image)
{
    if (image == getImage())
        return;
    // The new image must be in place first, because updateFrame limits the frame by its frame
    // count.
    Sprite::setImage(image);
    updateFrame();
}

void Button::loseInput()
{
    // With pressed cleared, a later mouse release over the button no longer counts as a click.
    setStateFlag(stateOver, false);
    setStateFlag(statePressed, false);
    // Clearing a set flag already drops the claim through updateFrame. When neither flag was set
    // that does not run, so a claim still active is released here.
    if (m_cursorRequest.isActive())
    {
        m_cursorRequest.setActive(false);
        m_cursorRequest.release();
    }
}

// ---- sounds ----

bool Button::ensureSoundTable()
{
    if (m_sounds.isTable())
        return true;
    LuaState* host = getLuaTable().getHost();
    if (!host)
        return false;
    m_sounds = LuaVar::newTable(host);
    return m_sounds.isTable();
}

void Button::setSoundId(const std::string& id, const std::string& name)
{
    if (!name.empty())
    {
        if (ensureSoundTable())
            m_sounds[id] = name;
    }
    else if (m_sounds.isTable())
    {
        // Storing nil is how Lua removes a key. Without a table there is nothing to remove, so
        // none is made.
        m_sounds[id] = LuaVar(m_sounds.getHost());
    }
}

void Button::playSound(const std::string& id)
{
    if (!m_sounds.toBool())
        return;
    const LuaVar& sounds = m_sounds;
    std::string name;
    std::string section;
    // The section name lies in the same table as the sound ids, so "section" cannot serve as the
    // id of a sound.
    if (!sounds.readString(id.c_str(), name) || !sounds.readString("section", section))
        return;
    iEngineContext* context = getEngineContext();
    ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    if (!resources)
        return;
    if (std::shared_ptr<Sound> sound = resources->getContentAs<Sound>(name, section))
        sound->play(1.0f, 0.0f, 1.0f, false);
}

// ---- fire keys ----

void Button::addFireKey(const std::string& entry)
{
    if (entry.empty())
        return;
    // "#41" and "A" both give code 65. A leading "#" always means a number, so the character "#"
    // itself has to be written "#23".
    const int32_t code =
        entry[0] == '#' ? stringToInt(entry) : static_cast<int32_t>(UTF8String(entry).codepointAt(0));
    m_fireKeys.pushBack(KeyStroke(code));
}

bool Button::isFireKey(const KeyStroke& key) const
{
    // The character itself decides, not its lower-case text: "a" fires on a typed small a only.
    for (const KeyStroke& fireKey : m_fireKeys)
    {
        if (fireKey.code == key.code && fireKey.engineKey == key.engineKey)
            return true;
    }
    return false;
}

// ---- input ----

LuaVar Button::getLuaField(const char* name) const
{
    const LuaVar& table = const_cast<Button*>(this)->getLuaTable();
    if (!table.isTable())
        return LuaVar();
    return table[name];
}

void Button::fireClick()
{
    // Without a Lua table the field is nil, which is not callable, so invoke goes on to the native
    // callback.
    if (!runOwnClick())
        invoke(getLuaField("onClick"), this);
}

bool Button::runOwnClick()
{
    if (!m_ownClick)
        return false;
    // A copy: the answer may take the button away, or set another answer.
    const std::function<void()> answer = m_ownClick;
    answer();
    return true;
}

bool Button::isInside(float x, float y)
{
    if (getWidth() <= 0.0f || getHeight() <= 0.0f)
        return false;
    // The quad and the mask are both tested in the button's own coordinates, so the point is
    // converted once for the two.
    const Point_t<float> local = globalToLocal(x, y);
    return getQuad()->contains(local) && hitTest(local) != MISS;
}

std::shared_ptr<ImageFrame> Button::getImageFrame()
{
    const std::shared_ptr<Image>& image = getImage();
    if (!image || image->getFrameCount() < 1)
        return nullptr;
    return image->getFrame(0);
}

bool Button::onMouseMove(const MouseMessageData* data)
{
    if (!data)
        return false;
    // A drag begun elsewhere does not light the button up.
    const bool over = isInside(data->position.x, data->position.y) &&
                      ((m_state & statePressed) != 0 || (data->buttons & MouseMessageData::ButtonLeft) == 0);
    // This must come before the flag is set: the old bit shows whether the pointer is just
    // entering, so the sound plays once per entry.
    if (over && (m_state & stateOver) == 0 && isEnabled())
        playSound("over");
    setStateFlag(stateOver, over);
    return false;
}

bool Button::onMouseLeftDown(const MouseMessageData* data)
{
    if (!data)
        return false;
    const bool inside = isInside(data->position.x, data->position.y);
    bool consumed = false;
    // A press on a disabled button is answered with a sound but not consumed, and it never sets
    // the pressed bit.
    if (inside && !isEnabled())
    {
        playSound("disabled");
    }
    else if (inside)
    {
        playSound("click");
        setStateFlag(statePressed, true);
        consumed = true;
    }
    setStateFlag(stateOver, inside);
    return consumed;
}

bool Button::onMouseLeftUp(const MouseMessageData* data)
{
    if (!data)
        return false;
    const bool inside = isInside(data->position.x, data->position.y);
    bool consumed = false;
    bool over = inside;
    // The pressed bit shows that the press began here; a release after a press elsewhere does not
    // click.
    if (inside && isEnabled() && (m_state & statePressed) != 0)
    {
        // The handler runs while the pressed bit is still set; the flags change only after it
        // returns.
        fireClick();
        consumed = true;
        // The over look ends with the click and comes back with the next mouse move on the button.
        over = false;
    }
    setStateFlag(stateOver, over);
    setStateFlag(statePressed, false);
    return consumed;
}

bool Button::onKeyDown(const KeyboardMessageData* data)
{
    if (!data || !isEnabled() || !isFireKey(data->key))
        return false;
    setStateFlag(statePressed, true);
    return true;
}

bool Button::onKeyUp(const KeyboardMessageData* data)
{
    if (!data || !isEnabled() || !isFireKey(data->key))
        return false;
    // The pressed bit is not consulted, unlike with the mouse, so the key's release is enough for
    // a click.
    fireClick();
    setStateFlag(statePressed, false);
    return true;
}

bool Button::onChar(const KeyboardMessageData* data)
{
    // The qualified name runs the button's own version even when a derived class overrides
    // onKeyUp.
    return Button::onKeyUp(data);
}

// ---- animation ----

void Button::parseAnimation(std::shared_ptr<Modifier>& out, AnimTree* tree, const LuaVar& description,
                            int durationMs)
{
    Sprite::parseAnimation(out, tree, description, durationMs);
    bool enabled = false;
    if (!tree || !description.isTable() || !description.readBool("enabled", enabled))
        return;
    // This step replaces whatever the sprite put into out. The member pointer names a virtual
    // method, so a derived class's setEnabled is the one called.
    out = tree->addAnimation(this, makeBoundCallModifier<Button>(this, enabled, &Button::setEnabled),
                             durationMs);
}

} // namespace Tovan2
