/*
 * Drives SceneGame through the scene manager, level scripts written by the tests, window messages
 * and commands, and checks the level it hosts. Much of it rests on the level's pause counter: the
 * pause menu, the quit question and a hint each hold one pause, and the level runs on only when
 * the count is back to 0. A request for the menu is merely noted when it is made and acted on in
 * the next frame, so the tests ask, run a frame and then look.
 */
#include "engine/core/containers/WeakRef.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/shell/QuitConfirmation.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/scenes/SceneSelection.h"
#include "game/shell/scenes/SceneTrophy.h"
#include "tests/game/shell/scenes/GameSceneTest.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace gamescenes;

class SceneGameTest : public GameSceneTest
{
protected:
    Tovan2::Button* menuButton(SceneGame* scene)
    {
        // Null both when the child is missing and when it is not a button; the test that strips
        // the scene's components relies on this.
        return dynamic_cast<Tovan2::Button*>(scene->findChild(SceneGame::MENU_BUTTON, true));
    }

    static bool menuOpen(SceneGame* scene) { return scene->findDialog(SceneGame::MENU_DIALOG) != nullptr; }

    // The menu's player leaving it.
    static void closeMenu(SceneGame* scene)
    {
        // Repeats until the name finds nothing, so a second menu under the same name is not left
        // behind. This ends only because a removed dialog is no longer found by findDialog.
        while (Tovan2::Dialog* menu = scene->findDialog(SceneGame::MENU_DIALOG))
            scene->removeDialog(menu);
    }

    bool completionAwarded() { return profile->getTrophyManager()->isAwarded(kCompletionTrophy); }
};

TEST_F(SceneGameTest, ShowingRunsThePlayersShiftScriptAndHostsTheLevelBehindEverything)
{
    // Seeds a leftover value, so that the nil expected further down shows that entering the scene
    // cleared it.
    run("animationsDesc = 'stale'");
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(builtFrom(scene), "shift1_1");
    CareLevel* level = scene->getLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Level::getCurrent(), level);
    EXPECT_EQ(scene->getContainer()->firstChild(), level) << "drawn behind the scene's own components";
    EXPECT_NE(menuButton(scene), nullptr);
    EXPECT_EQ(text("tostring(animationsDesc)"), "nil");
    // Publishes the scene's own table under another name, to compare it with the global scene that
    // level scripts see.
    scene->getLuaTable().push();
    lua_setglobal(L, "shown");
    EXPECT_TRUE(truth("scene == shown"));
    run("shown = nil");
    EXPECT_TRUE(bus.hasListener(scene));
}

TEST_F(SceneGameTest, WithoutAPlayerTheIntroIsPlayed)
{
    // The fixture's player has to go before the scene is entered, since the script is chosen on
    // entering.
    players->deletePlayer("ann");
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getScriptName(), SceneGame::INTRO_SCRIPT);
    EXPECT_EQ(builtFrom(scene), "intro");
}

TEST_F(SceneGameTest, WithoutAShiftLevelTheSceneRunsOnAndItsMenuStillOpens)
{
    // Five ways for a shift script to yield no level: no description, one that is not a table, one
    // of class Level, one with an unknown class, and a script that raises an error. The scene must
    // come up without a level in each case, and the menu code must cope with the null level.
    const char* scripts[] = {
        "-- leaves nothing",
        "levelDesc = 42",
        "levelDesc = { class = 'Level', name = 'plain' }",
        "levelDesc = { class = 'NoSuchClass' }",
        "error('broken shift')",
    };
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        writeScript("script/shifts/shift1_1.lua", script);
        SceneGame* scene = enter("game");
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getLevel(), nullptr);
        EXPECT_EQ(Level::getCurrent(), nullptr) << "nothing else is left current";
        scene->onCommand("menu", nullptr);
        frame(scene);
        EXPECT_TRUE(menuOpen(scene));
        send(Tovan2::MessageId::DisplayChanged);
        // The message has only set the request at this point; the frame after it is what deals
        // with it.
        EXPECT_TRUE(scene->isMenuRequested());
        frame(scene);
    }
}

