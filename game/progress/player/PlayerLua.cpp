// The Lua class "Player": what the game's scripts read and choose of the current profile.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/progress/player/Player.h"

using Tovan2::bindGetter;
using Tovan2::bindMethod;

void Player::registerLuaClass(Tovan2::LuaState& host)
{
    // createCppClass below names "AbstractPlayer" as the parent, so that class has to exist first.
    // The check avoids registering it a second time when it is already there.
    if (!Tovan2::hasLuaClass(host, "AbstractPlayer"))
        AbstractPlayer::registerLuaClass(host);
    Tovan2::LuaVar playerClass = Tovan2::createCppClass(host, "Player", "AbstractPlayer");
    // Without a class table there is nothing to bind to, so none of the members below are
    // declared.
    if (!playerClass.isTable())
        return;
    bindGetter(playerClass, "getUnlockedRoom", "unlockedRoom",
               [](Player* self) { return self->getUnlockedRoom(); });
    bindGetter(playerClass, "getUnlockedShift", "unlockedShift",
               [](Player* self) { return self->getUnlockedShift(); });
    // Scripts say "room" and "shift" for what the C++ side calls room id and shift id.
    bindGetter(playerClass, "getRoom", "room", [](Player* self) { return self->getRoomId(); });
    bindGetter(playerClass, "getShift", "shift", [](Player* self) { return self->getShiftId(); });
    // Read-only: a script's write would otherwise land in the object's own table and hide the getter.
    for (const char* property : {"unlockedRoom", "unlockedShift", "room", "shift"})
        Tovan2::bindInvalidSetter(playerClass, std::string(), property);
    bindMethod(playerClass, "setNeverShowHint",
               [](Player* self, int hintId) { self->setNeverShowHint(hintId); });
    bindMethod(playerClass, "hasUnlockedSomething",
               [](Player* self) { return self->hasUnlockedSomething(); });
    bindMethod(playerClass, "upgradeLevel",
               [](Player* self, std::string objectId, int room)
               { return self->upgradeLevel(objectId, room); });
    bindMethod(playerClass, "setLevelIdAndFile",
               [](Player* self, int levelId) { self->setLevelIdAndFile(levelId); });
    bindMethod(playerClass, "setShiftIdAndFile",
               [](Player* self, int room, int shift) { self->setShiftIdAndFile(room, shift); });
    bindMethod(playerClass, "setRoomIdAndFile", [](Player* self, int room) { self->setRoomIdAndFile(room); });
    // The argument comes in as a LuaVar so that its kind can be tested: getMaxShift(3) asks about
    // room 3, while nil or anything else that is no number goes to the overload without a room.
    bindMethod(playerClass, "getMaxShift",
               [](Player* self, Tovan2::LuaVar room)
               { return room.isNumber() ? self->getMaxShift(room.toInt()) : self->getMaxShift(); });
    // Plain values on the class table, not getters: they are copied from the C++ constants once,
    // at registration, so scripts count with the same limits as the code.
    playerClass["roomCount"] = ROOM_COUNT;
    playerClass["shiftCount"] = SHIFT_COUNT;
}
