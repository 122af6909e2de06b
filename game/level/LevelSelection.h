#pragma once
// The objects the player points at on the level: the one selected (the script's choice), the one
// under the pointer (hovered) and the one the button went down on (pressed). Hover moves a whole
// controller group: the group left hears the pointer leave and loses its highlight, the group
// entered hears it enter and is lit. All three are held weakly: an object that is gone reads as none.
#include "engine/core/containers/WeakRef.h"

class Object;

class LevelSelection
{
public:
    Object* getSelectedObject() const;
    // Stored without telling the object.
    void setSelectedObject(Object* object);
    // The selected group hears it is no longer selected; the selection is cleared.
    void resetSelectedObject();
    // The same, and the group becomes clickable again.
    void cancelSelectedObject();

    Object* getHoveredObject() const;
    // Moves the hover to the candidate; a candidate of the hovered object's group changes nothing.
    void setHoveredObject(Object* candidate);
    Object* getPressedObject() const;
    // Stored without telling the object.
    void setPressedObject(Object* object);

private:
    Tovan2::WeakRef<Object> m_hoveredObject;
    Tovan2::WeakRef<Object> m_pressedObject;
    Tovan2::WeakRef<Object> m_selectedObject;
};
