/*
 * Drives the game's menu dialog with clicks and frames and checks what each button brings about in
 * the scene and the scene manager. The dialogs are built from Lua tables, so a test can change the
 * data before it opens the menu. Restart and stop first open a yes/no question, which is found in
 * the scene under its text key; its yes then starts a scene change or sends a command. The tables
 * must be filled before openMenu runs, and the fixture's scene pointer must name the scene under
 * test, since the lookups go through it.
 */
#include "game/shell/QuitConfirmation.h"
#include "tests/game/shell/dialogs/MenuDialogTest.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/tree/GameTree.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace shelltest;

// A game scene that records the commands sent to it.
class MenuRecordingScene : public SceneCare
{
public:
    explicit MenuRecordingScene(Tovan2::SceneManager* manager) : SceneCare(manager) {}
    void onCommand(const std::string& command, Tovan2::GameNode* /*sender*/) override
    {
        commands.push_back(command);
    }

    // Kept in order of arrival and compared as a whole, so a repeated or extra command fails a
    // test as well as a missing one.
    std::vector<std::string> commands;
};

class DialogMenuTest : public MenuDialogTest
{
protected:
    // The buttons stand at y = i * 35 for i from 1 to 6: the first at 35, the last from 210 to
    // 240, exactly the dialog's height. With a height of 30 they leave gaps of 5 and never
    // overlap, so a click meets one button only.
    void SetUp() override
    {
        MenuDialogTest::SetUp();
        // A fatal failure in the base class ends only the base's own SetUp; without this check the
        // Lua below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // Six buttons in a column; settings and help as bare dialogs of their classes.
        run("dialogs.DIALOG_MENU = { class = 'DialogMenu', width = 200, height = 240, components = {}}\n"
            "for i, name in ipairs({'BUTTON_RESUME', 'BUTTON_RESTART', 'BUTTON_STOP', 'BUTTON_SETTINGS',"
            "                       'BUTTON_HELP', 'BUTTON_QUIT'}) do\n"
            "  dialogs.DIALOG_MENU.components[i] = { class = 'Button', name = name, x = 20, y = i * 35,"
            "    width = 160, height = 30 }\n"
            "end\n"
            "dialogs.DIALOG_SETTINGS = { class = 'DialogCare' }\n"
            "dialogs.DIALOG_HELP = { class = 'DialogCare' }\n"
            "scenes.game = { class = 'SceneCare' }\n"
            "scenes.defaultTransition = { class = 'SceneTransitionFadeBlack', time = 100, wait = false }");
        texts[DialogMenu::RESTART_QUESTION] = "Start the shift again?";
        texts[DialogMenu::STOP_QUESTION] = "Back to the rooms?";
    }

    DialogMenu* openMenu() { return open<DialogMenu>(DialogMenu::DIALOG_NAME); }

    // Gives null both when no dialog has the name and when the one found is of another class, so
    // callers assert before they use it.
    DialogYesNo* question(const char* name) const
    {
        return dynamic_cast<DialogYesNo*>(scene->findDialog(name));
    }
};

TEST_F(DialogMenuTest, OnlyAPlayerPastTheFirstShiftMayStop)
{
    struct Case
    {
        const char* player;
        int wonShifts;
        bool mayStop;
    };
    // Five won shifts open room 2, shift 1.
    const Case cases[] = {{nullptr, 0, false}, {"Ann", 0, false}, {"Ben", 1, true}, {"Cid", 5, true}};
    // The row without a player has to stay first: players added by later rows are not taken away
    // again inside the loop.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.player ? c.player : "nobody");
        if (c.player)
            addPlayer(c.player, c.wonShifts);
        DialogMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(button(menu, DialogMenu::STOP_BUTTON)->isEnabled(), c.mayStop);
        EXPECT_TRUE(button(menu, DialogMenu::RESUME_BUTTON)->isEnabled());
        // Closes this row's menu, so that the next row opens its own in a scene without it.
        menu->resume();
        frame(16);
    }
}

