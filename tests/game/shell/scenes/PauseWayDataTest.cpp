// The pause menu is the player's way out of a shift on the real game and data, with the shipped
// display: whatever a script shows, holds or does to the menu button, the button the course offers
// and the Escape key, as the window sends them, open the game's menu in front of everything, and its
// Restart or Stop leaves the shift. Where no shift runs the menu offers neither, and while the menu
// stands the start card waits under it.
#include "engine/core/node/BoundingBox.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/CareLevelHud.h"
#include "game/level/ShiftFlow.h"
#include "game/level/ShiftWaits.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/scenes/SceneGame.h"
#include "game/shell/scenes/SceneSelection.h"
#include "tests/game/shell/scenes/ShellShiftTest.h"

#include <string>

namespace
{

using namespace shellscenes;

// A dialog of the whole screen that takes every press and shows nothing.
constexpr const char* kClickEater =
    "eater = scene:createDialog({ class = 'Dialog', name = 'EATER', x = 0, y = 0, width = 1024, "
    "height = 768, modal = true, onMouseLeftDown = function() return true end })\n"
    "scene:openDialog(eater)\n";

// Shift 1-3 is past the first shift, so Stop is offered.
class PauseWayData : public ShellShiftTest
{
};

// Each way a script has of standing between the player and the menu: the menu opens by the button
// (where the course offers it) and by Escape, in front of everything, and Restart or Stop leaves.
TEST_F(PauseWayData, WhateverAScriptDoesTheMenuOpensInFrontAndRestartOrStopLeaves)
{
    struct Row
    {
        const char* what;
        const char* once;      // run once the shift runs
        const char* eachFrame; // run every frame after
        bool buttonOffered;
        bool restart; // else stop
    };
    const Row rows[] = {
        {"a script's dialog named as the pause menu",
         "d = scene:createDialog({ class = 'Dialog', name = 'DIALOG_MENU', x = 0, y = 0, width = 1024, "
         "height = "
         "768, modal = true })\nscene:openDialog(d)",
         "", true, true},
        {"a script's dialog named as the start card",
         "d = scene:createDialog({ class = 'Dialog', name = 'DIALOG_SHIFTBEGIN', x = 0, y = 0, width = 1024, "
         "height = 768, modal = true })\nscene:openDialog(d)",
         "", true, false},
        {"a script's dialog named as the results card",
         "d = scene:createDialog({ class = 'Dialog', name = 'DIALOG_SHIFTEND', x = 0, y = 0, width = 1024, "
         "height = 768, modal = true })\nscene:openDialog(d)",
         "", true, true},
        {"a script that opens the pause menu again whenever it is not open", "",
         "local m = scene:findDialog('DIALOG_MENU')\n"
         "if m then scene:openDialog(m) else scene:openDialog(scene:createDialog('DIALOG_MENU')) end",
         true, false},
        {"the menu button hidden", "scene:getChild('BUTTON_MENU').visible = false", "", true, true},
        {"the menu button moved away", "scene:getChild('BUTTON_MENU').x = 10", "", true, false},
        {"the menu button disabled", "scene:getChild('BUTTON_MENU').enabled = false", "", true, true},
        {"the menu button covered by a script's card",
         "c = scene:createDialog({ class = 'Dialog', name = 'COVER', x = 900, y = 0, width = 124, height = "
         "100, "
         "modal = false, onMouseLeftDown = function() return true end })\nscene:openDialog(c)",
         "", true, false},
        {"a transparent modal dialog eating every click", kClickEater, "", true, true},
        {"a story a script keeps", "level:startStory()",
         "if not level.inStoryMode then level:startStory() end", false, false},
    };
    int n = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        SceneGame* scene = startShift("Pat" + std::to_string(++n));
        ASSERT_NE(scene, nullptr);
        // Held, so that the scene a restart makes is a new one.
        const Tovan2::SmartPtr<Tovan2::Scene> held(scene);
        CareLevel* ward = scene->getLevel();
        ASSERT_NE(ward->hud().getMenuButton(), nullptr);
        const Tovan2::PointF button = middle(ward->hud().getMenuButton());
        testing::internal::CaptureStderr();
        luaRun(row.once);
        auto each = [&] { luaRun(row.eachFrame); };
        for (int i = 0; i < 10; ++i)
        {
            each();
            frames(1);
        }
        EXPECT_FALSE(menuInFront(*scene));
        // The button stays as the course has it: shown, in its place, enabled where offered.
        Tovan2::Button* shown = ward->hud().getMenuButton();
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(middle(shown).x, button.x);
        EXPECT_EQ(middle(shown).y, button.y);
        EXPECT_EQ(shown->isEnabled(), row.buttonOffered);
        // Nothing the script shows is the player's own wait, whatever its name.
        EXPECT_FALSE(shiftwaits::isPlayersWaitOpen(*ward));

        click(button.x, button.y);
        each();
        EXPECT_EQ(menuOpensInFront(*scene), row.buttonOffered) << "by the button";
        if (DialogMenu* menu = scene->getPauseMenu())
        {
            const Tovan2::PointF resume = middle(menu->findChild(DialogMenu::RESUME_BUTTON, true));
            click(resume.x, resume.y);
            framesUntil([&] { return !scene->getPauseMenu(); }, 1000);
        }
        each();
        frames(10);

        pressEscape();
        each();
        ASSERT_TRUE(menuOpensInFront(*scene)) << "by Escape\n" << testing::internal::GetCapturedStderr();
        EXPECT_TRUE(shiftwaits::isPlayersWaitOpen(*ward));
        ASSERT_TRUE(scene->getPauseMenu()->offersShiftActions());
        leaveByMenu(*scene, row.restart);
        testing::internal::GetCapturedStderr();
    }
}