TEST_F(SceneGameTest, EachWayOfAskingForTheMenuPausesTheLevelOnceUntilItIsGone)
{
    struct Case
    {
        const char* what;
        std::function<void(SceneGame*)> ask;
    };
    // Losing the focus is a state the scene looks at each frame, while the other three are single
    // events. That is why the later steps of every case use the focus to bring the menu back.
    const Case cases[] = {
        {"the window loses its focus", [this](SceneGame*) { focus.active = false; }},
        {"full screen switched", [this](SceneGame*) { send(Tovan2::MessageId::DisplayChanged); }},
        {"Ctrl+P", [this](SceneGame*) { send(Tovan2::MessageId::ControlP); }},
        {"the menu button", [](SceneGame* scene) { scene->onCommand("menu", nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        focus.active = true;
        SceneGame* scene = enter("game");
        ASSERT_NE(scene, nullptr);
        CareLevel* level = scene->getLevel();
        ASSERT_NE(level, nullptr);
        // A frame with nothing asked for, to show that the count starts at 0 and that the pause
        // seen later comes from the request.
        frame(scene);
        EXPECT_EQ(level->clock().getPauseCounter(), 0);

        c.ask(scene);
        frame(scene);
        EXPECT_TRUE(menuOpen(scene)) << "opened in the same tick";
        EXPECT_EQ(level->clock().getPauseCounter(), 1);
        EXPECT_TRUE(level->isSuspended());
        // Asking again while it stands replaces the menu but keeps the one pause.
        c.ask(scene);
        frame(scene);
        frame(scene);
        EXPECT_EQ(level->clock().getPauseCounter(), 1);

        // The menu is closed while the window has no focus, so the next frame opens another and
        // the count reads 1, not 0. Only when the menu is closed with the focus back does the
        // count drop to 0.
        closeMenu(scene);
        focus.active = false;
        frame(scene);
        EXPECT_EQ(level->clock().getPauseCounter(), 1) << "an unfocused window asks for the menu again";
        EXPECT_TRUE(menuOpen(scene));
        closeMenu(scene);
        focus.active = true;
        frame(scene);
        EXPECT_EQ(level->clock().getPauseCounter(), 0);
        EXPECT_FALSE(level->isSuspended());
        EXPECT_FALSE(scene->isPausedForMenu());
    }
}

TEST_F(SceneGameTest, AnUndescribedMenuIsLoggedOnceWhileTheWindowIsUnfocused)
{
    // Without a description the menu cannot be made, so each attempt to open it would fail and
    // could log.
    run("dialogs.DIALOG_MENU = nil");
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    CareLevel* level = scene->getLevel();
    ASSERT_NE(level, nullptr);
    focus.active = false;
    testing::internal::CaptureStderr();
    // Five unfocused frames and then a menu command give six occasions to try for the missing
    // dialog, yet a single log line is allowed.
    for (int n = 0; n < 5; ++n)
        frame(scene);
    scene->onCommand("menu", nullptr);
    frame(scene);
    const std::string logged = testing::internal::GetCapturedStderr();
    const std::string line = "no dialog \"DIALOG_MENU\"";
    // If the line was not logged at all, first is npos and first + 1 wraps to 0. The second search
    // then scans the whole text and finds nothing either, so only the check on first fails.
    const size_t first = logged.find(line);
    EXPECT_NE(first, std::string::npos) << logged;
    EXPECT_EQ(logged.find(line, first + 1), std::string::npos) << "logged again:\n" << logged;
    EXPECT_FALSE(scene->isMenuRequested()) << "not asked for again every frame";
    EXPECT_EQ(level->clock().getPauseCounter(), 1) << "the unfocused shift stays paused";
    // No menu was ever shown here, so this pause ends with the return of the focus and not with
    // the closing of a dialog.
    focus.active = true;
    frame(scene);
    EXPECT_EQ(level->clock().getPauseCounter(), 0);
}

TEST_F(SceneGameTest, ThePauseKeyNeedsAnEnabledMenuButton)
{
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(menuButton(scene), nullptr);
    // A disabled button stands for a moment when the player may not open the menu. Ctrl+P respects
    // that, while the display change below does not look at the button.
    menuButton(scene)->setEnabled(false);
    send(Tovan2::MessageId::ControlP);
    frame(scene);
    EXPECT_FALSE(menuOpen(scene));
    EXPECT_EQ(scene->getLevel()->clock().getPauseCounter(), 0);
    // The switch to full screen asks all the same.
    send(Tovan2::MessageId::DisplayChanged);
    frame(scene);
    EXPECT_TRUE(menuOpen(scene));

    closeMenu(scene);
    frame(scene);
    // With no components described the next scene has no menu button at all, and a missing button
    // must block Ctrl+P just as a disabled one does.
    run("scenes.game.components = nil");
    SceneGame* bare = enter("game");
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(menuButton(bare), nullptr);
    send(Tovan2::MessageId::ControlP);
    frame(bare);
    EXPECT_FALSE(menuOpen(bare));
}

TEST_F(SceneGameTest, TheQuitQuestionAndTheMenuEachHoldOnePause)
{
    run("dialogs.yes_no = { class = 'DialogYesNo', components = {"
        " { class = 'Button', name = 'BUTTON_YES' }, { class = 'Button', name = 'BUTTON_NO' } } }");
    int quits = 0;
    // The first callable runs if the player agrees to quit, the second supplies the scene the
    // question is put on, and the third is a fixed clock. Counting the first lets the test end by
    // showing that refusing did not quit.
    QuitConfirmation quit([&quits]() { ++quits; }, [this]() { return manager->currentScene(); },
                          []() { return 1000u; });
    // Declared after quit, so it is destroyed first, while the object it points to still exists.
    Tovan2::ScopedService<iQuitQuestion> installed(&quit);
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    CareLevel* level = scene->getLevel();
    ASSERT_NE(level, nullptr);

    EXPECT_TRUE(scene->onCloseRequest()) << "the window stays open";
    auto* question = dynamic_cast<DialogCare*>(scene->findDialog(QuitConfirmation::QUESTION_NAME));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(scene->onCloseRequest());
    EXPECT_EQ(level->clock().getPauseCounter(), 1) << "a second request adds no pause";
    scene->onCommand("menu", nullptr);
    frame(scene);
    // One pause for the question and one for the menu. The two are counted apart, so either may
    // end first: here the question goes and leaves 1, then the menu goes and leaves 0.
    EXPECT_EQ(level->clock().getPauseCounter(), 2);

    // No to the question gives its pause back; the menu keeps its own.
    quit.cancel(question);
    // Cancelling does not have to finish at once; two frames are allowed for the question to leave
    // and its pause to come back.
    frame(scene);
    frame(scene);
    EXPECT_EQ(scene->findDialog(QuitConfirmation::QUESTION_NAME), nullptr);
    EXPECT_EQ(level->clock().getPauseCounter(), 1);
    EXPECT_FALSE(scene->isPausedForQuit());
    closeMenu(scene);
    frame(scene);
    EXPECT_EQ(level->clock().getPauseCounter(), 0);
    EXPECT_EQ(quits, 0);
}

TEST_F(SceneGameTest, TheQuitPauseHoldsWhileTheQuestionWaitsForItsArt)
{
    run("dialogs.yes_no = { class = 'DialogYesNo', components = {"
        " { class = 'Button', name = 'BUTTON_YES' }, { class = 'Button', name = 'BUTTON_NO' } } }");
    QuitConfirmation quit([]() {}, [this]() { return manager->currentScene(); }, []() { return 1000u; });
    Tovan2::ScopedService<iQuitQuestion> installed(&quit);
    // The question's section still to load.
    addImage(QuitConfirmation::SECTION, "QUIT_ART", 4, 4);
    // The image gives the section something to load, and releasing it leaves it unloaded, so the
    // question cannot be shown straight away.
    resources.releaseSection(QuitConfirmation::SECTION);
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    CareLevel* level = scene->getLevel();
    ASSERT_NE(level, nullptr);

    EXPECT_TRUE(scene->onCloseRequest());
    // Makes sure the test is in the waiting state it is about; otherwise the checks below would
    // say nothing about the wait.
    ASSERT_TRUE(quit.isWaitingForSection());
    for (int n = 0; n < 3; ++n)
        frame(scene);
    EXPECT_EQ(scene->findDialog(QuitConfirmation::QUESTION_NAME), nullptr);
    EXPECT_EQ(level->clock().getPauseCounter(), 1) << "the shift waits for the question";
    EXPECT_TRUE(scene->isPausedForQuit());

    EXPECT_TRUE(resources.isLoadingDone());
    // With loading reported done, these frames let the question appear. It must take over the
    // pause already held, so the count stays at 1 instead of rising to 2.
    frame(scene);
    frame(scene);
    auto* question = dynamic_cast<DialogCare*>(scene->findDialog(QuitConfirmation::QUESTION_NAME));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(level->clock().getPauseCounter(), 1);
    quit.cancel(question);
    frame(scene);
    frame(scene);
    EXPECT_EQ(level->clock().getPauseCounter(), 0);
}

TEST_F(SceneGameTest, AHintAndTheMenuOverTheShiftGiveBackEveryPause)
{
    run("dialogs.hint = { class = 'DialogHint', components = {"
        " { class = 'Button', name = 'BUTTON_OK', width = 10, height = 10 } } }");
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    CareLevel* level = scene->getLevel();
    ASSERT_NE(level, nullptr);
    // The pause the hint manager takes for its hint.
    level->incPaused();
    auto* hint = dynamic_cast<DialogHint*>(scene->getDialog(DialogHint::DIALOG_NAME));
    ASSERT_NE(hint, nullptr);
    // The hint may be destroyed during the frames that follow its confirmation, so the loop below
    // watches it through a weak reference and not through the raw pointer.
    Tovan2::WeakRef<Tovan2::GameNode> shown(hint);
    hint->setHintId(7);
    scene->addChild(hint);
    hint->show();
    // Handed to the balloon, as the hint manager hands it.
    hint->setHoldsPause(true);
    frame(scene);
    scene->onCommand("menu", nullptr);
    frame(scene);
    ASSERT_TRUE(menuOpen(scene));
    EXPECT_EQ(level->clock().getPauseCounter(), 2);

    hint->confirm();
    // Runs frames until the hint is gone or marked obsolete. The limit of 100 turns a hint that
    // never leaves into a failed check instead of an endless loop.
    for (int n = 0; n < 100 && shown.lock() && !shown.lock()->isObsolete(); ++n)
        frame(scene);
    EXPECT_EQ(level->clock().getPauseCounter(), 1) << "the menu keeps its own";
    closeMenu(scene);
    frame(scene);
    EXPECT_EQ(level->clock().getPauseCounter(), 0);
    EXPECT_FALSE(level->isSuspended());
}

TEST_F(SceneGameTest, WithNobodyToAskTheWindowClosesWithoutAPause)
{
    // No quit question is installed here, so the close request is answered with false and the
    // scene must not take a pause that nobody would give back.
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->onCloseRequest());
    EXPECT_EQ(scene->getLevel()->clock().getPauseCounter(), 0);
}

// Runs each command against a fresh player and scene. The loop checks what all commands share, and
// the case's own check covers what the command did; before is the level that was hosted when the
// command was given.
TEST_F(SceneGameTest, CommandsLeadOnAndEveryCommandClearsTheShopFlagAndChecksCompletion)
{
    struct Case
    {
        const char* command;
        bool returnToSelection;
        // What the scene did with it.
        std::function<void(SceneGame*, CareLevel* before)> check;
    };
    const Case cases[] = {
        {"map", false,
         [this](SceneGame*, CareLevel* before)
         {
             // The manager is not updated after the command, so the new scene is still waiting as
             // the next one and has not become current.
             auto* next = dynamic_cast<SceneSelection*>(manager->getNext());
             ASSERT_NE(next, nullptr);
             EXPECT_FALSE(next->getOpenRoomDetails());
             EXPECT_EQ(before->clock().getPauseCounter(), 1) << "the shift waits paused";
         }},
        {"map", true,
         [this](SceneGame*, CareLevel*)
         {
             auto* next = dynamic_cast<SceneSelection*>(manager->getNext());
             ASSERT_NE(next, nullptr);
             EXPECT_TRUE(next->getOpenRoomDetails());
         }},
        {"menu", false,
         [this](SceneGame* scene, CareLevel*)
         {
             EXPECT_TRUE(scene->isMenuRequested());
             EXPECT_EQ(manager->getNext(), nullptr);
         }},
        {"next_level", false,
         [this](SceneGame* scene, CareLevel* before)
         {
             EXPECT_EQ(manager->getNext(), nullptr) << "no scene change";
             // Without returnToSelection the scene stays and swaps its level: the player moves
             // from level 1 to 2, script shift1_2 is run, and the old level is marked obsolete.
             // The new level must again be the first child, or it would be drawn over the scene's
             // components.
             EXPECT_EQ(profile->getLevelId(), 2);
             EXPECT_EQ(builtFrom(scene), "shift1_2");
             EXPECT_NE(scene->getLevel(), before);
             EXPECT_EQ(Level::getCurrent(), scene->getLevel());
             EXPECT_TRUE(before->isObsolete());
             EXPECT_EQ(scene->getContainer()->firstChild(), scene->getLevel());
         }},
        {"next_level", true,
         [this](SceneGame*, CareLevel*)
         {
             auto* next = dynamic_cast<SceneSelection*>(manager->getNext());
             ASSERT_NE(next, nullptr);
             EXPECT_TRUE(next->getOpenRoomDetails());
             EXPECT_EQ(profile->getLevelId(), 1) << "the player stays where the shop left him";
         }},
        {"trophies", false,
         [this](SceneGame*, CareLevel*)
         {
             auto* next = dynamic_cast<SceneTrophy*>(manager->getNext());
             ASSERT_NE(next, nullptr);
             EXPECT_TRUE(Tovan2::LuaVar(next->getLuaTable()["comingFromAndReturnToShop"]).toBool());
             EXPECT_NE(manager->getTransition(), nullptr);
         }},
        {"BUTTON_SOMETHING", false,
         [this](SceneGame* scene, CareLevel* before)
         {
             // An unknown command leads nowhere, but the loop still expects it to clear the shop
             // flag and to check completion.
             EXPECT_EQ(manager->getNext(), nullptr);
             EXPECT_EQ(scene->getLevel(), before);
             EXPECT_FALSE(scene->isMenuRequested());
         }},
    };
    // Described up front because the trophies case expects the manager to hold a transition.
    run("scenes.defaultTransition = { class = 'SceneTransition' }");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.command) + (c.returnToSelection ? " returning to the selection" : ""));
        // A fresh player each time, the completion trophy not won yet.
        profile = addProfile(std::string("player of ") + c.command + (c.returnToSelection ? " back" : ""), 1);
        manager->setNextScene(nullptr);
        SceneGame* scene = enter("game");
        ASSERT_NE(scene, nullptr);
        // Holds the old level, since next_level replaces it and the check still compares the
        // pointer and asks isObsolete().
        Tovan2::SmartPtr<CareLevel> before(scene->getLevel());
        ASSERT_NE(before, nullptr);
        scene->getLuaTable()["returnToSelection"] = c.returnToSelection;
        scene->getLuaTable()["directlyToShop"] = true;
        // Done after the scene has been entered, so that entering it cannot be what wins the
        // trophy.
        nearCompletion(*profile, true);
        scene->onCommand(c.command, nullptr);
        EXPECT_FALSE(Tovan2::LuaVar(scene->getLuaTable()["directlyToShop"]).toBool());
        EXPECT_TRUE(completionAwarded());
        c.check(scene, before.get());
        // Clears the pending scene and the transition, or the cases that expect no next scene
        // would find the one left by the case before.
        manager->setNextScene(nullptr);
        if (Tovan2::SceneTransition* transition = manager->getTransition())
            transition->setObsolete(true);
        manager->installTransition(nullptr);
    }
}

