/*
 * Gives a sprite in the level its Lua handlers, work, check and clock positions, highlight and
 * selection look, and its tie to a controller. A description passes through set, which stores
 * handlers in the object's Lua table and points in fields. State setters end in updateLook, which
 * aims the outline fade; tick advances that fade and draw turns its strength into an outline and a
 * glow. The controller is made on first request and is told of this object by plain pointer, so
 * joining and leaving have to stay paired.
 */
#include "game/world/objects/Object.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/node/BoundingBox.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "game/world/context/LevelServices.h"
#include "game/world/marks/CheckSprite.h"
#include "game/world/marks/ClockSprite.h"
#include "game/world/objects/ObjectController.h"
#include "game/world/objects/SoundPanned.h"

namespace
{

// The handlers a description may give an object, copied in this order.
const std::initializer_list<const char*> kHandlerKeys = {
    "onMouseDown",  "onMouseUp",    "onMouseEnter", "onMouseLeave", "onClick",
    "onDragStart",  "onDragUpdate", "onDragEnd",    "onWorkStart",  "onWorkUpdate",
    "onWorkFinish", "onWorkClick",  "onTaskStart",  "onTaskFinish",
};

// The eight outline copies sit this far around the sprite.
constexpr float kOutlineOffset = 2.5f;
const float kOutlineOffsets[8][2] = {
    {-kOutlineOffset, -kOutlineOffset},
    {kOutlineOffset, -kOutlineOffset},
    {-kOutlineOffset, kOutlineOffset},
    {kOutlineOffset, kOutlineOffset},
    {-kOutlineOffset, 0.0f},
    {kOutlineOffset, 0.0f},
    {0.0f, -kOutlineOffset},
    {0.0f, kOutlineOffset},
};
// The glow of a highlighted, unselected object, relative to the outline strength.
constexpr float kHighlightGlow = 0.1f;
// The value of the description under the key when it is callable, a text first evaluated as the
// expression it holds; nil otherwise.
Tovan2::LuaVar callableHandler(const Tovan2::LuaVar& description, const char* key)
{
    // The result is nil both for a missing key and for a value that does not resolve to something
    // callable, so callers need only one test.
    Tovan2::LuaVar value = description[key];
    if (value.isNil())
        return value;
    // Evaluated in a scratch table, so that a text naming nothing leaves no trace anywhere.
    Tovan2::LuaVar scratch = Tovan2::LuaVar::newTable(description.getHost());
    scratch.rawSetField(key, value);
    scratch.resolveCallbackField(key);
    Tovan2::LuaVar resolved = scratch[key];
    return resolved.isCallable() ? resolved : Tovan2::LuaVar(description.getHost());
}

} // namespace

Object::Object()
{
    setLuaClass("Object");
}

// The controller, clock, check box, outline fade and locks are not taken from the original. The
// copy joins no controller here and gets one of its own when getController is first called.
Object::Object(const Object& other)
    : SpriteExt(other), Actor(other), Tovan2::LiveInstances<Object>(), m_workPos(other.m_workPos),
      m_checkBoxPos(other.m_checkBoxPos), m_clockPos(other.m_clockPos), m_selected(other.m_selected),
      m_clickable(other.m_clickable), m_dragging(other.m_dragging), m_draggable(other.m_draggable),
      m_drawOutline(other.m_drawOutline), m_clockInLevel(other.m_clockInLevel),
      m_showsClock(other.m_showsClock), m_highlight(other.m_highlight), m_obstructs(other.m_obstructs),
      m_highlightSound(other.m_highlightSound)
{
    setLuaClass("Object");
}

Object::~Object()
{
    // The controller knows its members by plain pointer, so it has to forget this one before the
    // object is gone.
    if (m_controller)
        m_controller->removeMember(this);
    // Reads the object's Lua table, so it runs while the object is still whole.
    dropMessageDialogs();
    m_highlightSound.clear();
    m_positionLock.reset();
    m_obstructs.clear();
    // A clock in the level's layer would stay there without its owner.
    if (m_clock && m_clock->getParent() != this)
        m_clock->setObsolete(true);
    m_clock = nullptr;
    m_checkBox = nullptr;
    m_outlineFade.reset();
    m_controller.reset();
    m_locks.clear();
}