TEST_F(DialogMenuTest, SettingsAndHelpOpenOverTheMenu)
{
    struct Case
    {
        const char* button;
        const char* dialog;
    };
    const Case cases[] = {{DialogMenu::SETTINGS_BUTTON, DialogMenu::SETTINGS_DIALOG},
                          {DialogMenu::HELP_BUTTON, DialogMenu::HELP_DIALOG}};
    // One menu serves both rows and the settings are not closed, so help is clicked with the
    // settings still open. The sibling check at the end therefore expects the settings, the first
    // dialog opened after the menu.
    DialogMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        click(button(menu, c.button));
        Tovan2::Dialog* opened = scene->findDialog(c.dialog);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->getParent(), scene);
        EXPECT_FALSE(menu->isHiding());
    }
    // Opened after the menu, they are drawn in front of it.
    EXPECT_EQ(menu->getSibling(), scene->findDialog(DialogMenu::SETTINGS_DIALOG));
}

TEST_F(DialogMenuTest, RestartAsksOnceAndYesGoesThroughTheTransitionToANewGameScene)
{
    DialogMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    click(button(menu, DialogMenu::RESTART_BUTTON));
    // The second click comes while the question is still open and must not add another one, hence
    // the count of 1.
    click(button(menu, DialogMenu::RESTART_BUTTON));
    EXPECT_EQ(openDialogs(DialogMenu::RESTART_QUESTION), 1);
    DialogYesNo* asked = question(DialogMenu::RESTART_QUESTION);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->getMessage()->getText().str(), "Start the shift again?");
    // Asking alone must not start a scene change; a next scene may exist only after yes.
    EXPECT_EQ(manager->getNext(), nullptr);

    click(asked->getYesButton());
    ASSERT_NE(manager->getTransition(), nullptr);
    Tovan2::Scene* game = manager->getNext();
    ASSERT_NE(game, nullptr);
    EXPECT_NE(game, scene);
    EXPECT_TRUE(dynamic_cast<SceneCare*>(game) != nullptr);
    // Yes runs only the action: the question waits for the switch to take it away.
    EXPECT_FALSE(asked->isHiding());
    // Twenty frames of 16 make 320, well past the transition time of 100 from SetUp. The bound
    // also ends the loop with a failed check if the switch never comes.
    for (int step = 0; step < 20 && manager->getCurrent() != game; ++step)
        frame(16);
    EXPECT_EQ(manager->getCurrent(), game);
}

TEST_F(DialogMenuTest, StopAsksAndYesSendsTheSceneBackToTheRoomSelection)
{
    Tovan2::SmartPtr<MenuRecordingScene> game(new MenuRecordingScene(manager.get()));
    manager->registerScene(game.get(), "game");
    // The frame lets the manager carry out the switch. Then the fixture's pointer is moved, so
    // that openMenu and question work on the recording scene instead of the one from SetUp.
    manager->gotoScene("game");
    frame(16);
    scene = game.get();
    // One won shift is needed, as the stop button is disabled without it and the click would ask
    // nothing.
    addPlayer("Ann", 1);
    DialogMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    click(button(menu, DialogMenu::STOP_BUTTON));
    DialogYesNo* asked = question(DialogMenu::STOP_QUESTION);
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(game->commands.empty());
    click(asked->getYesButton());
    EXPECT_EQ(game->commands, std::vector<std::string>{DialogMenu::SELECTION_COMMAND});
}

