// The Lua class "CareLevel": every property answers with its kind of value, every method is there,
// the writable properties take what scripts write, and the class's hooks do nothing.
#include "engine/scene/tree/GameTree.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/hud/EventBar.h"
#include "game/world/areas/Room.h"
#include "tests/game/level/shift/ShiftTest.h"
#include "tests/support/game/TestSounds.h"

#include <lua.hpp>

#include <functional>
#include <string>

namespace gametest
{
namespace
{

// Builds a level in a ward, runs short Lua snippets against it under the global name "level", and
// compares what the script reads with what the native objects report. Control goes from the script
// through the class binding into the level and its parts, such as the shift flow, the score, the
// display and the layers. The fixture adds nothing to its base, so the helpers that build levels,
// add patients and evaluate Lua are inherited. Native objects that a script must name are
// published as globals first, and several tests set those globals to nil again before they end.
// Some tests also check that the Lua stack is empty at the end.
class CareLevelLuaTest : public ShiftTest
{
};

TEST_F(CareLevelLuaTest, EveryPropertyAnswersWithItsKindOfValue)
{
    // The areaId picks the current room by its id, so the description needs a room with id 1 for
    // currentRoom to answer with a table.
    CareLevel* level =
        runningShift(wardDescription("areaId = 1, areas = {{class = 'Room', name = 'exam', id = 1,"
                                     " areas = {{0, 0, 100, 100}}}}"));
    ASSERT_NE(level, nullptr);
    addPatient(level, "ann");
    addPatient(level, "bob", true);
    // Engine objects reach a script as tables. The event bar and the resident are nil because this
    // test neither creates a GUI nor sets a resident; the ward and display test below does both
    // and finds them.
    const std::pair<const char*, const char*> properties[] = {
        {"currentRoom", "table"},
        {"autoStartShift", "boolean"},
        {"eventBar", "nil"},
        {"patients", "table"},
        {"specialPatients", "table"},
        {"inputEnabled", "boolean"},
        {"hasShiftFinished", "boolean"},
        {"resident", "nil"},
        {"miniGameLayer", "table"},
        {"heartScore", "number"},
        {"hasDroolPatients", "boolean"},
        {"addLevelTime", "boolean"},
        {"areAllStationsFilled", "boolean"},
    };
    // Each name is pasted into an expression such as "type(level.heartScore)", so a property that
    // is not bound would read as "nil" and fail with its name in the message.
    for (const auto& [name, kind] : properties)
        EXPECT_EQ(text(std::string("type(level.") + name + ")"), kind) << name;
    // Special patients count among the patients too: ann and bob make 2, although bob was added as
    // special.
    EXPECT_EQ(number("#level.patients"), 2);
    EXPECT_TRUE(truth("level.currentRoom == level:getRoom(1) or level:getRoom(1) == nil"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CareLevelLuaTest, EveryMethodIsBound)
{
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    // The methods are only looked up, not called, so a level whose shift is not running is enough.
    // Add a name here when a method is bound, since a missing one reads as nil and not as a
    // function.
    const char* methods[] = {
        "getRoom",
        "onInitialized",
        "shiftStart",
        "shiftStartEnd",
        "shiftFinish",
        "shiftPendingFinish",
        "enterShop",
        "onShiftStartBegin",
        "onShiftStartEnd",
        "onShiftPendingFinish",
        "onShiftFinish",
        "onShiftFinishEnd",
        "showClickToContinue",
        "hideClickToContinue",
        "showSkip",
        "hideSkip",
        "setSpecialState",
        "incPatientsHelped",
        "addHeartScoreWithFloater",
        "handleDroolingPatients",
        "resetDroolingPatients",
        "isIntroduced",
        "bm_incSpecialStationCount",
        "bm_incNumGoldPatients",
        "bm_incNumPatientsLostOnEnter",
        "bm_incNumPatientsLostShift",
        "bm_activateNoClothesTimer",
        "bm_onRestockBathrobes",
        "incPausedForMinigame",
        "decPausedForMinigame",
        "startGame",
        "doFloater",
        "playDoorSound",
        // Inherited, answered by the shift.
        "onLevelEndContinue",
        "heartsToBar",
        "addHeartsWithFloater",
    };
    for (const char* name : methods)
        EXPECT_TRUE(truth(std::string("type(level.") + name + ") == 'function'")) << name;
}

// Each member bound to the ward and the display answers through the level's own operation: what
// the script reads back, and what the level shows natively afterwards.
TEST_F(CareLevelLuaTest, TheWardAndDisplayMembersAnswerThroughTheLevel)
{
    TestSounds sounds(resources);
    ASSERT_TRUE(sounds.add("sound", "SND_NEW_PATIENT"));
    CareLevel* level =
        runningShift(wardDescription("areaId = 1, areas = {{class = 'Room', name = 'exam', id = 1,"
                                     " areas = {{0, 0, 100, 100}}}}"));
    ASSERT_NE(level, nullptr);
    // Only the event bar is described here, and its name EVENTBAR is what the table below expects
    // back from the display. The skip button and the prompt are fetched from the same display
    // afterwards.
    level->createGui(run("return {class = 'Sprite', name = 'HUD', children = {"
                         "  {class = 'EventBar', name = 'EVENTBAR'}}}"));
    auto* resident = create<CareCharacter>("{class = 'Character', name = 'resident'}");
    ASSERT_NE(resident, nullptr);
    level->setResident(resident);
    // The three functions stand in for the resident's pick-up scripts and append to one string, so
    // both the calls and their order can be checked. With ann as the only candidate it grows from
    // "start " to "start add ann " to "start add ann end".
    run("sequence = ''\n"
        "function resident:startPickupDroolSequence() sequence = sequence .. 'start ' end\n"
        "function resident:addPickupDroolSequence(p) sequence = sequence .. 'add ' .. p.name .. ' ' end\n"
        "function resident:endPickupDroolSequence() sequence = sequence .. 'end' end");
    Patient* ann = addPatient(level, "ann");
    Patient* bob = addPatient(level, "bob", true);
    ASSERT_NE(ann, nullptr);
    ASSERT_NE(bob, nullptr);
    // Published so that a script can compare level.specialPatients[1] with this very object, not
    // just with its name.
    publish("bob", bob);
    auto* door = create<SpriteExt>("{class = 'SpriteExt', name = 'door', x = 0}");
    ASSERT_NE(door, nullptr);
    publish("door", door);
    Tovan2::Button* skip = level->hud().getSkipButton();
    Tovan2::Label* prompt = level->hud().getClickToContinueLabel();
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(prompt, nullptr);

    struct Case
    {
        std::function<void()> prepare; // native, before the script
        const char* script;            // its result read back as text
        const char* result;
        std::function<std::string()> native; // what the level shows afterwards
        const char* shown;
    };
    // The rows run in order on one level and build on each other, so they can't be shuffled. For
    // instance, hasDroolPatients is false, turns true once ann drools and the reset has flagged
    // her, and is false again after the handling row has cleared her flag. The show and hide rows,
    // the pause rows and the story rows depend on their order in the same way.
    const Case cases[] = {
        {nullptr,
         "return level.currentRoom == level:getRoom(1) and level:getRoom('exam') == level:getRoom(1)", "true",
         [&] { return level->getCurrentRoom() ? level->getCurrentRoom()->getName() : "-"; }, "exam"},
        {nullptr, "return level:getRoom(7) == nil and level:getRoom('hall') == nil", "true", nullptr, ""},
        {nullptr, "return level.resident == resident and resident.residentActive", "true", nullptr, ""},
        {nullptr, "return #level.patients .. ' ' .. #level.specialPatients", "2 1", nullptr, ""},
        {nullptr, "return level.specialPatients[1] == bob", "true", nullptr, ""},
        {nullptr, "return level.eventBar ~= nil and level.eventBar == eventBar", "true",
         [&]
         { return std::string(level->hud().getEventBar() ? level->hud().getEventBar()->getName() : "-"); },
         "EVENTBAR"},
        {nullptr, "return level.hasDroolPatients", "false", nullptr, ""},
        {[&] { ann->setState(PatientState::DROOL); },
         "level:resetDroolingPatients(); return level.hasDroolPatients", "true",
         [&] { return std::to_string((ann->getSpriteFlags() & Patient::DROOL_FLAG) != 0); }, "1"},
        {nullptr, "level:handleDroolingPatients(); return sequence", "start add ann end",
         [&] { return std::to_string((ann->getSpriteFlags() & Patient::DROOL_FLAG) != 0); }, "0"},
        {nullptr, "return level.hasDroolPatients", "false", nullptr, ""},
        {nullptr, "level:showSkip()", "nil", [&] { return std::to_string(skip->isEnabled()); }, "1"},
        {nullptr, "level:hideSkip()", "nil", [&] { return std::to_string(skip->isEnabled()); }, "0"},
        {nullptr, "level:showClickToContinue()", "nil",
         [&]
         {
             // The prompt fades in, so time has to pass before its alpha is full. std::to_string
             // writes a float with six decimals, hence "1.000000".
             step(300);
             return std::to_string(prompt->getAlpha());
         },
         "1.000000"},
        {nullptr, "level:hideClickToContinue()", "nil",
         [&]
         {
             // The fade out needs its own time as well; reading the alpha straight after the call
             // would not yet give zero.
             step(500);
             return std::to_string(prompt->getAlpha());
         },
         "0.000000"},
        {nullptr, "level:incPausedForMinigame(); level:incPausedForMinigame(); level:decPausedForMinigame()",
         "nil",
         [&]
         {
             // Two pauses less one release leave a count of 1, and the game layer stays suspended.
             // The bool is promoted to int, which gives "1 1".
             return std::to_string(level->getPausedForMinigame()) + " " +
                    std::to_string(level->layers().getGameLayer()->isSuspended());
         },
         "1 1"},
        {nullptr, "level:decPausedForMinigame()", "nil",
         [&]
         {
             // The last release brings the count to 0, and only then does the game layer run
             // again.
             return std::to_string(level->getPausedForMinigame()) + " " +
                    std::to_string(level->layers().getGameLayer()->isSuspended());
         },
         "0 0"},
        {nullptr, "level:playDoorSound(door); level:playDoorSound(door); level:playDoorSound(level)", "nil",
         [&] { return std::to_string(sounds.sounding().size()); }, "1"},
        {nullptr, "return level.storyFadeAlpha", "1", nullptr, ""},
        // The fade runs in the scene's animations: a frame passes before it is read back.
        {nullptr, "level:startStory()", "nil",
         [&]
         {
             step(16);
             return std::to_string(level->story().getStoryCounter());
         },
         "1"},
        {nullptr, "return level.storyFadeAlpha", "0", nullptr, ""},
        {nullptr, "level:endStory()", "nil",
         [&]
         {
             step(16);
             return std::to_string(level->story().getStoryCounter());
         },
         "0"},
        {nullptr, "return level.storyFadeAlpha", "1", nullptr, ""},
    };
    for (const Case& c : cases)
    {
        // Runs before the script, so ann is already drooling when the row's script asks for the
        // reset.
        if (c.prepare)
            c.prepare();
        // Wrapping the row in a function called on the spot lets it hold several statements and a
        // return, which a bare expression could not. Rows without a return expect "nil".
        EXPECT_EQ(text(std::string("tostring((function() ") + c.script + " end)())"), c.result) << c.script;
        // Rows whose script result says everything have no native check, and their last column is
        // not read.
        if (c.native)
        {
            EXPECT_EQ(c.native(), c.shown) << c.script;
        }
    }
    // Drops the script's references to the patient and the door, so that the globals don't keep
    // them past this test.
    run("bob = nil; door = nil; sequence = nil");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CareLevelLuaTest, APickUpScriptThatLetsACandidateGoLeavesTheRestOfTheSequenceSound)
{
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    auto* resident = create<CareCharacter>("{class = 'Character', name = 'resident'}");
    ASSERT_NE(resident, nullptr);
    level->setResident(resident);
    Patient* ann = addPatient(level, "ann");
    Patient* bob = addPatient(level, "bob");
    ASSERT_NE(ann, nullptr);
    ASSERT_NE(bob, nullptr);
    // Both must be in the DROOL state before the reset, which looks for candidates while the shift
    // runs and flags them.
    for (Patient* patient : {ann, bob})
        patient->setState(PatientState::DROOL);
    level->resetDroolingPatients();
    ASSERT_TRUE(level->hasDroolPatients());
    // A weak reference doesn't keep bob alive, so it can tell at the end whether anyone still
    // holds him.
    Tovan2::WeakRef<Patient> watched(bob);
    publish("bob", bob);
    // A native call that ends the nodes gone from the ward at once, as a frame's purge does.
    static Tovan2::GameNode* purged = nullptr;
    // A lambda can be registered as a Lua C function only if it captures nothing, so the root
    // reaches it through a static. It is set on each run because the root belongs to the fixture.
    purged = root.get();
    lua_register(L, "purgeWard",
                 [](lua_State*) -> int
                 {
                     // Purging from inside the script is the point of the test: bob leaves the
                     // tree, loses his Lua global and is purged while handleDroolingPatients is
                     // still on the stack.
                     Tovan2::GameTree::purgeObsolete(purged);
                     return 0;
                 });
    // The sequence's start takes bob out of the ward; nothing else holds him.
    run("sequence = ''\n"
        "function resident:startPickupDroolSequence()\n"
        "  sequence = 'start'; bob:removeFromParent(); bob = nil; collectgarbage(); purgeWard()\n"
        "end\n"
        "function resident:addPickupDroolSequence(p) sequence = sequence .. ' add ' .. p.name end\n"
        "function resident:endPickupDroolSequence() sequence = sequence .. ' end' end");
    // The candidates have to be collected and held before the first script runs. Bob is gone from
    // the ward after "start", yet he is still passed to the add step with a readable name, which
    // gives " add ann" and then " add bob".
    level->handleDroolingPatients();
    EXPECT_EQ(text("sequence"), "start add ann add bob end") << "the candidates found before the scripts ran";
    // Lua may still hold bob as the argument of the add step, so garbage is collected first, and a
    // frame of zero length follows before the weak reference is read.
    run("collectgarbage()");
    step(0);
    EXPECT_EQ(watched.peek(), nullptr) << "let go once the sequence is over";
    EXPECT_EQ(ann->getSpriteFlags() & Patient::DROOL_FLAG, 0u);
    // The registered function uses this test's root, so it must not stay callable afterwards.
    run("sequence = nil; purgeWard = nil");
}

TEST_F(CareLevelLuaTest, ScriptsDriveTheShiftThroughTheClass)
{
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    // Writes made in Lua must arrive in the native shift flow, which is why they are read back
    // there first and then once more through the script.
    run("level.autoStartShift = false; level.addLevelTime = false");
    EXPECT_FALSE(level->flow().getAutoStartShift());
    EXPECT_FALSE(level->flow().getAddLevelTime());
    EXPECT_FALSE(truth("level.autoStartShift"));
    run("level:setSpecialState()");
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::SPECIAL);
    // The class's hooks are there to be replaced; they change nothing.
    run("level:onShiftStartEnd(); level:onShiftPendingFinish(); level:onInitialized()");
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::SPECIAL);
    // Each patient helped is one whose pay the shift took as treated; a count past them is refused.
    level->score().countTreatedPay();
    level->score().countTreatedPay();
    run("level:incPatientsHelped(); level:incPatientsHelped(); level:incPatientsHelped()");
    EXPECT_EQ(level->score().getPatientsHelped(), 2);
    run("level:shiftStartEnd()");
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::RUNNING);
    run("level:shiftPendingFinish()");
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::PENDING_FINISH);
    // Pending is not finished: the property stays false until shiftFinish has run.
    EXPECT_FALSE(truth("level.hasShiftFinished"));
    run("level:shiftFinish()");
    EXPECT_TRUE(truth("level.hasShiftFinished"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CareLevelLuaTest, ALevelWithFewerLayersHasNoMiniGameLayer)
{
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    // Five layers leave no place for the mini-game layer, and the property must then answer nil;
    // with the layers of a running shift it is a table, as the first test shows.
    level->layers().create(5);
    EXPECT_TRUE(truth("level.miniGameLayer == nil"));
}

TEST_F(CareLevelLuaTest, EnteringTheShopFromTheSelectionMakesANewGameSceneThatGoesStraightToIt)
{
    // A scene manager that makes scenes from the Lua table "scenes".
    Tovan2::SceneManager manager(factory.get(), nullptr, nullptr, host.get());
    // The manager is a local of this test, so the context must get the fixture's own one back
    // before the test returns, as the last line does.
    context->sceneManager = &manager;
    factory->addFactory("Scene", Tovan2::Scene::createFactory(&manager));
    run("scenes = { game = { class = 'Scene' } }");
    // Declared after the manager, so this reference is dropped before the manager is destroyed.
    Tovan2::SmartPtr<CommandScene> selection(new CommandScene(&manager));
    manager.registerScene(selection.get(), "selection");
    manager.gotoScene("selection");
    // Carries out the scene change, so the selection is in place before the shop is entered.
    manager.update(0);
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    Tovan2::Dialog* dialog =
        selection->createDialog(run("return {class = 'Dialog', name = 'DIALOG_SHOP_ENTRY'}"));
    ASSERT_NE(dialog, nullptr);
    publish("entryDialog", dialog);
    // The 3 and the 4 end up in the profile as room id and shift id. Entering the shop also turns
    // autoStartShift off.
    run("level:enterShop(entryDialog, 3, 4)");
    EXPECT_EQ(profile->getRoomId(), 3);
    EXPECT_EQ(profile->getShiftId(), 4);
    EXPECT_FALSE(level->flow().getAutoStartShift());
    // The new scene is read while it is still waiting as the next one, because the manager has not
    // been updated since the call.
    Tovan2::Scene* next = manager.getNext();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, selection.get());
    // The new scene learns where to go from two flags in its Lua table, not from native state.
    EXPECT_TRUE(next->getLuaTable()["directlyToShop"].value().toBool());
    EXPECT_TRUE(next->getLuaTable()["returnToSelection"].value().toBool());
    // The order matters here: the script's reference goes first, then the level, then a frame
    // runs, and the dialogs are removed while the local manager is still in the context.
    run("entryDialog = nil");
    levels->context.releaseCurrent();
    step(0);
    selection->removeAllDialogs();
    context->sceneManager = scenes.get();
}

} // namespace
} // namespace gametest
