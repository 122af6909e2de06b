// The Lua class "CareLevel": what shift scripts, scenes and dialogs read and call on the shift's
// level. Members that stand for virtual operations call them, so that an override answers.
#include "game/level/CareLevel.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/characters/Patient.h"
#include "game/level/hud/EventBar.h"
#include "game/world/areas/Room.h"
#include "game/world/sprite/SpriteExt.h"

#include <vector>

namespace
{

using Tovan2::bindGetter;
using Tovan2::bindMethod;
using Tovan2::bindSetter;
using Tovan2::LuaVar;

// A new Lua list of the patients' tables.
LuaVar patientList(CareLevel* level, const std::vector<Patient*>& patients)
{
    // The list is created in the Lua host that owns the level's own table, the same host whose
    // scripts will read it.
    LuaVar list = LuaVar::newTable(level->getLuaTable().getHost());
    // Lua lists count from 1, and the key is used before it moves on, so three patients land at 1,
    // 2 and 3 with no gap. With no patients the script gets an empty table rather than nil, so it
    // can loop over it without a check.
    int next = 1;
    for (Patient* patient : patients)
        list[next++] = patient->getLuaTable();
    return list;
}

// Each getter is a function that asks the level, or the part of it that holds the value, at the
// moment of the call; no value is copied at registration. Only autoStartShift and addLevelTime get
// a setter, and both pass the new value to the flow, which their getters ask too.
void bindProperties(const LuaVar& levelClass)
{
    bindGetter(levelClass, "getCurrentRoom", "currentRoom",
               [](CareLevel* self) { return self->getCurrentRoom(); });
    bindGetter(levelClass, "getAutoStartShift", "autoStartShift",
               [](CareLevel* self) { return self->flow().getAutoStartShift(); });
    bindSetter(levelClass, "setAutoStartShift", "autoStartShift",
               [](CareLevel* self, bool autoStart) { self->flow().setAutoStartShift(autoStart); });
    // The HUD keeps the event bar by weak reference, because the display tree holds it. The result
    // is therefore null while there is no live bar, and a script has to allow for that.
    bindGetter(levelClass, "getEventBar", "eventBar",
               [](CareLevel* self) { return self->hud().getEventBar(); });
    // The patients under the game layer, in walk order.
    bindGetter(levelClass, "getPatients", "patients",
               [](CareLevel* self) { return patientList(self, self->collectPatients(false)); });
    // As with the patients above, each read collects anew and builds a fresh table. A script that
    // changes the table alters its own copy only, and one that needs the list several times does
    // better to keep it in a local.
    bindGetter(levelClass, "getSpecialPatients", "specialPatients",
               [](CareLevel* self) { return patientList(self, self->collectSpecialPatients()); });
    bindGetter(levelClass, "getInputEnabled", "inputEnabled",
               [](CareLevel* self) { return self->isInputEnabled(); });
    bindGetter(levelClass, "getHasShiftFinished", "hasShiftFinished",
               [](CareLevel* self) { return self->flow().hasShiftFinished(); });
    bindGetter(levelClass, "getResident", "resident", [](CareLevel* self) { return self->getResident(); });
    bindGetter(levelClass, "getMiniGameLayer", "miniGameLayer",
               [](CareLevel* self) { return self->layers().getLayer(Level::MINI_GAME_LAYER); });
    // All hearts earned, the ones still flying included.
    bindGetter(levelClass, "getHeartScore", "heartScore",
               [](CareLevel* self) { return self->heartScore().getScore().getTarget(); });
    bindGetter(levelClass, "getHasDroolPatients", "hasDroolPatients",
               [](CareLevel* self) { return self->hasDroolPatients(); });
    bindGetter(levelClass, "getAddLevelTime", "addLevelTime",
               [](CareLevel* self) { return self->flow().getAddLevelTime(); });
    bindSetter(levelClass, "setAddLevelTime", "addLevelTime",
               [](CareLevel* self, bool add) { self->flow().setAddLevelTime(add); });
    bindGetter(levelClass, "getAreAllStationsFilled", "areAllStationsFilled",
               [](CareLevel* self) { return self->areAllStationsFilled(); });
}

// In the order the class lists its methods.
void bindMethods(const LuaVar& levelClass)
{
    // One empty function serves the three hooks without behaviour of their own: onInitialized,
    // onShiftStartEnd and onShiftPendingFinish. Binding it means a call to such a hook finds a
    // function even when the shift's script defines none.
    auto nothing = [](CareLevel*) {};
    // The key is passed on as a raw Lua value, so getRoom itself decides which kinds of key it
    // takes.
    bindMethod(levelClass, "getRoom", [](CareLevel* self, LuaVar key) { return self->getRoom(key); });
    // Hooks for scripts to replace; the class's own do nothing.
    bindMethod(levelClass, "onInitialized", nothing);
    bindMethod(levelClass, "shiftStart", [](CareLevel* self) { self->flow().shiftStart(); });
    bindMethod(levelClass, "shiftStartEnd", [](CareLevel* self) { self->flow().shiftStartEnd(); });
    bindMethod(levelClass, "shiftFinish", [](CareLevel* self) { self->flow().shiftFinish(); });
    bindMethod(levelClass, "shiftPendingFinish", [](CareLevel* self) { self->flow().shiftPendingFinish(); });
    bindMethod(levelClass, "enterShop",
               [](CareLevel* self, Tovan2::GameNode* dialog, int room, int shift)
               { self->flow().enterShop(dialog, room, shift); });
    // Unlike the empty hooks, onShiftStartBegin, onShiftFinish and onShiftFinishEnd run code in
    // the flow. A script that puts its own function in place of one of them drops that work unless
    // it also calls the class's version.
    bindMethod(levelClass, "onShiftStartBegin", [](CareLevel* self) { self->flow().onShiftStartBegin(); });
    bindMethod(levelClass, "onShiftStartEnd", nothing);
    bindMethod(levelClass, "onShiftPendingFinish", nothing);
    bindMethod(levelClass, "onShiftFinish", [](CareLevel* self) { self->flow().onShiftFinish(); });
    bindMethod(levelClass, "onShiftFinishEnd", [](CareLevel* self) { self->flow().onShiftFinishEnd(); });
    bindMethod(levelClass, "showClickToContinue", [](CareLevel* self) { self->hud().showClickToContinue(); });
    bindMethod(levelClass, "hideClickToContinue", [](CareLevel* self) { self->hud().hideClickToContinue(); });
    bindMethod(levelClass, "showSkip", [](CareLevel* self) { self->hud().showSkip(); });
    bindMethod(levelClass, "hideSkip", [](CareLevel* self) { self->hud().hideSkip(); });
    bindMethod(levelClass, "setSpecialState", [](CareLevel* self) { self->flow().setSpecialState(); });
    // This may leave the count as it is: the level refuses once the patients helped have caught up
    // with the pays taken as treated.
    bindMethod(levelClass, "incPatientsHelped", [](CareLevel* self) { self->incPatientsHelped(); });
    bindMethod(levelClass, "addHeartScoreWithFloater",
               [](CareLevel* self, double hearts, float x, float y, bool golden)
               {
                   // The check gets the double just as the script passed it, before the cast,
                   // because converting a double outside the range of int is undefined in C++. The
                   // cast itself cuts toward zero, so 2.7 would become 2 hearts. A refused amount
                   // adds nothing here.
                   if (self->acceptsHeartScore(hearts))
                       self->addBonusHearts(static_cast<int>(hearts), x, y, golden, Level::HeartsShow::FLOAT,
                                            "level:addHeartScoreWithFloater");
               });
    bindMethod(levelClass, "handleDroolingPatients", [](CareLevel* self) { self->handleDroolingPatients(); });
    bindMethod(levelClass, "resetDroolingPatients", [](CareLevel* self) { self->resetDroolingPatients(); });
    bindMethod(levelClass, "isIntroduced",
               [](CareLevel* self, std::string feature) { return self->isIntroduced(feature); });
    // The bm_ counters that follow go to the score object, while the clothes timer and the
    // bathrobe restock go to the play record.
    bindMethod(levelClass, "bm_incSpecialStationCount",
               [](CareLevel* self) { self->score().incSpecialStationCount(); });
    bindMethod(levelClass, "bm_incNumGoldPatients",
               [](CareLevel* self) { self->score().incNumGoldPatients(); });
    bindMethod(levelClass, "bm_incNumPatientsLostOnEnter",
               [](CareLevel* self) { self->score().incNumPatientsLostOnEnter(); });
    bindMethod(levelClass, "bm_incNumPatientsLostShift",
               [](CareLevel* self) { self->score().incNumPatientsLostShift(); });
    bindMethod(levelClass, "bm_activateNoClothesTimer",
               [](CareLevel* self) { self->record().activateNoClothesTimer(); });
    bindMethod(levelClass, "bm_onRestockBathrobes",
               [](CareLevel* self) { self->record().onRestockBathrobes(); });
    // This and decPausedForMinigame work as a pair on the same kind of hold: a script that takes a
    // ward pause has to give it back through the other call.
    bindMethod(levelClass, "incPausedForMinigame",
               [](CareLevel* self) { self->takeScriptHold(Level::HoldKind::WARD_PAUSE); });
    bindMethod(levelClass, "decPausedForMinigame",
               [](CareLevel* self) { self->giveBackScriptHold(Level::HoldKind::WARD_PAUSE); });
    bindMethod(levelClass, "startGame",
               [](CareLevel* self, LuaVar description) { self->flow().startGame(description); });
    // The floater's sprite is handed back, so the script can go on working with it.
    bindMethod(levelClass, "doFloater",
               [](CareLevel* self, std::string text, float x, float y)
               { return self->doFloater(text, x, y); });
    // Another class's object arrives as null: nothing sounds.
    bindMethod(levelClass, "playDoorSound",
               [](CareLevel* self, SpriteExt* sprite) { self->sounds().playDoorSound(sprite); });
}

} // namespace

// The base class has to exist first, since CareLevel names "Level" as its parent when it is
// created.
void CareLevel::registerLuaClass(Tovan2::LuaState& host)
{
    // The check keeps a Level class that is already registered in this host from being registered
    // a second time.
    if (!Tovan2::hasLuaClass(host, "Level"))
        Level::registerLuaClass(host);
    LuaVar levelClass = Tovan2::createCppClass(host, "CareLevel", "Level");
    // Without a class table there is nothing to bind to, so registration ends here without
    // properties or methods.
    if (!levelClass.isTable())
        return;
    bindProperties(levelClass);
    bindMethods(levelClass);
}

std::shared_ptr<Tovan2::Factory> CareLevel::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<CareLevel>>();
}