TEST_F(DialogMenuTest, YesStillActsAfterTheSceneDroppedTheMenu)
{
    Tovan2::SmartPtr<MenuRecordingScene> game(new MenuRecordingScene(manager.get()));
    manager->registerScene(game.get(), "game");
    manager->gotoScene("game");
    frame(16);
    scene = game.get();
    addPlayer("Ann", 1);
    struct Case
    {
        const char* button;
        const char* question;
        bool restarts; // otherwise it stops
    };
    // Restart comes last because its yes leaves a next scene waiting in the manager, which a row
    // after it would meet at its first frame.
    const Case cases[] = {{DialogMenu::STOP_BUTTON, DialogMenu::STOP_QUESTION, false},
                          {DialogMenu::RESTART_BUTTON, DialogMenu::RESTART_QUESTION, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        DialogMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        click(button(menu, c.button));
        DialogYesNo* asked = question(c.question);
        ASSERT_NE(asked, nullptr);
        // As when the window loses focus: the scene drops its menu and would open a new one.
        Tovan2::WeakRef<Tovan2::GameNode> gone(menu);
        // Removing the dialog, running a frame and purging the tree together destroy the menu. The
        // empty weak reference proves it, so the yes below cannot lean on the menu object.
        scene->removeDialog(menu);
        frame(16);
        Tovan2::GameTree::purgeObsolete(scene);
        ASSERT_EQ(gone.lock(), nullptr);

        // Drops whatever was recorded so far, so that only what yes sends is compared.
        game->commands.clear();
        click(asked->getYesButton());
        if (c.restarts)
        {
            EXPECT_NE(manager->getNext(), nullptr);
            // The current scene is itself registered as "game", yet a restart must bring a
            // different object, not the same scene again.
            EXPECT_NE(manager->getNext(), scene);
        }
        else
        {
            EXPECT_EQ(game->commands, std::vector<std::string>{DialogMenu::SELECTION_COMMAND});
        }
    }
}

TEST_F(DialogMenuTest, NoHidesTheQuestionAndKeepsTheMenu)
{
    DialogMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    click(button(menu, DialogMenu::RESTART_BUTTON));
    DialogYesNo* asked = question(DialogMenu::RESTART_QUESTION);
    ASSERT_NE(asked, nullptr);
    click(asked->getNoButton());
    frame(16);
    EXPECT_EQ(openDialogs(DialogMenu::RESTART_QUESTION), 0);
    EXPECT_EQ(manager->getNext(), nullptr);
    EXPECT_EQ(scene->findDialog(DialogMenu::DIALOG_NAME), menu);
}

TEST_F(DialogMenuTest, ResumeFadesTheMenuOutOfTheScene)
{
    // Set before the menu opens. The first 100 finish the fade in; after the click, 50 is half
    // way, with the menu still in the scene but no longer opaque, and 50 + 60 = 110 is past the
    // end.
    setFadeTime("100");
    DialogMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    frame(100);
    // Keeps the menu alive after the scene lets go of it, so that isObsolete can still be read.
    Tovan2::SmartPtr<DialogMenu> held(menu);
    click(button(menu, DialogMenu::RESUME_BUTTON));
    frame(50);
    EXPECT_EQ(scene->findDialog(DialogMenu::DIALOG_NAME), menu);
    EXPECT_LT(menu->getAlpha(), 1.0f);
    frame(60);
    EXPECT_EQ(scene->findDialog(DialogMenu::DIALOG_NAME), nullptr);
    EXPECT_TRUE(menu->isObsolete());
}

TEST_F(DialogMenuTest, QuitAsksTheGamesQuitQuestion)
{
    int quits = 0;
    QuitConfirmation quit([&quits]() { ++quits; }, [this]() { return manager->currentScene(); },
                          []() { return 1000u; });
    // Declared after quit and so destroyed before it: the holder never outlasts the object it
    // points to.
    Tovan2::ScopedService<iQuitQuestion> installed(&quit);
    DialogMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    click(button(menu, DialogMenu::QUIT_BUTTON));
    EXPECT_NE(scene->findDialog(QuitConfirmation::QUESTION_NAME), nullptr);
    EXPECT_TRUE(quit.isAsked());
    // The click only asks; the quit callback must not run before an answer.
    EXPECT_EQ(quits, 0);
}

TEST_F(DialogMenuTest, DialogsTheDataLacksOpenNothingAndLeaveTheMenuWorking)
{
    // Without the yes_no entry the restart question cannot be built, and without DIALOG_HELP the
    // help cannot. The settings entry stays, to show that the menu still reacts after two clicks
    // that opened nothing.
    run("dialogs.DIALOG_HELP = nil; dialogs.yes_no = nil");
    DialogMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const size_t before = scene->getDialogs().size();
    click(button(menu, DialogMenu::HELP_BUTTON));
    click(button(menu, DialogMenu::RESTART_BUTTON));
    EXPECT_EQ(scene->getDialogs().size(), before);
    EXPECT_EQ(manager->getNext(), nullptr);
    click(button(menu, DialogMenu::SETTINGS_BUTTON));
    EXPECT_NE(scene->findDialog(DialogMenu::SETTINGS_DIALOG), nullptr);
}

TEST_F(DialogMenuTest, AMenuWithoutButtonsShowsAndCanStillBeClosed)
{
    // Replaces the whole entry with one that has no components, so there is no button to click and
    // the menu is closed by a direct call.
    run("dialogs.DIALOG_MENU = { class = 'DialogMenu', width = 200, height = 240 }");
    DialogMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->close();
    frame(16);
    EXPECT_EQ(scene->findDialog(DialogMenu::DIALOG_NAME), nullptr);
}

} // namespace
