#pragma once
// A world object where characters come in, are placed and leave: a bed, a machine, a desk. It
// keeps the characters on their way to it (incoming) and those placed at it (occupants), together
// at most maxOccupants; where an occupant stands and where a leaving one is put; a stock counter
// with an optional counter sprite; whether the work on its occupant is done. Each arrival, placing
// and departure is told to the character, the station, the level and the level's event through
// their Lua callbacks. The characters are held weakly: one that is freed meanwhile simply drops
// out of the lists.
#include "engine/core/containers/LiveInstances.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"
#include "game/world/objects/Object.h"
#include "game/world/values/PendingCounter.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Factory;
class LuaState;
class ModifierGroup;
class PropertyNode;
class Sprite;
} // namespace Tovan2

class Character;
class Queue;

// Every live station is listed (LiveInstances), so that the ward finds its own without a walk of the
// tree.
class Station : public Object, public Tovan2::LiveInstances<Station>
{
public:
    static constexpr const char* CLICK_SOUND = "SND_CLICK_OBJECT:sound";

    // Takes no task from the task system unless a script allows it.
    Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;
    ~Station() override;

    // Stations are built from Lua descriptions only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The object's keys, then "characterPos", "characterPosRel", "stationIcon", "workStartSound",
    // "exitPos" (else the station's own position now), "stockVal", "maxStockVal", "stockPos".
    void set(const Tovan2::LuaVar& description) override;
    // An occupant's plain hit test first, in placing order, then the station's own.
    bool def_isInside(float x, float y) override;
    // The check box goes and the work start sound plays; true.
    bool onWorkStart(WorkTask* task) override;
    // The check box goes; the work is done.
    void onWorkFinish(WorkTask* task) override;
    // The scripts' "addToStationTask": when it answers true, the click sound plays and the level
    // drops its selection.
    bool onClick() override;

    // The occupant at the index (0 = first placed); null out of range.
    virtual Character* getOccupant(int index);
    // Moves the occupant to exitPos (when both coordinates are above 0), back into the game layer
    // (when isCharacterPosRelative), out of the occupants, then the leave callbacks. False, with
    // nothing done, for a character that is not an occupant.
    virtual bool leaveCharacter(Character* character);
    // False while the station is locked or full for the character.
    virtual bool canPlace(Character* character);
    virtual bool acceptsMe(Character* /*character*/) { return true; }
    // A desk answers its queue.
    virtual Queue* getQueue() { return nullptr; }
    // The most hearts one finished work at the station earns the shift; none in the base.
    virtual int getWorkHeartsWorth() const { return 0; }
    virtual bool offersTreatment(const std::string& /*treatment*/) { return false; }
    virtual void onComeIn(Character* /*character*/) {}
    virtual void onPlace(Character* /*character*/) {}
    virtual void onLeave(Character* /*character*/) {}
    virtual void onComeInCharacter(Character* /*character*/) {}
    // Plays the table's "stationAnimation" on the character, when it names one.
    virtual void onPlaceCharacter(Character* character);
    virtual void onLeaveCharacter(Character* /*character*/) {}

    // Appends the character to incoming (no test: callers ask canPlace first), then the arrival
    // callbacks.
    void comeIn(Character* character);
    // Takes one incoming entry of the character away, appends it to the occupants, then the
    // placing callbacks; workDone becomes false. A character that never came in is placed too.
    void enterCharacter(Character* character);
    // Every entry of the character leaves the occupants; no callback, no move.
    void removeOccupant(Character* character);
    // Every entry of the character leaves the occupants and the incoming; no callback, no move.
    // For a character that left the ward: it no longer holds a place here.
    void forget(const Character* character);
    // A station in the ward forgets its characters that left it (taken out by a script), so that
    // it is free for the next one at once.
    void forgetDeparted();
    bool isOccupant(const Character* character) const;
    bool isIncoming(const Character* character) const;
    // True when the station is full for the character: occupants and incoming reach maxOccupants
    // and the character is neither.
    bool testPlacement(const Character* character) const;
    // The scripts' "onPlaceCharacter" / "onLeaveCharacter" with the character.
    void callOnPlaceCharacter(Character* character);
    void callOnLeaveCharacter(Character* character);
    // The station's Lua "canPlace" / "acceptsMe" with the character, by Lua truth, so that script
    // overrides apply; a missing function or an error counts as false.
    bool callCanPlace(Character* character);
    bool callAcceptsMe(Character* character);

    // The stock: decStock moves the target at once (the step is pending), decDisplayStock lands
    // it on the shown value and the counter sprite; resetStock fills both to the maximum.
    void decStock();
    void decDisplayStock();
    void resetStock();

    // A red blink with the wrong-selection sound; a blink running before stops first.
    void blinkFaultySelection();
    // The blink ends and the station is white again.
    void stopFaultySelectionBlink();

    // The living characters of each list, in order.
    std::vector<Character*> getOccupants() const;
    std::vector<Character*> getIncoming() const;
    int getNumOccupants() const;
    int getNumIncoming() const;
    int getTotalOccupants() const { return getNumOccupants() + getNumIncoming(); }
    bool isOccupied() const { return getTotalOccupants() >= m_maxOccupants; }
    int getMaxOccupants() const { return m_maxOccupants; }
    void setMaxOccupants(int count) { m_maxOccupants = count; }

    Tovan2::Point_t<float> getCharacterPos() const { return m_characterPos; }
    void setCharacterPos(const Tovan2::Point_t<float>& point) { m_characterPos = point; }
    Tovan2::Point_t<float> getExitPos() const { return m_exitPos; }
    void setExitPos(const Tovan2::Point_t<float>& point) { m_exitPos = point; }
    bool isCharacterPosRelative() const { return m_characterPosRelative; }
    void setCharacterPosRelative(bool relative) { m_characterPosRelative = relative; }
    const std::string& getStationIcon() const { return m_stationIcon; }
    const std::string& getWorkStartSound() const { return m_workStartSound; }
    bool isWorkDone() const { return m_workDone; }

    const PendingCounter& getStock() const { return m_stock; }
    Tovan2::Sprite* getStockSprite() const { return m_stockSprite.get(); }
    const std::shared_ptr<Tovan2::ModifierGroup>& getFaultyBlink() const { return m_faultyBlink; }

    // The class "Station" on "Object" (registered first when missing) with its members.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void readStock(const Tovan2::LuaVar& description);
    void showStockFrame();
    // The level's callback, then the event's, each only when its table holds a Lua-true value
    // under the name.
    void callLevelAndEvent(const char* name, Character* character);

    std::vector<Tovan2::WeakRef<Character>> m_occupants;
    std::vector<Tovan2::WeakRef<Character>> m_incoming;
    int m_maxOccupants = 1;
    Tovan2::Point_t<float> m_characterPos{0.0f, 0.0f};
    Tovan2::Point_t<float> m_exitPos{0.0f, 0.0f};
    bool m_characterPosRelative = true;
    std::string m_stationIcon;
    std::string m_workStartSound;
    bool m_workDone = true;
    Tovan2::SmartPtr<Tovan2::Sprite> m_stockSprite;
    PendingCounter m_stock{0, INT_MAX, true};
    std::shared_ptr<Tovan2::ModifierGroup> m_faultyBlink;
};
