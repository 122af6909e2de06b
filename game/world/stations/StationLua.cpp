// The Lua class "Station": its places and counts, the stock, and the arrival, placing and leaving
// callbacks as methods that reach the native virtuals (so a native subclass's override answers).
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/world/characters/Character.h"
#include "game/world/stations/Station.h"

namespace
{

using Tovan2::LuaVar;

// Builds a new table in the station's own Lua host at each read. A script that writes into the
// result, as in station.exitPos.x = 5, changes only that table; to move the point it must assign a
// whole table back.
LuaVar stationPointTable(Station* self, const Tovan2::Point_t<float>& point)
{
    LuaVar table = LuaVar::newTable(self->getLuaTable().getHost());
    table.writePoint(point);
    return table;
}

// A point from "x" else [1], "y" else [2]; other values change nothing.
template <class Set>
void setStationPoint(Station* self, const LuaVar& value, Tovan2::Point_t<float> point, Set set)
{
    // A value that is not a table is reported as an argument error, and the return keeps the
    // setter from running with it.
    if (!value.isTable())
    {
        Tovan2::LuaWrapperBase::argumentError(Tovan2::LuaWrapperBase::UnusableArguments);
        return;
    }
    // The point comes in holding the current coordinates, so a partial table changes only what it
    // names: with (10, 20) now, {x = 5} gives (5, 20).
    value.readPoint(point);
    (self->*set)(point);
}

// Only characterPos, exitPos and maxOccupants get a setter. The counts, the stock and workDone are
// bound for reading, because they follow from the placing and stock methods.
void registerStationProperties(const LuaVar& stationClass)
{
    using Tovan2::bindGetter;
    using Tovan2::bindSetter;
    bindGetter(stationClass, "", "isCharacterPosRelative", &Station::isCharacterPosRelative);
    bindGetter(stationClass, "", "characterPos",
               [](Station* self) { return stationPointTable(self, self->getCharacterPos()); });
    bindSetter(stationClass, "", "characterPos",
               [](Station* self, LuaVar value)
               { setStationPoint(self, value, self->getCharacterPos(), &Station::setCharacterPos); });
    bindGetter(stationClass, "", "exitPos",
               [](Station* self) { return stationPointTable(self, self->getExitPos()); });
    bindSetter(stationClass, "", "exitPos",
               [](Station* self, LuaVar value)
               { setStationPoint(self, value, self->getExitPos(), &Station::setExitPos); });
    bindGetter(stationClass, "", "workDone", &Station::isWorkDone);
    // Counts the characters on their way too: with maxOccupants 1 and one character incoming,
    // occupied is true while numOccupants is still 0.
    bindGetter(stationClass, "", "occupied", &Station::isOccupied);
    bindGetter(stationClass, "", "maxOccupants", &Station::getMaxOccupants);
    // Takes the number as it is and removes nobody. With 0 even an empty station counts as
    // occupied, since 0 >= 0.
    bindSetter(stationClass, "", "maxOccupants", &Station::setMaxOccupants);
    bindGetter(stationClass, "", "numOccupants", &Station::getNumOccupants);
    bindGetter(stationClass, "", "numIncoming", &Station::getNumIncoming);
    bindGetter(stationClass, "", "totalOccupants", &Station::getTotalOccupants);
    // stock is the target and falls as soon as decStock runs; displayStock keeps the older number
    // until decDisplayStock lands the step.
    bindGetter(stationClass, "", "stock", [](Station* self) { return self->getStock().getTarget(); });
    bindGetter(stationClass, "", "displayStock", [](Station* self) { return self->getStock().getShown(); });
    bindGetter(stationClass, "", "maxStock", [](Station* self) { return self->getStock().getMax(); });
}

void registerStationMethods(const LuaVar& stationClass)
{
    using Tovan2::bindMethod;
    // Bound to the native canPlace, not to callCanPlace: that one looks up the Lua function of
    // this very name and would come back here without end.
    bindMethod(stationClass, "canPlace",
               [](Station* self, Character* character) { return self->canPlace(character); });
    bindMethod(stationClass, "acceptsMe",
               [](Station* self, Character* character) { return self->acceptsMe(character); });
    bindMethod(stationClass, "setMaxOccupants", &Station::setMaxOccupants);
    bindMethod(stationClass, "onComeIn",
               [](Station* self, Character* character) { self->onComeIn(character); });
    bindMethod(stationClass, "onPlace",
               [](Station* self, Character* character) { self->onPlace(character); });
    bindMethod(stationClass, "onLeave",
               [](Station* self, Character* character) { self->onLeave(character); });
    bindMethod(stationClass, "onComeInCharacter",
               [](Station* self, Character* character) { self->onComeInCharacter(character); });
    // The base version has work to do here: it plays the table's "stationAnimation". A script that
    // replaces it without calling it loses that animation.
    bindMethod(stationClass, "onPlaceCharacter",
               [](Station* self, Character* character) { self->onPlaceCharacter(character); });
    bindMethod(stationClass, "onLeaveCharacter",
               [](Station* self, Character* character) { self->onLeaveCharacter(character); });
    bindMethod(stationClass, "removeOccupant",
               [](Station* self, Character* character) { self->removeOccupant(character); });
    bindMethod(stationClass, "decStock", &Station::decStock);
    bindMethod(stationClass, "decDisplayStock", &Station::decDisplayStock);
    bindMethod(stationClass, "resetStock", &Station::resetStock);
    // Scripts override these to follow the stock.
    bindMethod(stationClass, "onStockChange", [](Station*) {});
    bindMethod(stationClass, "onDisplayStockChange", [](Station*) {});
    // The index starts at 0, unlike Lua's own lists: with one occupant, getOccupant(0) finds it
    // and getOccupant(1) gives null.
    bindMethod(stationClass, "getOccupant",
               [](Station* self, int index) { return self->getOccupant(index); });
    bindMethod(stationClass, "blinkFaultySelection", &Station::blinkFaultySelection);
    bindMethod(stationClass, "stopFaultySelectionBlink", &Station::stopFaultySelectionBlink);
    // Values that carry no character do nothing.
    bindMethod(stationClass, "comeIn", [](Station* self, Character* character) { self->comeIn(character); });
    // Makes no test for room and accepts a character that never came in, so a script asks canPlace
    // first.
    bindMethod(stationClass, "place",
               [](Station* self, Character* character) { self->enterCharacter(character); });
    // The answer of leaveCharacter is dropped: a script does not learn here whether the character
    // was an occupant.
    bindMethod(stationClass, "leave",
               [](Station* self, Character* character) { self->leaveCharacter(character); });
}

} // namespace

void Station::registerLuaClass(Tovan2::LuaState& host)
{
    // The new class names "Object" as its parent, so that class must exist first; the test avoids
    // registering it a second time.
    if (!Tovan2::hasLuaClass(host, "Object"))
        Object::registerLuaClass(host);
    LuaVar stationClass = Tovan2::createCppClass(host, "Station", "Object");
    if (!stationClass.isTable())
        return;
    stationClass["isStation"] = true;
    registerStationProperties(stationClass);
    registerStationMethods(stationClass);
}
