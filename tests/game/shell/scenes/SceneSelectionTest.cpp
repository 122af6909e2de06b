/*
 * Tests what the selection scene and the trophy room do when they are entered and when commands
 * reach them. Scenes are made from the Lua table "scenes", so a test changes that table or a level
 * script first and enters the scene afterwards. The traces are Lua globals: "switches" grows by
 * "false;" or "true;" with the news of the player, and "pressed" counts clicks on the play button.
 * The tests read these, the scene's dialogs and the manager's next scene.
 */
#include "game/shell/scenes/SceneSelection.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/shell/scenes/SceneTrophy.h"
#include "tests/game/shell/scenes/GameSceneTest.h"

#include <string>

namespace
{

using namespace gamescenes;

class SceneSelectionTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        // The base must run first: the script below assigns into scenes.selection, which has to
        // exist already. "pressed" stays nil until the first click makes it 1.
        GameSceneTest::SetUp();
        // The selection's "PLAY" notes its clicks.
        run("scenes.selection.components = { { class = 'Button', name = 'PLAY', width = 10, height = 10,"
            " onClick = function(button) pressed = (pressed or 0) + 1 end } }");
    }

    // Counts by name and by parent, so a dialog the scene keeps in its list without having it as a
    // child is not taken for an open one.
    static int openCount(Tovan2::Scene* scene, const std::string& name)
    {
        int count = 0;
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            count += dialog->getName() == name && dialog->getParent() == scene ? 1 : 0;
        return count;
    }
};

TEST_F(SceneSelectionTest, TheSelectionIsALevelOfItsOwnScriptToldOfThePlayer)
{
    auto* scene = enter<SceneSelection>("selection");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(builtFrom(scene), "selection");
    EXPECT_EQ(text("switches"), "false;");
    EXPECT_EQ(openCount(scene, SceneSelection::NEW_PLAYER_DIALOG), 0) << "a player is there";
    EXPECT_EQ(text("tostring(pressed)"), "nil");
    EXPECT_EQ(openCount(scene, SceneSelection::ROOM_DETAILS_DIALOG), 0);
}

TEST_F(SceneSelectionTest, WithoutAPlayerItAsksForOneAndHearsOfTheNewPlayer)
{
    players->deletePlayer("ann");
    auto* scene = enter<SceneSelection>("selection");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(openCount(scene, SceneSelection::NEW_PLAYER_DIALOG), 1);
    EXPECT_EQ(text("switches"), "false;") << "told once all the same";
    // No profile is made here: the command alone brings the news "true", and it does not ask for a
    // player a second time.
    scene->onCommand(SceneSelection::NEW_PLAYER_COMMAND, nullptr);
    EXPECT_EQ(text("switches"), "false;true;");
    EXPECT_EQ(openCount(scene, SceneSelection::NEW_PLAYER_DIALOG), 1) << "asked once";
}

TEST_F(SceneSelectionTest, BackFromAShiftThatAskedForItTheRoomDetailsOpenOnce)
{
    SceneGame* game = enter("game");
    ASSERT_NE(game, nullptr);
    // The flag has to stand in the shift's table before "next_level", which then makes a selection
    // with its room details flag set.
    game->getLuaTable()["returnToSelection"] = true;
    game->onCommand("next_level", nullptr);
    auto* selection = dynamic_cast<SceneSelection*>(manager->getNext());
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(selection->getOpenRoomDetails());
    manager->update(0);
    context->currentScene = selection;
    game->hide();
    ASSERT_EQ(manager->getCurrent(), selection);
    // Nobody clicks in this test, so the 1 comes from the scene pressing its own play button.
    EXPECT_EQ(text("pressed"), "1");
    EXPECT_EQ(openCount(selection, SceneSelection::ROOM_DETAILS_DIALOG), 1);
    EXPECT_FALSE(selection->getOpenRoomDetails());

    // A later selection does not open them again.
    auto* later = enter<SceneSelection>("selection");
    ASSERT_NE(later, nullptr);
    // The global outlives the scene: a second press would have made it 2.
    EXPECT_EQ(text("pressed"), "1");
    EXPECT_EQ(openCount(later, SceneSelection::ROOM_DETAILS_DIALOG), 0);
}