TEST_F(SceneGameTest, ASceneThatCannotBeMadeLeavesTheShiftRunning)
{
    struct Case
    {
        const char* command;
        bool returnToSelection;
        const char* missing;
    };
    const Case cases[] = {
        {"map", false, "selection"},
        {"next_level", true, "selection"},
        {"trophies", false, "trophy"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        manager->setNextScene(nullptr);
        SceneGame* scene = enter("game");
        ASSERT_NE(scene, nullptr);
        CareLevel* level = scene->getLevel();
        ASSERT_NE(level, nullptr);
        scene->getLuaTable()["returnToSelection"] = c.returnToSelection;
        // Puts the description aside in a Lua global while the command runs. It is restored
        // straight afterwards because the following case needs a complete set of scenes, and two
        // of the cases take away the same one.
        run(std::string("saved = scenes.") + c.missing + "; scenes." + c.missing + " = nil");
        testing::internal::CaptureStderr();
        scene->onCommand(c.command, nullptr);
        const std::string logged = testing::internal::GetCapturedStderr();
        run(std::string("scenes.") + c.missing + " = saved; saved = nil");
        EXPECT_NE(logged.find(std::string("no scene \"") + c.missing + "\""), std::string::npos) << logged;
        EXPECT_EQ(manager->getNext(), nullptr);
        // A successful change leaves the level paused with a count of 1. Here nothing replaces the
        // scene, so a pause kept by mistake would freeze the shift for good.
        EXPECT_EQ(level->clock().getPauseCounter(), 0);
        frame(scene);
        EXPECT_FALSE(level->isSuspended());
    }
}

TEST_F(SceneGameTest, AfterTheLastShiftTheNextLevelIsTheRoomSelection)
{
    // Level 2 is the last shift in the fixture. Moving on still raises the player's level to 3,
    // and as there is no such shift the room selection comes next.
    profile->setLevelIdAndFile(2);
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(builtFrom(scene), "shift1_2");
    // The script's own way on.
    scene->getLuaTable().push();
    lua_setglobal(L, "game");
    run("game:gotoNextLevel(); game = nil");
    EXPECT_EQ(profile->getLevelId(), 3);
    EXPECT_NE(dynamic_cast<SceneSelection*>(manager->getNext()), nullptr);
    EXPECT_EQ(scene->getLevel()->clock().getPauseCounter(), 1);
}

TEST_F(SceneGameTest, EnteringStraightToTheShopLeavesTheNewLevelForItsShopAtOnce)
{
    Tovan2::Scene* made = manager->createScene("game", "");
    ASSERT_NE(made, nullptr);
    // The flag has to be in the table before the manager starts the scene, since it is read while
    // the level is being set up. For this reason the scene is made and installed by hand and not
    // through enter().
    made->getLuaTable()["directlyToShop"] = true;
    manager->setNextScene(made);
    manager->update(0);
    auto* scene = dynamic_cast<SceneGame*>(made);
    ASSERT_NE(scene, nullptr);
    CareLevel* level = scene->getLevel();
    ASSERT_NE(level, nullptr);
    // The shift must not start by itself, or it would run before the level leaves for its shop;
    // the last check confirms that it is still not started.
    EXPECT_FALSE(level->flow().getAutoStartShift());
    EXPECT_TRUE(level->flow().isExiting());
    EXPECT_EQ(shops.builds, 1);
    EXPECT_EQ(level->music().getMusic(), "");
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::NOT_STARTED);
}

