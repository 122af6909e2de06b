#include "game/world/objects/ObjectController.h"

#include "game/world/objects/Object.h"

void ObjectController::addMember(Object* object)
{
    if (object && !hasMember(object))
        m_members.emplace_back(object);
}

void ObjectController::removeMember(Object* object)
{
    for (auto it = m_members.begin(); it != m_members.end(); ++it)
        if (it->peek() == object)
        {
            m_members.erase(it);
            return;
        }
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

void ObjectController::setSelected(bool) {}
void ObjectController::setClickable(bool) {}
void ObjectController::setDraggable(bool) {}
void ObjectController::setGroupDrawOutline(bool) {}
void ObjectController::setHighlighted(int) {}
void ObjectController::cancelSelection() {}
bool ObjectController::onMouseDown() { return false; }
bool ObjectController::onMouseUp() { return false; }
bool ObjectController::onClick() { return false; }
void ObjectController::onMouseEnter(Object*) {}
void ObjectController::onMouseLeave(Object*) {}
void ObjectController::onDragUpdate(float, float) {}
