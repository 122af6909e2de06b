// The Lua class "CarePlayer": the statistics, trophies, collectibles and money of the current
// profile, as the game's scripts read and change them through the global "player".
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/progress/ScriptNumber.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/CareTrophyManager.h"

using Tovan2::bindGetter;
using Tovan2::bindMethod;

void CarePlayer::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Player"))
        Player::registerLuaClass(host);
    Tovan2::LuaVar playerClass = Tovan2::createCppClass(host, "CarePlayer", "Player");
    if (!playerClass.isTable())
        return;
    bindGetter(playerClass, "getGameStats", "gameStats",
               [](CarePlayer* self) { return &self->getGameStats(); });
    bindGetter(playerClass, "getTrophyManager", "trophyManager",
               [](CarePlayer* self) { return self->getTrophyManager(); });
    bindGetter(playerClass, "getMoney", "money", [](CarePlayer* self) { return self->getMoney(); });
    // Read-only: a script's write would otherwise land in the object's own table and hide the getter.
    for (const char* property : {"gameStats", "trophyManager", "money"})
        Tovan2::bindInvalidSetter(playerClass, std::string(), property);
    // A Lua caller outside 1..5 gets nil rather than another shift's record.
    bindMethod(playerClass, "getShiftStats",
               [](CarePlayer* self, int room, int shift) { return self->getShiftStatistics(room, shift); });
    bindMethod(playerClass, "getSpecialItemPoints",
               [](CarePlayer* self, int room, int shift) { return self->getSpecialItemPoints(room, shift); });
    bindMethod(playerClass, "getSpecialItemCount",
               [](CarePlayer* self, int room, int shift) { return self->getSpecialItemCount(room, shift); });
    bindMethod(playerClass, "foundGuineaPig", [](CarePlayer* self) { self->foundGuineaPig(); });
    bindMethod(playerClass, "hasFoundBrindleObject",
               [](CarePlayer* self, int index) { return self->hasFoundBrindleObject(index); });
    bindMethod(playerClass, "foundBrindleObject",
               [](CarePlayer* self, int index) { self->foundBrindleObject(index); });
    bindMethod(playerClass, "getNumShiftsDoneOnLevel",
               [](CarePlayer* self, int room, int level)
               { return self->getNumShiftsDoneOnLevel(room, level); });
    bindMethod(playerClass, "getNumRoomsUpgraded",
               [](CarePlayer* self) { return self->getNumRoomsUpgraded(); });
    bindMethod(playerClass, "getPresentsCount", [](CarePlayer* self) { return self->getPresentsCount(); });
    bindMethod(playerClass, "getNumMinigamesPlayed",
               [](CarePlayer* self) { return self->getNumMinigamesPlayed(); });
    bindMethod(playerClass, "getNumBrindleObjectsFound",
               [](CarePlayer* self) { return self->getNumBrindleObjectsFound(); });
    bindMethod(playerClass, "getNumGuineaPigsFound",
               [](CarePlayer* self) { return self->getNumGuineaPigsFound(); });
    bindMethod(playerClass, "getNumLevelsHighestGrade",
               [](CarePlayer*) { return getNumLevelsHighestGrade(); });
    bindMethod(playerClass, "getNumMinigamesAtLevel",
               [](CarePlayer* self, int level) { return self->getNumMinigamesAtLevel(level); });
    // An amount that is no whole number in 0..MAX_MONEY (a fraction, NaN, text) is refused with a
    // line; one that would take the money outside its range too (CarePlayer::incMoney).
    bindMethod(playerClass, "incMoney",
               [](CarePlayer* self, Tovan2::LuaVar amount)
               {
                   int32_t value = 0;
                   if (scriptWholeNumber("CarePlayer:incMoney", "amount", amount, 0, MAX_MONEY,
                                         "the money is kept", value))
                       self->incMoney(value);
               });
    bindMethod(playerClass, "decMoney",
               [](CarePlayer* self, Tovan2::LuaVar amount)
               {
                   int32_t value = 0;
                   if (scriptWholeNumber("CarePlayer:decMoney", "amount", amount, 0, MAX_MONEY,
                                         "the money is kept", value))
                       self->decMoney(value);
               });
}
