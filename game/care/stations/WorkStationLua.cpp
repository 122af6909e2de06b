// The Lua class "WorkStation": its flags and the cure and reward callbacks as methods that reach
// the native virtuals, so that a derived station's override answers.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/ScriptTimeCheck.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/care/characters/Patient.h"
#include "game/care/stations/WorkStation.h"

void WorkStation::registerLuaClass(Tovan2::LuaState& host)
{
    // The base has to exist before a class can be derived from it; one already registered is left
    // as it is.
    if (!Tovan2::hasLuaClass(host, "Station"))
        Station::registerLuaClass(host);
    Tovan2::LuaVar stationClass = Tovan2::createCppClass(host, "WorkStation", "Station");
    if (!stationClass.isTable())
        return;
    using Tovan2::bindGetter;
    using Tovan2::bindMethod;
    using Tovan2::bindSetter;
    bindGetter(stationClass, "", "autoStart", &WorkStation::isAutoStart);
    bindSetter(stationClass, "", "autoStart", &WorkStation::setAutoStart);
    bindGetter(stationClass, "", "heartsToReward", &WorkStation::getHeartsToReward);
    // A script's value lasts until startTreatment sets 1 or 2 again, which it does not do for an
    // auto-start station. onTreatmentStart runs after that choice and can still change it.
    bindSetter(stationClass, "", "heartsToReward", &WorkStation::setHeartsToReward);
    bindGetter(stationClass, "", "waitingForPatient", &WorkStation::isWaitingForPatient);
    // A change during work reaches the occupancy checks at once, but the waiting flag follows only
    // at the next onWorkStart.
    bindSetter(stationClass, "", "needsPatient", &WorkStation::setNeedsPatient);
    bindSetter(stationClass, "", "acceptsGender",
               [](WorkStation* self, std::string gender) { self->setAcceptsGender(gender); });
    // Anything that is not a patient arrives as null and gets nothing.
    bindMethod(stationClass, "rewardPatient",
               [](WorkStation* self, Patient* patient) { self->rewardPatient(patient); });
    bindMethod(stationClass, "onCureStart", [](WorkStation* self) { return self->onCureStart(); });
    // The time arrives as a double and is checked before the cast, since converting NaN or a value
    // beyond int's range is undefined in C++. A refused time answers false, so the cure goes on.
    bindMethod(stationClass, "default_onCureUpdate",
               [](WorkStation* self, double ms)
               {
                   return Tovan2::acceptScriptTime(ms, Tovan2::ScriptTimeKind::Tick,
                                                   "WorkStation: its cure updated by") &&
                          self->default_onCureUpdate(static_cast<int>(ms));
               });
    bindMethod(stationClass, "onCureFinish", [](WorkStation* self) { self->onCureFinish(); });
}
