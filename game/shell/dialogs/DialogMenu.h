#pragma once
// The pause menu of a running shift: resume, restart, stop and return to the room selection, open
// the settings or the help, or quit. Restart and stop ask first. Where no shift runs (the shop)
// the menu leaves restart and stop out. The look comes from the Lua description; the menu binds
// its behaviour to the buttons by name.
#include "game/shell/dialogs/DialogCare.h"

#include <memory>
#include <string>

namespace Tovan2
{
class AbstractPlayer;
} // namespace Tovan2

class DialogMenu : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogMenu";
    // The name the game scene opens it by.
    static constexpr const char* DIALOG_NAME = "DIALOG_MENU";
    static constexpr const char* RESUME_BUTTON = "BUTTON_RESUME";
    static constexpr const char* RESTART_BUTTON = "BUTTON_RESTART";
    static constexpr const char* STOP_BUTTON = "BUTTON_STOP";
    static constexpr const char* SETTINGS_BUTTON = "BUTTON_SETTINGS";
    static constexpr const char* HELP_BUTTON = "BUTTON_HELP";
    static constexpr const char* QUIT_BUTTON = "BUTTON_QUIT";
    static constexpr const char* SETTINGS_DIALOG = "DIALOG_SETTINGS";
    static constexpr const char* HELP_DIALOG = "DIALOG_HELP";
    // The panel of the menu without restart and stop, two rows shorter, where the data has one.
    static constexpr const char* SHORT_PANEL = "MENU_PANEL_SHORT";
    // The restart question's name and text id, and its header id; the same for stop.
    static constexpr const char* RESTART_QUESTION = "TEXT_MENU_RESTART";
    static constexpr const char* RESTART_HEADER = "TEXT_MENU_RESTART_HEADER";
    static constexpr const char* STOP_QUESTION = "CTEXT_MENU_STOP";
    static constexpr const char* STOP_HEADER = "CTEXT_MENU_STOP_HEADER";
    static constexpr const char* RESTART_TRANSITION = "defaultTransition";
    static constexpr const char* GAME_SCENE = "game";
    // The command by which the game scene returns to the room selection.
    static constexpr const char* SELECTION_COMMAND = "map";

    explicit DialogMenu(Tovan2::SceneManager* sceneManager = nullptr);

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The description, then the buttons bound.
    void set(const Tovan2::LuaVar& description) override;
    // The game's show hook and fade-in, the buttons bound, and stop allowed only to a player past
    // the first shift.
    void onShown() override;
    // Only the game opens the pause menu: a script's copy of it stays shut.
    bool opensOnlyByTheGame() const override { return true; }

    // Before the show, where no shift runs: restart and stop hidden and disabled, the buttons below
    // them moved up into their rows, and the shorter panel.
    void leaveOutShiftActions();
    bool offersShiftActions() const { return m_shiftActions; }
    // The player pressed resume: the menu is on its way out.
    bool isLeftByPlayer() const { return m_leftByPlayer; }

    // A player may stop a shift once past the first shift of the first room; nobody when null.
    static bool mayStop(const Tovan2::AbstractPlayer* player);

    // The buttons' actions.
    void resume();
    void askRestart();
    void askStop();
    void openSettings();
    void openHelp();
    void quit();
    // The confirmed actions: a fresh game scene through the default transition, or the game
    // scene's way back to the room selection.
    void restart();
    void stop();
    // The same without a menu: the question's yes may come after the game scene dropped the menu.
    static void restartShift(Tovan2::SceneManager* manager);
    static void stopShift(Tovan2::SceneManager* manager, Tovan2::GameNode* sender);

    // The class "DialogMenu" (base "DialogCare", registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // Each button's action bound by its name.
    void bindButtons();

    using ConfirmedAction = void (*)(Tovan2::SceneManager* manager, Tovan2::GameNode* sender);

    // The question in the current scene, its yes running the action with the question as sender;
    // the menu stays open under it.
    void ask(const char* name, const char* header, ConfirmedAction action);

    bool m_shiftActions = true;
    bool m_leftByPlayer = false;
};