// What a script does to the game's own menu is refused, or put back, with a line naming it.
TEST_F(PauseWayData, AScriptCannotCloseRenameOrTakeAwayTheGamesMenu)
{
    struct Row
    {
        const char* what;
        const char* lua;
        const char* line;
    };
    const Row rows[] = {
        {"closed by name", "scene:closeDialog('DIALOG_MENU')", "a script closes the game's own screen"},
        {"closed by itself", "scene:findDialog('DIALOG_MENU'):close()",
         "a script closes the game's own screen"},
        {"removed", "scene:removeDialog('DIALOG_MENU')", "a script removes the game's own screen"},
        {"renamed", "scene:findDialog('DIALOG_MENU').name = 'MINE'",
         "a script renames the game's own screen"},
        {"hidden", "scene:findDialog('DIALOG_MENU').visible = false",
         "a script hides or shows the game's own screen"},
        {"taken out", "scene:findDialog('DIALOG_MENU'):removeFromParent()",
         "a script removes the game's own screen"},
        {"covered by a script's dialog", kClickEater, "a script showed a dialog over the pause menu"},
    };
    SceneGame* scene = startShift("Lee");
    ASSERT_NE(scene, nullptr);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        pressEscape();
        ASSERT_TRUE(menuOpensInFront(*scene));
        testing::internal::CaptureStderr();
        luaRun(row.lua);
        frames(40);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(row.line), std::string::npos) << log;
        ASSERT_TRUE(menuInFront(*scene)) << log;
        EXPECT_EQ(scene->getPauseMenu()->getName(), "DIALOG_MENU");
        EXPECT_TRUE(scene->isPausedForMenu());
        const Tovan2::PointF resume =
            middle(scene->getPauseMenu()->findChild(DialogMenu::RESUME_BUTTON, true));
        click(resume.x, resume.y);
        ASSERT_TRUE(framesUntil([&] { return !scene->isPausedForMenu(); }, 2000));
        luaRun("local e = scene:findDialog('EATER'); if e then scene:removeDialog(e) end");
    }
}

