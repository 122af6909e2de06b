#pragma once
// A group of objects that act as one towards the pointer: hovering, pressing or clicking any member
// highlights, selects or enables the whole group, and the first member answers the Lua mouse
// callbacks for all of them. Members hold the group; the group holds its members weakly, so a
// member that died meanwhile is skipped, never reached.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/object/Interface.h"

#include <vector>

class Object;

class ObjectController : public Tovan2::Interface
{
public:
    ObjectController() = default;
    ObjectController(const ObjectController&) = delete;
    ObjectController& operator=(const ObjectController&) = delete;
    ~ObjectController() override = default;

    // Membership, kept by Object::setController: appended at the end, or taken out.
    void addMember(Object* object);
    void removeMember(Object* object);
    bool hasMember(const Object* object) const;

    // The first living member, which answers the Lua callbacks; null for an empty group.
    Object* getFirstObject() const;
    // The living members in the order they joined.
    std::vector<Object*> getMembers() const;
    int getMemberCount() const { return static_cast<int>(getMembers().size()); }

    // Applied to every living member.
    void setSelected(bool selected);
    void setClickable(bool clickable);
    void setDraggable(bool draggable);
    void setGroupDrawOutline(bool drawOutline);
    void setHighlighted(int state);
    // Unselected and clickable again: what cancelling the level's selection asks of the group.
    void cancelSelection();

    // The first member's Lua callback with it as self; its Lua truth. False for an empty group.
    bool onMouseDown();
    bool onMouseUp();
    bool onClick();
    // With the dragged object's table as argument, or nil.
    void onMouseEnter(Object* dragged);
    void onMouseLeave(Object* dragged);
    void onDragUpdate(float x, float y);

private:
    std::vector<Tovan2::WeakRef<Object>> m_members;
};