// The pause menu offers restart and stop only while a shift is there to restart or leave: in the
// shop (where the scene went straight) it leaves them out, in a running shift it offers them.
TEST_F(SceneGameTest, TheMenuInTheShopOffersNoRestartNorStop)
{
    // The four rows lie 20 apart, from 10 to 70, so the place of the quit button shows whether the
    // two rows above it were closed up.
    run("dialogs.DIALOG_MENU = { class = 'DialogMenu', components = {"
        "{ class = 'Button', name = 'BUTTON_RESUME', y = 10, width = 10, height = 10 },"
        "{ class = 'Button', name = 'BUTTON_RESTART', y = 30, width = 10, height = 10 },"
        "{ class = 'Button', name = 'BUTTON_STOP', y = 50, width = 10, height = 10 },"
        "{ class = 'Button', name = 'BUTTON_QUIT', y = 70, width = 10, height = 10 } } }");
    for (const bool shop : {true, false})
    {
        SCOPED_TRACE(shop ? "the shop" : "a running shift");
        Tovan2::Scene* made = manager->createScene("game", "");
        ASSERT_NE(made, nullptr);
        made->getLuaTable()["directlyToShop"] = shop;
        manager->setNextScene(made);
        manager->update(0);
        auto* scene = dynamic_cast<SceneGame*>(made);
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getLevel(), nullptr);
        // Confirms that the flag led to the intended state before the menu is judged by it.
        ASSERT_EQ(scene->getLevel()->flow().getShopLevel() != nullptr, shop);
        scene->onCommand("menu", nullptr);
        frame(scene);
        auto* menu = dynamic_cast<DialogMenu*>(scene->findDialog(SceneGame::MENU_DIALOG));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->offersShiftActions(), !shop);
        for (const char* name : {DialogMenu::RESTART_BUTTON, DialogMenu::STOP_BUTTON})
            EXPECT_EQ(menu->findChild(name, true)->isVisible(), !shop) << name;
        // The quit button takes the row below resume.
        EXPECT_FLOAT_EQ(menu->findChild(DialogMenu::QUIT_BUTTON, true)->getY(), shop ? 30.0f : 70.0f);
        closeMenu(scene);
        frame(scene);
    }
}