TEST_F(SceneSelectionTest, WithoutAPlayButtonTheRoomDetailsStillOpen)
{
    run("scenes.selection.components = nil");
    Tovan2::Scene* made = manager->createScene("selection", "");
    auto* selection = dynamic_cast<SceneSelection*>(made);
    ASSERT_NE(selection, nullptr);
    selection->setOpenRoomDetails(true);
    manager->setNextScene(made);
    manager->update(0);
    EXPECT_EQ(openCount(selection, SceneSelection::ROOM_DETAILS_DIALOG), 1);
}

TEST_F(SceneSelectionTest, TheGameScenesCommandsDoNothingHere)
{
    auto* scene = enter<SceneSelection>("selection");
    ASSERT_NE(scene, nullptr);
    CareLevel* level = scene->getLevel();
    nearCompletion(*profile, true);
    for (const char* command : {"map", "menu", "next_level", "trophies", "BUTTON_SOMETHING"})
    {
        SCOPED_TRACE(command);
        // Set anew in each round and still true at the end, which shows that no command here used
        // it up.
        scene->getLuaTable()["directlyToShop"] = true;
        scene->onCommand(command, nullptr);
        frame(scene);
        EXPECT_EQ(manager->getNext(), nullptr);
        EXPECT_FALSE(scene->findDialog(SceneGame::MENU_DIALOG));
        EXPECT_EQ(scene->getLevel(), level);
        EXPECT_EQ(level->clock().getPauseCounter(), 0);
        EXPECT_EQ(profile->getLevelId(), 1);
        EXPECT_TRUE(Tovan2::LuaVar(scene->getLuaTable()["directlyToShop"]).toBool());
        EXPECT_FALSE(profile->getTrophyManager()->isAwarded(kCompletionTrophy));
    }
}

TEST_F(SceneSelectionTest, ASelectionWithoutALevelSkipsThePlayerNews)
{
    // With no level description there is no level, and neither the entry nor the command may then
    // pass on any news: "switches" is not even created.
    writeScript("script/shifts/selection.lua", "levelDesc = nil");
    auto* scene = enter<SceneSelection>("selection");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getLevel(), nullptr);
    scene->onCommand(SceneSelection::NEW_PLAYER_COMMAND, nullptr);
    EXPECT_EQ(text("tostring(switches)"), "nil");
}

TEST_F(SceneSelectionTest, ShowingDropsThePreloadedArt)
{
    for (const char* name : {"selection", "trophy"})
    {
        SCOPED_TRACE(name);
        addImage("preloading", "PRELOADED", 4, 4);
        // The section has to be there first, or its absence after entering would prove nothing;
        // each round adds it again because the last one dropped it.
        ASSERT_NE(resources.getSection("preloading"), nullptr);
        ASSERT_NE(enter(name), nullptr);
        EXPECT_EQ(resources.getSection("preloading"), nullptr);
    }
}

TEST_F(SceneSelectionTest, TheTrophyRoomRunsItsScriptAndOpensAnotherOnTrophies)
{
    run("scenes.defaultTransition = { class = 'SceneTransition' }");
    auto* trophy = enter<SceneTrophy>("trophy");
    ASSERT_NE(trophy, nullptr);
    EXPECT_EQ(trophy->getScriptName(), SceneTrophy::SCRIPT);
    EXPECT_EQ(builtFrom(trophy), "trophy");
    trophy->onCommand("trophies", nullptr);
    auto* next = dynamic_cast<SceneTrophy*>(manager->getNext());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, trophy);
    EXPECT_NE(manager->getTransition(), nullptr);
    EXPECT_TRUE(Tovan2::LuaVar(next->getLuaTable()["comingFromAndReturnToShop"]).toBool());
    // The game scene's way back to the selection.
    trophy->onCommand("map", nullptr);
    // The pending trophy room is replaced: the later command decides the next scene.
    EXPECT_NE(dynamic_cast<SceneSelection*>(manager->getNext()), nullptr);
}

} // namespace
