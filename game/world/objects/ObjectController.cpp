/*
 * Fans pointer state out to a group of objects and routes the group's mouse callbacks to one of
 * them. State setters run over a copy of the member list, while callbacks go to the earliest
 * joined member still living. Both read the same list of weak references, so each access checks
 * that the member still exists. Dead entries stay in the list until the next removal sweeps them
 * out.
 */
#include "game/world/objects/ObjectController.h"

#include "game/world/objects/Object.h"

#include <algorithm>

void ObjectController::addMember(Object* object)
{
    // Joining twice keeps the first place, so the order that decides who answers callbacks doesn't
    // change.
    if (object && !hasMember(object))
        m_members.emplace_back(object);
}

void ObjectController::removeMember(Object* object)
{
    // Dead members go too, so the list never grows with them.
    m_members.erase(std::remove_if(m_members.begin(), m_members.end(),
                                   [object](const Tovan2::WeakRef<Object>& member)
                                   {
                                       Object* living = member.peek();
                                       return !living || living == object;
                                   }),
                    m_members.end());
}

bool ObjectController::hasMember(const Object* object) const
{
    for (const auto& member : m_members)
        if (member.peek() == object)
            return true;
    return false;
}

Object* ObjectController::getFirstObject() const
{
    // With members A, B, C and A dead, B answers from now on.
    for (const auto& member : m_members)
        if (Object* object = member.peek())
            return object;
    return nullptr;
}

std::vector<Object*> ObjectController::getMembers() const
{
    std::vector<Object*> living;
    for (const auto& member : m_members)
        if (Object* object = member.peek())
            living.push_back(object);
    return living;
}

// Each member is looked up again before its turn: a callback of an earlier member may have ended
// a later one.
template <class Apply>
static void forEachMember(const std::vector<Tovan2::WeakRef<Object>>& members, Apply apply)
{
    // The copy keeps the loop valid when a callback adds or removes members. One that joins during
    // the pass is not visited; one that leaves but still lives is.
    const std::vector<Tovan2::WeakRef<Object>> snapshot = members;
    for (const auto& member : snapshot)
        if (Object* object = member.peek())
            apply(*object);
}

void ObjectController::setSelected(bool selected)
{
    forEachMember(m_members, [selected](Object& object) { object.setSelected(selected); });
}

void ObjectController::setClickable(bool clickable)
{
    forEachMember(m_members, [clickable](Object& object) { object.setClickable(clickable); });
}

void ObjectController::setDraggable(bool draggable)
{
    forEachMember(m_members, [draggable](Object& object) { object.setDraggable(draggable); });
}

void ObjectController::setGroupDrawOutline(bool drawOutline)
{
    // Lua's "groupDrawOutline" arrives here, while its "drawOutline" changes a single object.
    forEachMember(m_members, [drawOutline](Object& object) { object.setDrawOutline(drawOutline); });
}

void ObjectController::setHighlighted(int state)
{
    forEachMember(m_members, [state](Object& object) { object.setHighlighted(state); });
}

void ObjectController::cancelSelection()
{
    // Two full passes: the whole group is deselected before its first member turns clickable.
    setSelected(false);
    setClickable(true);
}

bool ObjectController::onMouseDown()
{
    Object* first = getFirstObject();
    // A false answer is final: the next member is not asked.
    return first && first->callLuaCallback("onMouseDown");
}

bool ObjectController::onMouseUp()
{
    Object* first = getFirstObject();
    return first && first->callLuaCallback("onMouseUp");
}

bool ObjectController::onClick()
{
    Object* first = getFirstObject();
    return first && first->callLuaCallback("onClick");
}

void ObjectController::onMouseEnter(Object* dragged)
{
    if (Object* first = getFirstObject())
        first->callLuaCallback("onMouseEnter", dragged);
}

void ObjectController::onMouseLeave(Object* dragged)
{
    if (Object* first = getFirstObject())
        first->callLuaCallback("onMouseLeave", dragged);
}

void ObjectController::onDragUpdate(float x, float y)
{
    // The callback's result is dropped, so a script can't refuse the update through it.
    if (Object* first = getFirstObject())
        first->callLuaCallback("onDragUpdate", x, y);
}
