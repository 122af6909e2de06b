// The Lua class "CareLevel": every property answers with its kind of value, every method is there,
// the writable properties take what scripts write, and the class's hooks do nothing.
#include "tests/game/level/shift/ShiftTest.h"

#include <lua.hpp>

#include <string>

namespace gametest
{
namespace
{

class CareLevelLuaTest : public ShiftTest
{
};

TEST_F(CareLevelLuaTest, EveryPropertyAnswersWithItsKindOfValue)
{
    CareLevel* level = runningShift(wardDescription("areaId = 1, areas = {{class = 'Room', name = 'exam', id = 1,"
                                                    " areas = {{0, 0, 100, 100}}}}"));
    ASSERT_NE(level, nullptr);
    addPatient(level, "ann");
    addPatient(level, "bob", true);
    const std::pair<const char*, const char*> properties[] = {
        {"currentRoom", "table"},       {"autoStartShift", "boolean"},      {"eventBar", "nil"},
        {"patients", "table"},          {"specialPatients", "table"},       {"inputEnabled", "boolean"},
        {"hasShiftFinished", "boolean"}, {"resident", "nil"},               {"miniGameLayer", "table"},
        {"heartScore", "number"},       {"hasDroolPatients", "boolean"},    {"addLevelTime", "boolean"},
        {"areAllStationsFilled", "boolean"},
    };
    for (const auto& [name, kind] : properties)
        EXPECT_EQ(text(std::string("type(level.") + name + ")"), kind) << name;
    EXPECT_EQ(number("#level.patients"), 2);
    EXPECT_TRUE(truth("level.currentRoom == level:getRoom(1) or level:getRoom(1) == nil"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CareLevelLuaTest, EveryMethodIsBound)
{
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    const char* methods[] = {
        "getRoom",           "onInitialized",        "shiftStart",
        "shiftStartEnd",     "shiftFinish",          "shiftPendingFinish",
        "enterShop",         "onShiftStartBegin",    "onShiftStartEnd",
        "onShiftPendingFinish", "onShiftFinish",     "onShiftFinishEnd",
        "showClickToContinue", "hideClickToContinue", "showSkip",
        "hideSkip",          "setSpecialState",      "incPatientsHelped",
        "addHeartScoreWithFloater", "handleDroolingPatients", "resetDroolingPatients",
        "isIntroduced",      "bm_incSpecialStationCount", "bm_incNumGoldPatients",
        "bm_incNumPatientsLostOnEnter", "bm_incNumPatientsLostShift", "bm_activateNoClothesTimer",
        "bm_onRestockBathrobes", "incPausedForMinigame", "decPausedForMinigame",
        "startGame",         "doFloater",            "playDoorSound",
        // Inherited, answered by the shift.
        "onLevelEndContinue", "heartsToBar",         "addHeartsWithFloater",
    };
    for (const char* name : methods)
        EXPECT_TRUE(truth(std::string("type(level.") + name + ") == 'function'")) << name;
}

TEST_F(CareLevelLuaTest, ScriptsDriveTheShiftThroughTheClass)
{
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    run("level.autoStartShift = false; level.addLevelTime = false");
    EXPECT_FALSE(level->getAutoStartShift());
    EXPECT_FALSE(level->getAddLevelTime());
    EXPECT_FALSE(truth("level.autoStartShift"));
    run("level:setSpecialState()");
    EXPECT_EQ(level->getShiftState(), CareLevel::SPECIAL);
    // The class's hooks are there to be replaced; they change nothing.
    run("level:onShiftStartEnd(); level:onShiftPendingFinish(); level:onInitialized()");
    EXPECT_EQ(level->getShiftState(), CareLevel::SPECIAL);
    run("level:incPatientsHelped(); level:incPatientsHelped()");
    EXPECT_EQ(level->getPatientsHelped(), 2);
    run("level:shiftStartEnd()");
    EXPECT_EQ(level->getShiftState(), CareLevel::RUNNING);
    run("level:shiftPendingFinish()");
    EXPECT_EQ(level->getShiftState(), CareLevel::PENDING_FINISH);
    EXPECT_FALSE(truth("level.hasShiftFinished"));
    run("level:shiftFinish()");
    EXPECT_TRUE(truth("level.hasShiftFinished"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CareLevelLuaTest, ALevelWithFewerLayersHasNoMiniGameLayer)
{
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    level->createLayers(5);
    EXPECT_TRUE(truth("level.miniGameLayer == nil"));
}

TEST_F(CareLevelLuaTest, EnteringTheShopFromTheSelectionMakesANewGameSceneThatGoesStraightToIt)
{
    // A scene manager that makes scenes from the Lua table "scenes".
    Tovan2::SceneManager manager(factory.get(), nullptr, nullptr, host.get());
    context->sceneManager = &manager;
    factory->addFactory("Scene", Tovan2::Scene::createFactory(&manager));
    run("scenes = { game = { class = 'Scene' } }");
    Tovan2::SmartPtr<CommandScene> selection(new CommandScene(&manager));
    manager.registerScene(selection.get(), "selection");
    manager.gotoScene("selection");
    manager.update(0);
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    Tovan2::Dialog* dialog = selection->createDialog(run("return {class = 'Dialog', name = 'DIALOG_SHOP_ENTRY'}"));
    ASSERT_NE(dialog, nullptr);
    publish("entryDialog", dialog);
    run("level:enterShop(entryDialog, 3, 4)");
    EXPECT_EQ(profile->getRoomId(), 3);
    EXPECT_EQ(profile->getShiftId(), 4);
    EXPECT_FALSE(level->getAutoStartShift());
    Tovan2::Scene* next = manager.getNext();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, selection.get());
    EXPECT_TRUE(next->getLuaTable()["directlyToShop"].value().toBool());
    EXPECT_TRUE(next->getLuaTable()["returnToSelection"].value().toBool());
    run("entryDialog = nil");
    levels->context.releaseCurrent();
    step(0);
    selection->removeAllDialogs();
    context->sceneManager = scenes.get();
}

} // namespace
} // namespace gametest
