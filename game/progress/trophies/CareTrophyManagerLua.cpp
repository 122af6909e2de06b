// The Lua class "CareTrophyManager": the checks the game scripts run (each with the game's own
// count), goals, and awarding by number (the profile's "trophyManager"). The shell adds the trophy room's
// looks.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/system/LogFault.h"
#include "game/progress/ScriptNumber.h"
#include "game/progress/context/TrophyServices.h"
#include "game/progress/trophies/CareTrophyManager.h"

#include <cstdint>
#include <string>

namespace
{

constexpr const char* NOTHING_GRANTED = "nothing is granted";

// A trophy's number or look from a script, in low..high.
bool trophyLuaWhole(const char* method, const char* what, const Tovan2::LuaVar& value, int32_t low,
                    int32_t high, int& out)
{
    const std::string call = std::string("CareTrophyManager:") + method;
    return scriptWholeNumber(call.c_str(), what, value, low, high, NOTHING_GRANTED, out);
}

// The check of a count the game keeps itself: the trophy is checked with the game's count. A
// script may still pass its own count, as it did; one that is not the game's is refused with a line
// and nothing is checked, so that no script grants a trophy with a count it did not play for.
template <class Check>
void checkWithTheGamesCount(const char* method, const Tovan2::LuaVar& given, int (iTrophyServices::*count)(),
                            Check check)
{
    iTrophyServices* services = Tovan2::findService<iTrophyServices>();
    const int own = services ? (services->*count)() : 0;
    int value = own;
    if (!given.isNil() && !trophyLuaWhole(method, "count", given, 0, INT32_MAX, value))
        return;
    if (value != own)
    {
        Tovan2::logFault("CareTrophyManager:%s: the count %d is not the shift's own (%d); %s\n", method,
                         value, own, NOTHING_GRANTED);
        return;
    }
    check(own);
}

} // namespace

void CareTrophyManager::registerLuaClass(Tovan2::LuaState& host)
{
    Tovan2::LuaVar managerClass = Tovan2::createCppClass(host, "CareTrophyManager", std::string());
    if (managerClass.isTable())
        registerLuaMethods(managerClass);
}

void CareTrophyManager::registerLuaMethods(const Tovan2::LuaVar& luaClass)
{
    using Tovan2::bindMethod;
    using Tovan2::LuaVar;
    bindMethod(luaClass, "checkGoldenPatientTrophy",
               [](CareTrophyManager* self, LuaVar count)
               {
                   checkWithTheGamesCount("checkGoldenPatientTrophy", count,
                                          &iTrophyServices::getShiftGoldenPatients,
                                          [self](int own) { self->checkGoldenPatientTrophy(own); });
               });
    bindMethod(luaClass, "checkComboCheckoutTrophy",
               [](CareTrophyManager* self, LuaVar count)
               {
                   checkWithTheGamesCount("checkComboCheckoutTrophy", count,
                                          &iTrophyServices::getShiftCheckoutRun,
                                          [self](int own) { self->checkComboCheckoutTrophy(own); });
               });
    bindMethod(luaClass, "checkPatientHealedTrophy",
               [](CareTrophyManager* self) { self->checkPatientHealedTrophy(); });
    bindMethod(luaClass, "getGoal",
               [](CareTrophyManager* self, std::string id, int index) { return self->getGoal(id, index); });
    // A script awards a trophy's first look; the second look comes only from the game's own checks.
    bindMethod(luaClass, "awardTrophy",
               [](CareTrophyManager* self, LuaVar number, LuaVar variant)
               {
                   int trophy = 0;
                   int look = 0;
                   if (trophyLuaWhole("awardTrophy", "trophy", number, 1, NUM_TROPHIES, trophy) &&
                       trophyLuaWhole("awardTrophy", "look", variant, 1, 1, look))
                       self->awardTrophy(trophy, look);
               });
    bindMethod(luaClass, "isAwarded",
               [](CareTrophyManager* self, int number) { return self->isAwarded(number); });
}
