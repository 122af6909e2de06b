/*
 * Handles dragging and dropping patients at the check-out desk and decides who may take a place
 * there. Entering the desk with an acceptable patient stores a preview in m_dropCopy; leaving or
 * dropping marks it obsolete. A drop goes on to Station's enterCharacter, which lists the
 * character as an occupant and runs the placing callbacks. Scripts are asked through "canPlace"
 * first, and they may end the objects involved, hence the strong and weak references around those
 * calls.
 */
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/world/characters/Character.h"
#include "game/world/queue/Queue.h"
#include "game/world/stations/Desk.h"

namespace
{

const char* const kDropCopySuffix = "_dropCopy";

// Goes through a weak reference, so an object nothing holds yet gives null instead of being freed
// when the hold ends.
template <class T> Tovan2::SmartPtr<T> holdDeskWhileCalling(T* object)
{
    return Tovan2::WeakRef<T>(object).lock();
}

} // namespace

CheckOutDesk::CheckOutDesk()
{
    setLuaClass("CheckOutDesk");
    // Makes leaveCharacter skip its addToWorld step. A description with "characterPosRel" can
    // still change this, since set runs later.
    setCharacterPosRelative(false);
}

CheckOutDesk::~CheckOutDesk() = default;

bool CheckOutDesk::def_isInside(float x, float y)
{
    return SpriteExt::def_isInside(x, y);
}

void CheckOutDesk::onMouseEnter(Object* dragged)
{
    auto* patient = dynamic_cast<iCheckOutPatient*>(dragged);
    // Held: "canPlace" may end the dragged character.
    Tovan2::SmartPtr<Character> character =
        Tovan2::WeakRef<Character>(dynamic_cast<Character*>(dragged)).lock();
    if (!patient || !character || !callCanPlace(character.get()))
        return;
    // Made before the old preview is dropped: if no copy can be made, the earlier one stays.
    Tovan2::SmartPtr<Character> copy = patient->makeDropCopy();
    if (!copy)
        return;
    // A copy shown before leaves the scene too, so that no stale preview stays behind.
    dropTheCopy();
    m_dropCopy = copy;
    copy->removeOverhead(true);
    copy->setName(character->getName() + kDropCopySuffix);
    copy->setAlpha(1.0f);
    // Only the callback runs, not enterCharacter, so the preview does not join the occupants.
    callOnPlaceCharacter(copy.get());
}

void CheckOutDesk::onMouseLeave(Object* dragged)
{
    auto* character = dynamic_cast<Character*>(dragged);
    if (!dynamic_cast<iCheckOutPatient*>(dragged) || !character || !m_dropCopy || !callCanPlace(character))
        return;
    // Taken out of the member first; the local reference keeps the copy alive through the callback
    // even though it is already obsolete.
    Tovan2::SmartPtr<Character> copy = std::move(m_dropCopy);
    copy->setObsolete(true);
    callOnLeaveCharacter(copy.get());
}

bool CheckOutDesk::acceptsDrop(Object* object)
{
    auto* character = dynamic_cast<Character*>(object);
    return character && callCanPlace(character);
}

bool CheckOutDesk::onObjectDrop(Object* object)
{
    // Held: "canPlace" may end the dropped character or this desk.
    Tovan2::SmartPtr<Character> character =
        Tovan2::WeakRef<Character>(dynamic_cast<Character*>(object)).lock();
    Tovan2::SmartPtr<CheckOutDesk> self = holdDeskWhileCalling(this);
    if (!character || !acceptsDrop(character.get()))
        return false;
    // The strong hold is null for a desk nothing holds, so this reference tells whether the desk
    // outlived the scripts run by enterCharacter.
    Tovan2::WeakRef<CheckOutDesk> alive(this);
    enterCharacter(character.get());
    if (alive.peek())
        dropTheCopy();
    // The character was taken even if the desk ended meanwhile, so the drop still counts.
    return true;
}

bool CheckOutDesk::canPlace(Character* character)
{
    // testPlacement is true when there is no room, so a true result refuses the character.
    if (!character || testPlacement(character))
        return false;
    // Characters without a treatment plan have nothing left to do.
    const auto* patient = dynamic_cast<const iCheckOutPatient*>(character);
    return !patient || !patient->hasTreatmentStepsLeft();
}

void CheckOutDesk::onPlace(Character* character)
{
    if (!character)
        return;
    if (auto* patient = dynamic_cast<iCheckOutPatient*>(character))
    {
        character->removeOverhead(true);
        patient->resetHealthDropTimer();
    }
    callOnPlaceCharacter(character);
}

void CheckOutDesk::onLeave(Character* character)
{
    if (!isClickable())
    {
        setClickable(true);
        updateLook();
    }
    if (character)
        character->resetQueueSpot();
    // leaveCharacter removes the character from the list before it calls "onLeave"; in the other
    // order the last one to go would still be counted here.
    if (getTotalOccupants() == 0)
        removeOverhead(true);
}

void CheckOutDesk::onPlaceCharacter(Character* character)
{
    Station::onPlaceCharacter(character);
    if (character)
        character->onPositionChanged();
}

void CheckOutDesk::onLevelInitialized()
{
    Desk::onLevelInitialized();
    // Without a queue the desk keeps the capacity it had.
    const Queue* queue = getQueue();
    if (!queue)
        return;
    // Counted after the desk's own step has loaded the positions. Lines of 3 and 2 places give a
    // capacity of 5, replacing any earlier value.
    int places = 0;
    for (const Queue::Line& line : queue->getLines())
        places += static_cast<int>(line.size());
    setMaxOccupants(places);
}

bool CheckOutDesk::callCanPlace(Character* character)
{
    return callLuaCallback("canPlace", character);
}

// Does nothing without a copy and, unlike onMouseLeave, does not tell the scripts.
void CheckOutDesk::dropTheCopy()
{
    if (Tovan2::SmartPtr<Character> copy = std::move(m_dropCopy))
        copy->setObsolete(true);
}

void CheckOutDesk::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Desk"))
        Desk::registerLuaClass(host);
    Tovan2::createCppClass(host, "CheckOutDesk", "Desk");
}

std::shared_ptr<Tovan2::Factory> CheckOutDesk::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<CheckOutDesk>>();
}