// A script that describes one of the game's own screens anew (the scripts' "dialogs" entry
// replaced, changed in place, or the whole table) decides nothing of it: the menu opens by the button
// and by Escape, in front, built as the game describes it, and Resume, Restart and Stop work. One
// line names the screen.
TEST_F(PauseWayData, AScriptsDescriptionOfTheGamesScreensBuildsNoneOfThem)
{
    // A copy of the game's description with the changes of the Lua "change" on "d".
    auto changed = [](const std::string& name, const std::string& change)
    {
        return "local d = {} for k, v in pairs(dialogs." + name + ") do d[k] = v end\n" + change +
               "\ndialogs." + name + " = d";
    };
    struct Row
    {
        const char* what;
        std::string lua;
        const char* screen; // the one the line names
        bool restart;       // else stop
    };
    const Row rows[] = {
        {"a menu without buttons", changed("DIALOG_MENU", "d.components = {}"), "DIALOG_MENU", true},
        {"a menu of no size off the screen",
         changed("DIALOG_MENU", "d.width = 0 d.height = 0 d.autoCenter = false d.x = -4000 d.y = -4000"),
         "DIALOG_MENU", false},
        {"a menu whose handleCommand does nothing",
         changed("DIALOG_MENU", "d.handleCommand = function() return true end"), "DIALOG_MENU", true},
        {"a menu that closes itself and moves away as it shows",
         changed("DIALOG_MENU", "d.onShow = function(self) self:close() self.x = -4000 self.y = -4000 end"),
         "DIALOG_MENU", false},
        {"the menu's description changed in place",
         "dialogs.DIALOG_MENU.components = {} dialogs.DIALOG_MENU.class = 'Dialog'", "DIALOG_MENU", true},
        {"every description taken away", "dialogs = {}", "DIALOG_MENU", false},
        {"a question without buttons that closes itself",
         changed("yes_no", "d.components = {} d.onShow = function(self) self:close() end"), "yes_no", true},
    };
    int n = 0;
    // Each row on its own: a row that fails leaves the next one to be judged.
    auto play = [&](const Row& row)
    {
        SceneGame* scene = startShift("Ray" + std::to_string(++n));
        ASSERT_NE(scene, nullptr);
        const Tovan2::SmartPtr<Tovan2::Scene> held(scene);
        const Tovan2::PointF button = middle(scene->getLevel()->hud().getMenuButton());
        luaRun(row.lua);
        frames(2);

        click(button.x, button.y);
        ASSERT_TRUE(menuOpensInFront(*scene)) << "by the button";
        DialogMenu* menu = scene->getPauseMenu();
        Tovan2::GameNode* resume = menu->findChild(DialogMenu::RESUME_BUTTON, true);
        ASSERT_NE(resume, nullptr);
        EXPECT_GT(menu->getWidth(), 0);
        const Tovan2::PointF at = middle(resume);
        click(at.x, at.y);
        EXPECT_TRUE(framesUntil([&] { return !scene->isPausedForMenu(); }, 2000)) << "Resume";
        frames(10);

        pressEscape();
        ASSERT_TRUE(menuOpensInFront(*scene)) << "by Escape";
        leaveByMenu(*scene, row.restart);
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Each row's lines are written in full: the scripts' report budget writes a place once.
        game->getLuaState()->reports().forgetPlaces();
        testing::internal::CaptureStderr();
        play(row);
        const std::string log = testing::internal::GetCapturedStderr();
        const std::string line =
            std::string("a script replaced the description of the game's own screen \"") + row.screen +
            "\"; the game builds its own";
        const size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "said once\n" << log;
    }
}

// Where no shift runs the menu has no shift's actions: at the room selection, the menu a lost focus
// opens offers neither Restart nor Stop, and there Escape opens nothing.
TEST_F(PauseWayData, AtTheRoomSelectionTheMenuOffersNoShiftsActions)
{
    playerWhoWon("Kim", 1, 3);
    scenes().setTransition("defaultTransition");
    scenes().setNextScene(scenes().createScene("selection", ""));
    ASSERT_TRUE(reach("selection"));
    auto* selection = dynamic_cast<SceneSelection*>(current());
    ASSERT_NE(selection, nullptr);
    pressEscape();
    EXPECT_EQ(selection->getPauseMenu(), nullptr);
    game->getMessageSender()->send(Tovan2::Message(Tovan2::MessageId::DisplayChanged));
    frames(30);
    DialogMenu* menu = selection->getPauseMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->offersShiftActions());
    for (const char* name : {DialogMenu::RESTART_BUTTON, DialogMenu::STOP_BUTTON})
    {
        auto* button = dynamic_cast<Tovan2::Button*>(menu->findChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isVisible()) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
}

// While the menu stands over the start card, the card waits: the shift starts only after the menu
// is left, the card's time counted from then.
TEST_F(PauseWayData, TheStartCardWaitsUnderTheMenu)
{
    std::shared_ptr<CarePlayer> made = playerWhoWon("Sam", 1, 3);
    made->setShiftIdAndFile(1, 3);
    scenes().setTransition("defaultTransition");
    scenes().setNextScene(scenes().createScene("game", ""));
    ASSERT_TRUE(reach("game"));
    auto* scene = dynamic_cast<SceneGame*>(current());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(framesUntil([&] { return scene->findDialog("DIALOG_SHIFTBEGIN") != nullptr; }));
    pressEscape();
    ASSERT_TRUE(menuOpensInFront(*scene));
    frames(600);
    EXPECT_NE(scene->getLevel()->flow().getShiftState(), CareLevel::RUNNING);
    EXPECT_NE(scene->findDialog("DIALOG_SHIFTBEGIN"), nullptr);
    const Tovan2::PointF resume = middle(scene->getPauseMenu()->findChild(DialogMenu::RESUME_BUTTON, true));
    click(resume.x, resume.y);
    EXPECT_TRUE(framesUntil([&] { return scene->getLevel()->flow().getShiftState() == CareLevel::RUNNING; }));
}

} // namespace
