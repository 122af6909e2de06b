// The Lua class "Character": its state, look and speed as properties, and the hooks of its state
// and its stations as methods that reach the native virtuals.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/ScriptTimeCheck.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/binding/LuaWrapperBase.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/world/characters/Character.h"
#include "game/world/stations/Station.h"

#include <cmath>

namespace
{

using Tovan2::LuaVar;

// A direction's name, empty for a number outside the list.
std::string directionName(Character* self)
{
    const int direction = self->getDirection();
    return direction >= 0 && direction < Character::DIRECTION_COUNT ? Character::directionNames[direction]
                                                                    : "";
}

// A number is truncated, a name looked up; anything that is no direction is ignored (numbers of 4
// and above too: no name could be read back for them).
void setDirectionFromLua(Character* self, LuaVar value)
{
    int direction = -1;
    if (value.isNumber())
    {
        const double number = std::trunc(value.toNumber());
        if (number >= 0.0 && number < Character::DIRECTION_COUNT)
            direction = static_cast<int>(number);
    }
    else if (value.isString())
        direction = Character::directionByName(value.toString());
    if (direction >= 0)
        self->setDirection(direction);
}

// A number for the setter; anything else is reported and changes nothing.
template <class Set> void setNumber(Character* self, const LuaVar& value, Set set)
{
    if (!value.isNumber())
    {
        Tovan2::LuaWrapperBase::argumentError(Tovan2::LuaWrapperBase::UnusableArguments);
        return;
    }
    (self->*set)(static_cast<float>(value.toNumber()));
}

LuaVar stationTable(Character* self)
{
    Station* station = self->getStation();
    return station ? station->getLuaTable() : LuaVar(self->getLuaTable().getHost());
}

void registerProperties(const LuaVar& characterClass)
{
    bindGetter(characterClass, "getEmotion", "emotion", [](Character* self) { return self->getEmotion(); });
    bindGetter(characterClass, "getDirection", "direction", &directionName);
    bindGetter(characterClass, "getWalkSpeed", "walkSpeed",
               [](Character* self) { return self->getWalkSpeed(); });
    bindGetter(characterClass, "getState", "state", [](Character* self) { return self->getState(); });
    bindGetter(characterClass, "getPreviousState", "previousState",
               [](Character* self) { return self->getPreviousState(); });
    bindGetter(characterClass, "getStation", "station", &stationTable);

    bindSetter(characterClass, "setEmotion", "emotion",
               [](Character* self, std::string emotion) { self->setEmotion(emotion); });
    bindSetter(characterClass, "setDirection", "direction", &setDirectionFromLua);
    bindSetter(characterClass, "setWalkSpeed", "walkSpeed",
               [](Character* self, LuaVar speed)
               {
                   if (!speed.isNumber() ||
                       Tovan2::acceptScriptTime(speed.toNumber(), Tovan2::ScriptTimeKind::Speed,
                                                "Character: its walk speed is set to"))
                       setNumber(self, speed, &Character::setWalkSpeed);
               });
    bindSetter(characterClass, "setState", "state",
               [](Character* self, std::string state) { self->setState(state); });
    bindSetter(characterClass, "setWalkFrameDistanceHor", "walkFrameDistanceHor",
               [](Character* self, LuaVar distance)
               { setNumber(self, distance, &Character::setWalkFrameDistanceHor); });
    bindSetter(characterClass, "setWalkFrameDistanceVer", "walkFrameDistanceVer",
               [](Character* self, LuaVar distance)
               { setNumber(self, distance, &Character::setWalkFrameDistanceVer); });
    bindSetter(characterClass, "setWalkSound", "walkSound",
               [](Character* self, std::string name) { self->setWalkSound(name); });
}

void registerMethods(const LuaVar& characterClass)
{
    // A script's frame for its character is checked as the engine's own: a time that is no number
    // of ms from 0 to a long hitch would empty hearts or stop walks for good.
    Tovan2::LuaWrapperBase* tick = bindMethod(characterClass, "tick",
                                              [](Character* self, double ms)
                                              {
                                                  if (Tovan2::isScriptTickMs(ms))
                                                      self->tick(static_cast<int>(ms));
                                                  else
                                                      self->refuseTick(ms);
                                              });
    if (tick)
        tick->setEnginesOwnWork(true);
    bindMethod(characterClass, "resetQueueSpot", [](Character* self) { self->resetQueueSpot(); });
    bindMethod(characterClass, "onStateEnter",
               [](Character* self, std::string newState, std::string previous)
               { self->onStateEnter(newState, previous); });
    bindMethod(characterClass, "onStateLeave",
               [](Character* self, std::string oldState, std::string newState)
               { self->onStateLeave(oldState, newState); });
    bindMethod(characterClass, "onComeToStation",
               [](Character* self, Station* station) { self->onComeToStation(station); });
    bindMethod(characterClass, "onEnterStation",
               [](Character* self, Station* station) { self->onEnterStation(station); });
    bindMethod(characterClass, "onLeaveStation",
               [](Character* self, Station* station) { self->onLeaveStation(station); });
}

} // namespace

void Character::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Object"))
        Object::registerLuaClass(host);
    LuaVar characterClass = Tovan2::createCppClass(host, "Character", "Object");
    if (!characterClass.isTable())
        return;
    registerProperties(characterClass);
    registerMethods(characterClass);
}