TEST_F(SceneGameTest, DeactivationReleasesTheGameSectionsOnly)
{
    const std::vector<std::string> released = {
        "characters",     "cm",    "dev",       "dialogmenu", "easter",
        "events",         "icons", "minigames", "objects",    "scenegame",
        "sceneselection", "shift", "shop",      "splash",     "trophy"};
    // Gives every section a picture of its own, so that there is something to release in each. The
    // default section is the control: it must remain loaded.
    for (const std::string& section : released)
        addImage(section, "PICTURE_" + section, 4, 4);
    addImage("default", "PICTURE_default", 4, 4);
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    scene->deactivate();
    for (const std::string& section : released)
        EXPECT_FALSE(resources.getSection(section)->isLoaded()) << section;
    EXPECT_TRUE(resources.getSection("default")->isLoaded());
}

TEST_F(SceneGameTest, HidingReleasesTheLevelItsDialogsAndTheBus)
{
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    // A weak reference, as hiding may destroy the level; both a freed level and one merely marked
    // obsolete count as released.
    Tovan2::WeakRef<Tovan2::GameNode> level(scene->getLevel());
    scene->onCommand("menu", nullptr);
    frame(scene);
    ASSERT_TRUE(menuOpen(scene));
    // Hiding takes the scene out of the manager, so the test holds a reference of its own to look
    // at it afterwards.
    Tovan2::SmartPtr<SceneGame> held(scene);
    scene->hide();
    EXPECT_EQ(scene->getLevel(), nullptr);
    EXPECT_EQ(Level::getCurrent(), nullptr);
    EXPECT_FALSE(menuOpen(scene));
    EXPECT_FALSE(bus.hasListener(scene));
    EXPECT_TRUE(level.lock() == nullptr || level.lock()->isObsolete());
    EXPECT_EQ(manager->getScene("game"), nullptr);
}

TEST_F(SceneGameTest, ResumeGivesBackOnePauseOfTheHostedLevel)
{
    SceneGame* scene = enter("game");
    ASSERT_NE(scene, nullptr);
    CareLevel* level = scene->getLevel();
    EXPECT_EQ(scene->getHostedLevel(), level);
    level->incPaused();
    level->incPaused();
    // Two pauses were taken, so the first resume leaves 1 and the level stays suspended. The next
    // two are one more than needed: the count stops at 0 and does not go negative, which would
    // upset the next pause.
    scene->resumeLevel();
    EXPECT_EQ(level->clock().getPauseCounter(), 1);
    EXPECT_TRUE(level->isSuspended());
    scene->resumeLevel();
    scene->resumeLevel();
    EXPECT_EQ(level->clock().getPauseCounter(), 0);
    EXPECT_FALSE(level->isSuspended());
}

} // namespace
