/*
 * Remembers which world object is selected, hovered and pressed, through references that are
 * locked on each use and give null once the object is gone. Selection and hover marks are set on
 * the object's controller, so they apply to its whole group.
 */
#include "game/level/LevelSelection.h"

#include "game/world/objects/Object.h"
#include "game/world/objects/ObjectController.h"

#include <memory>

Object* LevelSelection::getSelectedObject() const
{
    return m_selectedObject.lock().get();
}

void LevelSelection::setSelectedObject(Object* object)
{
    // Just records the object; marking its controller as selected is left to the caller.
    m_selectedObject = object;
}

void LevelSelection::resetSelectedObject()
{
    Tovan2::SmartPtr<Object> selected = m_selectedObject.lock();
    if (selected)
        selected->getController()->setSelected(false);
    m_selectedObject = nullptr;
}

void LevelSelection::cancelSelectedObject()
{
    Tovan2::SmartPtr<Object> selected = m_selectedObject.lock();
    if (selected)
    {
        std::shared_ptr<ObjectController> group = selected->getController();
        group->setSelected(false);
        // The difference from resetSelectedObject: a cancelled group can be clicked again.
        group->setClickable(true);
    }
    m_selectedObject = nullptr;
}

Object* LevelSelection::getHoveredObject() const
{
    return m_hoveredObject.lock().get();
}

void LevelSelection::setHoveredObject(Object* candidate)
{
    Tovan2::SmartPtr<Object> hovered = m_hoveredObject.lock();
    if (candidate == hovered.get())
        return;
    // Moving within one group keeps the first object as the hovered one and sends no leave or
    // enter.
    if (candidate && hovered && candidate->getController() == hovered->getController())
        return;
    // The old group is left before the new one is entered.
    if (hovered)
    {
        std::shared_ptr<ObjectController> group = hovered->getController();
        group->onMouseLeave(nullptr);
        group->setHighlighted(Object::HIGHLIGHT_NONE);
    }
    m_hoveredObject = candidate;
    if (candidate)
    {
        std::shared_ptr<ObjectController> group = candidate->getController();
        group->onMouseEnter(nullptr);
        group->setHighlighted(Object::HIGHLIGHT_HOVERED);
    }
}

Object* LevelSelection::getPressedObject() const
{
    return m_pressedObject.lock().get();
}

void LevelSelection::setPressedObject(Object* object)
{
    m_pressedObject = object;
}
