// The Lua class "GameStatistics": what scripts read of a profile's lifetime record, through the
// profile's "gameStats".
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/system/LogFault.h"
#include "game/progress/statistics/GameStatistics.h"

void GameStatistics::registerLuaClass(Tovan2::LuaState& host)
{
    Tovan2::LuaVar statsClass = Tovan2::createCppClass(host, "GameStatistics", std::string());
    if (statsClass.isTable())
        registerLuaMembers(statsClass);
}

void GameStatistics::registerLuaMembers(const Tovan2::LuaVar& luaClass)
{
    using Tovan2::bindGetter;
    bindGetter(luaClass, std::string(), "travelProgress",
               [](GameStatistics* self) { return self->getTravelProgress(); });
    bindGetter(luaClass, std::string(), "firstAtWorkStation",
               [](GameStatistics* self) { return self->firstAtWorkStation; });
    bindGetter(luaClass, std::string(), "patientsHealed",
               [](GameStatistics* self) { return self->patientsHealed; });
    for (const char* property : {"travelProgress", "firstAtWorkStation", "patientsHealed"})
        Tovan2::bindInvalidSetter(luaClass, std::string(), property);
    // Kept for the scripts that call it, but the count comes from play alone: the game counts a
    // patient as it pays at the check-out (Patient.countPaid).
    Tovan2::bindMethod(luaClass, "incPatientsHealed",
                       [](GameStatistics*)
                       {
                           Tovan2::logFault("GameStatistics:incPatientsHealed: the game counts a patient "
                                            "once, as it pays at the check-out; nothing is counted\n");
                       });
}
