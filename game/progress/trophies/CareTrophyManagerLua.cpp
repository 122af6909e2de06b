// The Lua class "CareTrophyManager": the checks the game scripts run with counts of their own,
// goals, and awarding by number (the profile's "trophyManager"). The shell adds the trophy room's
// looks.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/system/LogFault.h"
#include "game/progress/trophies/CareTrophyManager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{

// A script's value as a log line shows it.
std::string trophyLuaShown(const Tovan2::LuaVar& value)
{
    if (!value.isNumber())
        return value.isNil() ? std::string("nil") : std::string("a ") + value.typeName();
    char text[32];
    std::snprintf(text, sizeof(text), "%.17g", value.toNumber());
    return text;
}

// A count or a trophy's number from a script: a finite whole number in low..high. Anything else
// (a fraction, infinity, NaN, a number out of range, no number at all) is refused with one line, so
// that no script grants a trophy with a count it did not play for.
bool trophyLuaWhole(const char* method, const char* what, const Tovan2::LuaVar& value, int32_t low,
                    int32_t high, int& out)
{
    const double number = value.isNumber() ? value.toNumber() : NAN;
    if (std::isfinite(number) && number == std::trunc(number) && number >= low && number <= high)
    {
        out = static_cast<int>(number);
        return true;
    }
    Tovan2::logFault("CareTrophyManager:%s: the %s %s is no whole number in %d..%d; nothing is granted\n",
                     method, what, trophyLuaShown(value).c_str(), low, high);
    return false;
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
                   int value = 0;
                   if (trophyLuaWhole("checkGoldenPatientTrophy", "count", count, 0, INT32_MAX, value))
                       self->checkGoldenPatientTrophy(value);
               });
    bindMethod(luaClass, "checkComboCheckoutTrophy",
               [](CareTrophyManager* self, LuaVar count)
               {
                   int value = 0;
                   if (trophyLuaWhole("checkComboCheckoutTrophy", "count", count, 0, INT32_MAX, value))
                       self->checkComboCheckoutTrophy(value);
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