void Object::dropMessageDialogs()
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    const Tovan2::LuaVar dialogs = table["messageDialogs"];
    if (!dialogs.isTable())
        return;
    // The dialogs are marked obsolete rather than deleted here; entries that are not game nodes
    // are passed over.
    for (Tovan2::LuaTableIterator it(dialogs); !it.atEnd(); ++it)
        if (auto* node = dynamic_cast<Tovan2::GameNode*>(it.value().toInterface()))
            node->setObsolete(true);
}

void Object::set(const Tovan2::LuaVar& description)
{
    // The base class reads its keys first, because readPoints may fall back on the world position.
    SpriteExt::set(description);
    if (!description.isTable())
        return;
    readHandlers(description);
    readPoints(description);
    const Tovan2::LuaVar clickable = description["clickable"];
    // Goes through the controller, so a boolean here, even false, gives the object a controller if
    // it had none. Any other type leaves the setting as it was.
    if (clickable.isBoolean())
        getController()->setClickable(clickable.toBool());
    readObstructs(description);
}

void Object::readHandlers(const Tovan2::LuaVar& description)
{
    readCallbacks(description, kHandlerKeys);
}

void Object::readCallbacks(const Tovan2::LuaVar& description, std::initializer_list<const char*> keys)
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    for (const char* key : keys)
    {
        // A nil result leaves the handler already in the table, so a later description can replace
        // a handler but not remove it by omission.
        Tovan2::LuaVar handler = callableHandler(description, key);
        if (!handler.isNil())
            table.rawSetField(key, handler);
    }
}

void Object::readPoints(const Tovan2::LuaVar& description)
{
    const Tovan2::LuaVar workPos = description["workPos"];
    // A work position of (0, 0) counts as not set and is replaced by the object's world position.
    // Once filled in, say with (120, 80), it stays through later descriptions without "workPos",
    // even if the object has moved since.
    if (workPos.isTable())
        workPos.readPoint(m_workPos);
    else if (m_workPos.x == 0.0f && m_workPos.y == 0.0f)
        m_workPos = Tovan2::Point_t<float>(getWorldX(), getWorldY());
    const Tovan2::LuaVar checkBoxPos = description["checkBoxPos"];
    if (checkBoxPos.isTable())
        checkBoxPos.readPoint(m_checkBoxPos);
    const Tovan2::LuaVar clockPos = description["clockPos"];
    if (clockPos.isTable())
    {
        // Giving a position is also what switches the clock on; a description without one leaves
        // the flag unchanged.
        clockPos.readPoint(m_clockPos);
        m_showsClock = true;
    }
}

void Object::onPositionChanged()
{
    SpriteExt::onPositionChanged();
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    const Tovan2::LuaVar callback = table["onMessagePositionChanged"];
    if (!callback.toBool())
        return;
    // Held: the callback may end this object.
    const Tovan2::LuaVar self = table;
    callback.call(self);
}

void Object::tick(int ms)
{
    SpriteExt::tick(ms);
    updateTasks(ms);
    // The fade belongs to this object and is advanced here by hand until it reports itself done.
    if (m_outlineFade && !m_outlineFade->isDoneBitSet())
        m_outlineFade->tick(ms);
}

Tovan2::Point_t<float> Object::getPosition()
{
    return Tovan2::Point_t<float>(getWorldX(), getWorldY());
}

void Object::draw(Tovan2::Graphics& graphics)
{
    // Three layers in order: eight black copies shifted around the sprite, the sprite itself over
    // them, then an additive copy that brightens it. Turning the outline off drops only the black
    // copies; the glow still follows the strength.
    const float strength = getOutlineStrength();
    if (strength > 0.0f && m_drawOutline)
    {
        for (const auto& offset : kOutlineOffsets)
        {
            graphics.setSprite(*this, getQuad());
            graphics.setColorWithAlpha(Tovan2::Color(0.0f, 0.0f, 0.0f, strength));
            graphics.drawOffset(offset[0], offset[1]);
        }
    }
    SpriteExt::draw(graphics);
    float glow = 0.0f;
    if (m_selected)
    {
        // Selection takes the level's shared pulse in place of the hover glow. Otherwise the glow
        // is a tenth of the outline strength, so a full outline of 1 gives 0.1.
        iLevelServices* level = Tovan2::findService<iLevelServices>();
        glow = level ? level->getHighlightPulseAlpha() : 0.0f;
    }
    else if (strength > 0.0f)
        glow = kHighlightGlow * strength;
    if (m_selected || glow > 0.0f)
    {
        graphics.setSprite(*this, getQuad());
        graphics.setBlendMode(Tovan2::GraphicsSettings::BlendAdditive);
        graphics.setAlpha(glow);
        graphics.draw();
    }
}

