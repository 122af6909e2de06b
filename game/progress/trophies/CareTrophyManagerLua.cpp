// The Lua class "CareTrophyManager": the checks the game scripts run with counts of their own,
// goals, and awarding by number (the profile's "trophyManager"). The shell adds the trophy room's
// looks.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/progress/trophies/CareTrophyManager.h"

void CareTrophyManager::registerLuaClass(Tovan2::LuaState& host)
{
    Tovan2::LuaVar managerClass = Tovan2::createCppClass(host, "CareTrophyManager", std::string());
    if (managerClass.isTable())
        registerLuaMethods(managerClass);
}

void CareTrophyManager::registerLuaMethods(const Tovan2::LuaVar& luaClass)
{
    using Tovan2::bindMethod;
    bindMethod(luaClass, "checkGoldenPatientTrophy",
               [](CareTrophyManager* self, int count) { self->checkGoldenPatientTrophy(count); });
    bindMethod(luaClass, "checkComboCheckoutTrophy",
               [](CareTrophyManager* self, int count) { self->checkComboCheckoutTrophy(count); });
    bindMethod(luaClass, "checkPatientHealedTrophy",
               [](CareTrophyManager* self) { self->checkPatientHealedTrophy(); });
    bindMethod(luaClass, "getGoal",
               [](CareTrophyManager* self, std::string id, int index) { return self->getGoal(id, index); });
    bindMethod(luaClass, "awardTrophy",
               [](CareTrophyManager* self, int number, int variant) { self->awardTrophy(number, variant); });
    bindMethod(luaClass, "isAwarded",
               [](CareTrophyManager* self, int number) { return self->isAwarded(number); });
}
