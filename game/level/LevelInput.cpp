/*
 * Turns mouse messages into calls on the event, the level script and the object groups. Each
 * handler first checks the game layer and stores the pointer. A press keeps the first object of
 * the hovered group in the selection as the pressed one; the release reads it back, offers the
 * click and then the release, and clears it. Along the way a true answer stops the offers that
 * follow. The hover is searched again at the end of a release, after the callbacks have run.
 */
#include "game/level/LevelInput.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/message/InputMessageData.h"
#include "game/level/Layer.h"
#include "game/level/LevelLayers.h"
#include "game/level/LevelPresentation.h"
#include "game/level/LevelSelection.h"
#include "game/level/LevelTasks.h"
#include "game/level/WardMembers.h"
#include "game/world/events/Event.h"
#include "game/world/objects/Object.h"
#include "game/world/objects/ObjectController.h"
#include "game/world/tasks/TaskSystem.h"

#include <utility>
#include <vector>

namespace
{

// table[key](table, args...) by Lua truth; false when the field is nil or false.
template <class... Args> bool callByTruth(Tovan2::LuaVar& table, const char* key, const Args&... args)
{
    Tovan2::LuaVar function = table[key];
    if (!function.toBool())
        return false;
    // The table goes in as the first argument, which a Lua function declared with a colon receives
    // as self.
    return function.callFirst(table, args...).toBool();
}

// The object that answers for the object's group.
Object* firstOfGroup(Object* object)
{
    // The object must have a controller. If that controller names no first object, the object
    // answers for itself, so the result is null only for a null object.
    Object* first = object ? object->getController()->getFirstObject() : nullptr;
    return first ? first : object;
}

bool sameGroup(Object* a, Object* b)
{
    // Two nulls are not a group: with nothing hovered the answer is false and no controller is
    // read.
    return a && b && a->getController() == b->getController();
}

// Whether the pointer may pick the object: it takes clicks or drags and is not being dragged
// (whether the point is on it is asked last: a script may answer that).
bool takesPointer(const Object* object)
{
    return (object->isClickable() || object->isDraggable()) && !object->isDragging();
}

} // namespace

// Both functions are called without a test for emptiness, and an empty std::function throws when
// called, so each must hold a target.
LevelInput::LevelInput(const LevelLayers& layers, LevelSelection& selection,
                       const LevelPresentation& presentation, const LevelTasks& tasks, ScriptQuery script,
                       InputGate inputEnabled)
    : m_layers(layers), m_selection(selection), m_presentation(presentation), m_tasks(tasks),
      m_script(std::move(script)), m_inputEnabled(std::move(inputEnabled))
{
}

bool LevelInput::isGameLayerShown() const
{
    return m_layers.getGameLayer() && m_layers.getGameLayer()->isVisible();
}

Object* LevelInput::findHoverCandidate(float x, float y)
{
    if (!m_inputEnabled() || !isGameLayerShown() || !m_layers.getGameLayer()->firstChild())
        return nullptr;
    // The objects shown in the layer from the front-most drawn to the back (within a node, its
    // children before itself): the first one the point is on.
    const Layer* layer = m_layers.getGameLayer();
    std::vector<Object*> candidates = collectUnder<Object>(
        layer, [layer](const Object* object) { return takesPointer(object) && shownUnder(object, layer); });
    // With candidates drawn in the order A, B, C and the point on A and B, the walk asks C, then
    // B, and returns B; A is not asked.
    for (auto object = candidates.rbegin(); object != candidates.rend(); ++object)
        if ((*object)->isInside(x, y))
            return *object;
    return nullptr;
}

void LevelInput::updateHoveredObject()
{
    // A search that finds nothing hands on null, so a closed input gate or a hidden game layer
    // also ends the hover.
    m_selection.setHoveredObject(findHoverCandidate(m_pointer.x, m_pointer.y));
}

bool LevelInput::callLevelCallback(const char* name, Object* object)
{
    Tovan2::LuaVar table = m_script();
    return callByTruth(table, name, object);
}

void LevelInput::rememberPointer(const Tovan2::MouseMessageData* data)
{
    // Without data the pointer stays where it was, and the handlers go on with the last known
    // point.
    if (data)
        m_pointer = Tovan2::Point_t<float>(data->position.x, data->position.y);
}

bool LevelInput::onMouseMove(const Tovan2::MouseMessageData* data)
{
    if (!isGameLayerShown())
        return false;
    rememberPointer(data);
    // Done before the script's callback, so that onMouseMoved already finds the hover that belongs
    // to the new point.
    updateHoveredObject();
    Tovan2::LuaVar table = m_script();
    Tovan2::LuaVar moved = table["onMouseMoved"];
    if (moved.toBool())
        moved.call(table, static_cast<double>(m_pointer.x), static_cast<double>(m_pointer.y));
    // The script's answer to the move is not used; only the event decides whether it counts as
    // handled.
    const std::shared_ptr<Event>& event = m_presentation.getEvent();
    if (!event)
        return false;
    const bool leftHeld = data && (data->buttons & Tovan2::MouseMessageData::ButtonLeft) != 0;
    return event->onMouseMoved(m_pointer.x, m_pointer.y, leftHeld);
}

