// The pause menu of a running shift pressed as a player presses it (ShiftPlayer::pressPauseMenu):
// each button is judged by what it does, not by what is logged.
#include "tools/datacheck/ShiftPlayer.h"

#include "engine/core/node/BoundingBox.h"
#include "engine/core/system/KeyCodes.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/CareLevelHud.h"
#include "game/level/ShiftFlow.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/CareApp.h"
#include "game/shell/dialogs/DialogHelp.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/dialogs/DialogSettings.h"
#include "game/shell/dialogs/DialogYesNo.h"
#include "game/shell/scenes/SceneGame.h"

#include <functional>
#include <string>

namespace datacheck
{

namespace
{

// The dialog of that name shown in the scene, taking presses once its fade has ended.
Tovan2::Dialog* shownDialog(Tovan2::Scene* scene, const char* name)
{
    // A null scene, a name not found, an obsolete dialog and a hidden one all come out as null, so
    // callers need one test only, both for waiting until a dialog shows and for waiting until it
    // is gone.
    Tovan2::Dialog* dialog = scene ? scene->findDialog(name) : nullptr;
    return dialog && !dialog->isObsolete() && dialog->isVisible() ? dialog : nullptr;
}

// Null counts as taking no presses, so the answer of shownDialog can be passed straight in. The
// children's input is asked for as well because the buttons to be clicked are children of the
// dialog.
bool takesPresses(Tovan2::Dialog* dialog)
{
    return dialog && dialog->isSelfInputActive() && dialog->isChildrenInputActive();
}

// The game's menu of the scene, open and taking presses.
DialogMenu* readyMenu(SceneGame& scene)
{
    DialogMenu* menu = scene.getPauseMenu();
    return menu && !menu->isObsolete() && menu->isVisible() && takesPresses(menu) ? menu : nullptr;
}

// A click at the middle of what the node shows, whatever its anchor.
void press(GameFrames& frames, Tovan2::GameNode& node)
{
    // A box from 100 to 180 across and from 40 to 60 down is clicked at 140, 50.
    const Tovan2::BoundingBox box = Tovan2::GameNode::getSubtreeBoundsIn(nullptr, &node, true);
    frames.clickAt((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2);
}

} // namespace

// The condition is tested before the first frame, so one that already holds costs no game time,
// and once more after the last frame. When a step fails, the wait ends at once with false.
bool ShiftPlayer::until(const std::function<bool()>& condition, int ms)
{
    for (int spent = 0; spent < ms; spent += GameFrames::FRAME_MS)
    {
        if (condition())
            return true;
        if (!m_frames.step())
            return false;
    }
    return condition();
}

// Sends a single press and then waits up to MENU_MS for the scene's menu to take presses. Every
// way to fail adds its own fault here, so callers only have to stop on null.
DialogMenu* ShiftPlayer::openMenu(SceneGame& scene, bool byButton, Played& played)
{
    const char* way = byButton ? "the display's menu button" : "Escape";
    if (byButton)
    {
        // The button belongs to the level's display, so it is reached through the shift running
        // now; without a level it counts as missing.
        CareLevel* level = m_frames.shift();
        Tovan2::Button* button = level ? level->hud().getMenuButton() : nullptr;
        if (!button)
        {
            played.menuFaults.push_back("the display has no menu button");
            return nullptr;
        }
        press(m_frames, *button);
    }
    else
    {
        m_frames.key(Tovan2::key::Escape);
    }
    if (!until([&] { return readyMenu(scene) != nullptr; }, MENU_MS))
    {
        played.menuFaults.push_back(std::string(way) + " opens no pause menu in the running shift");
        return nullptr;
    }
    // Asked again because the wait gives only a yes or no; no frame has run since, so the menu is
    // still there.
    return readyMenu(scene);
}

// Clicks once and judges the press by acted alone. Each call leaves one entry: the button's name
// in menuPressed, or a fault in menuFaults worded with act and with the way the menu was opened.
bool ShiftPlayer::pressMenuButton(DialogMenu& menu, const char* button, const std::string& way,
                                  const std::function<bool()>& acted, const std::string& act, Played& played)
{
    Tovan2::GameNode* pressed = menu.findChild(button, true);
    if (pressed)
        press(m_frames, *pressed);
    // The button is tested first, so a menu without it fails at once instead of waiting out
    // MENU_MS.
    if (pressed && until(acted, MENU_MS))
    {
        played.menuPressed.push_back(button);
        return true;
    }
    played.menuFaults.push_back("the pause menu (by " + way + "), button \"" + button +
                                "\": " + (pressed ? act : std::string("the menu has no such button")));
    return false;
}

// The question must be showing already: it is looked up once, and only its readiness for presses
// is waited for. True means no more than that yes was clicked; what the yes brings about is for
// the caller to check.
bool ShiftPlayer::confirm(SceneGame& scene, const char* question, const char* button, const std::string& way,
                          Played& played)
{
    auto* asked = dynamic_cast<DialogYesNo*>(shownDialog(&scene, question));
    if (!asked || !asked->getYesButton() || !until([&] { return takesPresses(asked); }, MENU_MS))
    {
        played.menuFaults.push_back("the pause menu (by " + way + "), button \"" + button +
                                    "\": its question stands without a yes to press");
        return false;
    }
    press(m_frames, *asked->getYesButton());
    return true;
}

// The menu's button is entered as pressed as soon as its dialog takes presses, even when closing
// the dialog fails afterwards.
bool ShiftPlayer::pressOpens(SceneGame& scene, DialogMenu& menu, const char* button, const char* dialog,
                             const char* closeButton, const std::string& way, Played& played)
{
    if (!pressMenuButton(
            menu, button, way, [&] { return takesPresses(shownDialog(&scene, dialog)); },
            std::string("no dialog ") + dialog + " opened", played))
        return false;
    // Not null here, since the wait inside pressMenuButton ended on this dialog and no frame has
    // run since.
    Tovan2::Dialog* opened = shownDialog(&scene, dialog);
    Tovan2::GameNode* close = opened->findChild(closeButton, true);
    if (close)
        press(m_frames, *close);
    // The dialog being gone is not enough: the menu must take presses again, or the caller's next
    // click on it could go unheard.
    if (close && until([&] { return !shownDialog(&scene, dialog) && readyMenu(scene); }, MENU_MS))
        return true;
    played.menuFaults.push_back(std::string("dialog ") + dialog + " (opened from the pause menu by " + way +
                                "), button \"" + closeButton + "\": it does not lead back to the menu");
    return false;
}

// Opens the menu three times, twice in the first scene and once in the scene Restart makes. A
// failed press in the first round is only noted, but a failure around Restart ends the method, as
// the last round needs the new scene.
bool ShiftPlayer::pressPauseMenu(Played& played)
{
    auto* scene = dynamic_cast<SceneGame*>(m_frames.settledScene());
    if (!scene)
        return false;
    // Restart replaces this scene while its pointer is still compared below. Without a reference
    // held here it could be freed, and a new scene at the same address would pass for the old one.
    const Tovan2::SmartPtr<Tovan2::Scene> held(scene);
    // The room's welcome read first: a story holds the display's buttons.
    if (!until([&] { return !answerStory(); }, ENTER_MS))
        return false;

    // By Escape: the settings and the help open and lead back; Resume closes the menu, and the shift
    // runs on. Each is pressed whatever the one before did.
    const std::string escape = "Escape";
    if (DialogMenu* menu = openMenu(*scene, false, played))
    {
        pressOpens(*scene, *menu, DialogMenu::SETTINGS_BUTTON, DialogMenu::SETTINGS_DIALOG,
                   DialogSettings::OK_BUTTON, escape, played);
        pressOpens(*scene, *menu, DialogMenu::HELP_BUTTON, DialogMenu::HELP_DIALOG, DialogHelp::OK_BUTTON,
                   escape, played);
        // A dialog that did not lead back may have left the menu closed or covered, so Resume is
        // pressed only when the same menu takes presses; the pointer is compared before it is
        // used.
        if (readyMenu(*scene) == menu)
            pressMenuButton(
                *menu, DialogMenu::RESUME_BUTTON, escape,
                [&]
                {
                    // The menu's disappearance alone does not prove a resume: the scene must also
                    // have dropped its pause and the level must be in RUNNING.
                    CareLevel* level = m_frames.shift();
                    return !scene->getPauseMenu() && !scene->isPausedForMenu() && level &&
                           level->flow().getShiftState() == CareLevel::RUNNING;
                },
                "the menu does not close with the shift running on", played);
    }
    // Half a second of game time (5000 / 10 ms) passes before the menu is opened again.
    if (!m_frames.run(MENU_MS / 10))
        return false;

    // By the display's button: Restart and its yes begin the shift again in a new game scene.
    const std::string button = "the display's menu button";
    DialogMenu* menu = openMenu(*scene, true, played);
    // This waits only for the question to show; confirm then waits until it takes presses.
    if (!menu || !pressMenuButton(
                     *menu, DialogMenu::RESTART_BUTTON, button,
                     [&] { return shownDialog(scene, DialogMenu::RESTART_QUESTION) != nullptr; },
                     "no restart question", played))
        return false;
    if (!confirm(*scene, DialogMenu::RESTART_QUESTION, DialogMenu::RESTART_BUTTON, button, played))
        return false;
    if (!until(
            [&]
            {
                // Scene and level are looked up anew each frame because both are replaced during
                // this wait. The story is answered from inside the condition, since the condition
                // cannot hold until the story is over.
                auto* again = dynamic_cast<SceneGame*>(m_frames.settledScene());
                CareLevel* level = m_frames.shift();
                if (again && again != scene)
                    answerStory();
                return again && again != scene && level &&
                       level->flow().getShiftState() == CareLevel::RUNNING && !level->story().isInStoryMode();
            },
            ENTER_MS))
    {
        played.menuFaults.push_back("the pause menu (by " + button + "), button \"" +
                                    DialogMenu::RESTART_BUTTON +
                                    "\": its yes does not begin the shift again");
        return false;
    }

    // In the new scene, by Escape: Stop and its yes lead to the room selection, for a player who may
    // stop; otherwise Resume, and the shift plays on there.
    auto* again = dynamic_cast<SceneGame*>(m_frames.settledScene());
    // The wait above ended on a settled game scene and no frame has run since, so the scene is not
    // null.
    menu = openMenu(*again, false, played);
    if (!menu)
        return false;
    // This Resume is the one way the method returns true: the shift then plays on in the restarted
    // scene.
    if (!DialogMenu::mayStop(CarePlayer::getCurrent()))
        return pressMenuButton(
            *menu, DialogMenu::RESUME_BUTTON, escape, [&] { return !again->isPausedForMenu(); },
            "the menu does not close with the shift running on", played);
    // The chain stops at the first step that fails, and the first two note their own faults. The
    // fault below is therefore added only when yes was clicked and the room selection did not
    // follow within ENTER_MS.
    if (pressMenuButton(
            *menu, DialogMenu::STOP_BUTTON, escape,
            [&] { return shownDialog(again, DialogMenu::STOP_QUESTION) != nullptr; }, "no stop question",
            played) &&
        confirm(*again, DialogMenu::STOP_QUESTION, DialogMenu::STOP_BUTTON, escape, played) &&
        !until(
            [&]
            {
                Tovan2::Scene* shown = m_frames.settledScene();
                return shown && shown->getName() == SELECTION_SCENE;
            },
            ENTER_MS))
        played.menuFaults.push_back("the pause menu (by Escape), button \"" +
                                    std::string(DialogMenu::STOP_BUTTON) +
                                    "\": its yes does not lead to the room selection");
    // False even when Stop worked, because no shift is running then and the caller has to enter it
    // again.
    return false;
}

} // namespace datacheck
