#pragma once
// Desks: stations that own a waiting queue. The check-out desk takes the patients whose treatment
// is over, holds as many as its queue has places, and shows a copy of an acceptable patient
// dragged over it where the patient would stand.
#include "engine/core/containers/SmartPtr.h"
#include "game/world/stations/Station.h"

#include <memory>

class Character;
class Queue;

class Desk : public Station
{
public:
    Desk();
    ~Desk() override;

    // The station's keys; the exit position is then (0, 0) whatever the description said, and
    // "queueDesc" makes the queue (replaced on every set; none unless it describes a Queue).
    void set(const Tovan2::LuaVar& description) override;
    Queue* getQueue() override { return m_queue.get(); }
    const std::shared_ptr<Queue>& getQueueShared() const { return m_queue; }
    // Loads the queue's positions once the level's objects exist.
    virtual void onLevelInitialized();

    // The class "Desk" on "Station" (registered first when missing) with its members.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    std::shared_ptr<Queue> m_queue;
};

// What the check-out desk asks of a patient; characters that do not offer it are taken as having
// no treatment at all.
class iCheckOutPatient
{
public:
    virtual ~iCheckOutPatient() = default;
    // Whether treatment steps remain.
    virtual bool hasTreatmentStepsLeft() const = 0;
    // A copy of the patient shown as a drop preview; null when none can be made.
    virtual Tovan2::SmartPtr<Character> makeDropCopy() = 0;
    // The health starts dropping again from now.
    virtual void resetHealthDropTimer() = 0;
};

class CheckOutDesk : public Desk
{
public:
    // A patient leaving the check-out desk is not put back into the game layer.
    CheckOutDesk();
    ~CheckOutDesk() override;

    // The desk's own image alone: its occupants do not count.
    bool def_isInside(float x, float y) override;
    // An acceptable patient dragged over the desk gets a drop copy, shown by the scripts.
    void onMouseEnter(Object* dragged) override;
    // The drop copy goes.
    void onMouseLeave(Object* dragged) override;
    // A character the scripts' "canPlace" takes.
    bool acceptsDrop(Object* object) override;
    // The character is placed and the drop copy goes.
    bool onObjectDrop(Object* object) override;
    // Not full for the character, and no treatment steps left; the desk's lock does not count.
    bool canPlace(Character* character) override;
    // A patient's overhead goes and its health-drop timer restarts; the scripts' "onPlaceCharacter".
    void onPlace(Character* character) override;
    // Clickable again, the character's queue spot freed, the desk's overhead gone when it is empty.
    void onLeave(Character* character) override;
    // The station animation, then the character's attached nodes follow it.
    void onPlaceCharacter(Character* character) override;
    // The desk's, then maxOccupants becomes the number of places of the queue.
    void onLevelInitialized() override;

    Character* getDropCopy() const { return m_dropCopy.get(); }

    // The class "CheckOutDesk" on "Desk" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // The scripts' "canPlace" with the character (script overrides apply).
    bool callCanPlace(Character* character);
    void dropTheCopy();

    Tovan2::SmartPtr<Character> m_dropCopy;
};