bool LevelInput::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    if (!isGameLayerShown())
        return false;
    rememberPointer(data);
    // Held for the call: a callback may end the event.
    std::shared_ptr<Event> event = m_presentation.getEvent();
    bool handled = event && event->onMouseDown(m_pointer.x, m_pointer.y);
    if (!handled)
    {
        // Only a press the event left alone searches again. After one it took, the hover is still
        // that of the last search, and the pressed object is set from it below.
        updateHoveredObject();
        m_selection.setPressedObject(nullptr);
    }
    // Held in a smart pointer through the callbacks, which may change the selection.
    Tovan2::SmartPtr<Object> hovered(m_selection.getHoveredObject());
    if (!hovered)
        return handled ? true : callLevelCallback("onMouseDown", nullptr);
    Tovan2::SmartPtr<Object> first(firstOfGroup(hovered.get()));
    m_selection.setPressedObject(first.get());
    if (!handled)
    {
        // The script comes before the group. When it takes the press, the group neither hears of
        // it nor is lit as pressed; otherwise the group is lit whatever its own onMouseDown
        // answers.
        handled = callLevelCallback("onMouseDown", first.get());
        if (!handled)
        {
            std::shared_ptr<ObjectController> group = first->getController();
            handled = group->onMouseDown();
            group->setHighlighted(Object::HIGHLIGHT_PRESSED);
        }
    }
    return handled;
}

bool LevelInput::onMouseLeftUp(const Tovan2::MouseMessageData* data)
{
    if (!isGameLayerShown())
        return false;
    rememberPointer(data);
    std::shared_ptr<Event> event = m_presentation.getEvent();
    bool handled = event && event->onMouseUp(m_pointer.x, m_pointer.y);
    if (!handled)
    {
        Tovan2::SmartPtr<Object> hovered(m_selection.getHoveredObject());
        Tovan2::SmartPtr<Object> pressed(m_selection.getPressedObject());
        // With no pressed object the hovered one stands in. A press on empty ground, moved onto an
        // object and released there, thus still clicks that object.
        if (!pressed && hovered)
        {
            pressed = firstOfGroup(hovered.get());
            m_selection.setPressedObject(pressed.get());
        }
        // The click goes to the pressed object wherever the pointer is by now, while the release
        // further down goes to the group under the pointer.
        if (pressed && pressed->isClickable())
        {
            if (event)
                handled = event->onClick(pressed.get());
            if (!handled)
                handled = callLevelCallback("onClick", pressed.get());
            if (!handled)
                handled = pressed->getController()->onClick();
        }
        if (hovered)
        {
            Tovan2::SmartPtr<Object> first(firstOfGroup(hovered.get()));
            if (!handled)
                handled = callLevelCallback("onMouseUp", first.get());
            if (!handled)
                handled = first->getController()->onMouseUp();
        }
        else if (!handled)
        {
            handled = callLevelCallback("onMouseUp", nullptr);
        }
        // The event hears the release again when nothing took it, then the running tasks.
        if (!handled)
            handled = event && event->onMouseUp(m_pointer.x, m_pointer.y);
        // Last in line: the running tasks get the click only when event, script and group have all
        // declined it.
        if (!handled && m_tasks.getTaskSystem())
            handled = m_tasks.getTaskSystem()->offerClick();
    }

    // Read from the selection again, as the block above is skipped when the event took the
    // release, and a callback may have changed the pressed object.
    Tovan2::SmartPtr<Object> wasPressed = Tovan2::SmartPtr<Object>(m_selection.getPressedObject());
    m_selection.setPressedObject(nullptr);
    updateHoveredObject();
    // A group still under the pointer stays lit, whichever of its members the pointer is on.
    if (wasPressed)
    {
        // Asked after the new hover search, so a group that the click hid or moved away loses its
        // light.
        const bool stillOver = sameGroup(wasPressed.get(), m_selection.getHoveredObject());
        wasPressed->getController()->setHighlighted(stillOver ? Object::HIGHLIGHT_HOVERED
                                                              : Object::HIGHLIGHT_NONE);
    }
    return handled;
}

bool LevelInput::onMouseRightDown(const Tovan2::MouseMessageData* data)
{
    if (isGameLayerShown())
    {
        rememberPointer(data);
        updateHoveredObject();
    }
    return false;
}