Tovan2::ModifierAlpha& Object::outlineFade()
{
    // Both ends start at 0, so the strength is 0 whatever the fraction until updateLook sets a
    // target.
    if (!m_outlineFade)
        m_outlineFade = std::make_shared<Tovan2::ModifierAlpha>(0, 0.0f, 0.0f);
    return *m_outlineFade;
}

float Object::getOutlineStrength() const
{
    if (!m_outlineFade)
        return 0.0f;
    const Tovan2::ModifierAlpha& fade = *m_outlineFade;
    // Linear between the two ends: from 0.4 to 1 at a fraction of 0.5 the strength is 0.7.
    return fade.getStartAlpha() + (fade.getEndAlpha() - fade.getStartAlpha()) * fade.getFraction();
}

void Object::updateLook()
{
    setAlpha(1.0f);
    const float target = (m_highlight == HIGHLIGHT_HOVERED || m_highlight == HIGHLIGHT_PRESSED) ? 1.0f : 0.0f;
    Tovan2::ModifierAlpha& fade = outlineFade();
    // Read before the ends are changed, because the strength is computed from them. It becomes the
    // new start, so a fade turned round halfway sets out from the strength it had reached rather
    // than from 0 or 1.
    const float current = getOutlineStrength();
    // Both tests are needed: the end alone may already equal the target while the fade is still on
    // its way there.
    if (fade.getEndAlpha() == target && current == target)
        return;
    fade.setStartAlpha(current);
    fade.setEndAlpha(target);
}

void Object::setHighlighted(int state)
{
    // Repeating a state does nothing, so the sound plays on entering the hovered state and not on
    // every call while it lasts. Going from pressed back to hovered counts as entering it again.
    if (state == m_highlight)
        return;
    if (state == HIGHLIGHT_HOVERED && !m_highlightSound.empty())
        playHighlightSound();
    m_highlight = state;
    updateLook();
}

void Object::setHighlightedQuietly(bool highlighted)
{
    if (highlighted == isHighlighted())
        return;
    // Skips the sound and can only yield hovered or none; the pressed state comes through
    // setHighlighted.
    m_highlight = highlighted ? HIGHLIGHT_HOVERED : HIGHLIGHT_NONE;
    updateLook();
}

void Object::playHighlightSound()
{
    playSoundPanned(this, m_highlightSound, 1.0f, 1.0f);
}

void Object::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateLook();
}

Tovan2::BoundingBox Object::getBoundsIn(Tovan2::GameNode* node)
{
    return Tovan2::GameNode::getSubtreeBoundsIn(node, this, true);
}

std::shared_ptr<ObjectController> Object::getController()
{
    // Made on demand with this object as its member, so callers never get null.
    if (!m_controller)
    {
        m_controller = std::make_shared<ObjectController>();
        m_controller->addMember(this);
    }
    return m_controller;
}

void Object::setController(const std::shared_ptr<ObjectController>& controller)
{
    // Leaves the old controller before joining the new one, so the object is not left listed in
    // both. Null is accepted: the object then has no controller until getController makes one.
    if (m_controller)
        m_controller->removeMember(this);
    m_controller = controller;
    if (m_controller)
        m_controller->addMember(this);
}

void Object::setClickable(bool clickable)
{
    // An unchanged value returns early because updateLook also resets the sprite's alpha to 1,
    // which would undo an alpha set elsewhere. The same holds for the setters below.
    if (clickable == m_clickable)
        return;
    m_clickable = clickable;
    updateLook();
}

void Object::setDraggable(bool draggable)
{
    if (draggable == m_draggable)
        return;
    m_draggable = draggable;
    updateLook();
}

void Object::setDrawOutline(bool drawOutline)
{
    if (drawOutline == m_drawOutline)
        return;
    m_drawOutline = drawOutline;
    updateLook();
}

std::shared_ptr<Tovan2::Factory> Object::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Object>>();
}
