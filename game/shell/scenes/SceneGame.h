#pragma once
// The scene a shift is played in. Each time it is shown it runs the shift's script, builds the
// level from the "levelDesc" the script leaves and hosts it behind every other component. It pauses
// the level while the in-game menu or the quit question stands, each holding at most one pause, and
// answers the commands of the level and the buttons: "map" (the room selection), "menu",
// "next_level" (the next shift in place, or the selection) and "trophies" (the trophy room).
// The room selection and the trophy room are game scenes running scripts of their own.
//
// The pause menu is the player's way out, and no script reaches it: while a shift runs (or its shop
// shows) Escape and a press on the menu button the course offers open it, through the pause way that
// comes before every listener of the tree (PauseWay.h). Escape on the menu, or on a screen of the
// player's with a way back, steps back instead (resume, no, cancel). The menu opens above whatever a
// script shows and stays there; a script that hides, moves, disables or renames what is the game's,
// or closes its menu, finds it put back, with one line a kind. While the menu stands the course's
// start card waits under it. Where no shift runs (the room selection, the trophy room, the shop)
// the menu has no shift's actions.
//
// The scene's Lua table may hold "directlyToShop" (the level is built only to leave for its shop at
// once; any command clears it) and "returnToSelection" (the next shift is the selection's, which
// then reopens its room details).
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/message/MessageSender.h"
#include "engine/scene/dialog/Dialog.h"
#include "game/shell/dialogs/iLevelHostScene.h"
#include "game/shell/scenes/SceneCare.h"

#include <memory>
#include <string>

class CareLevel;
class DialogMenu;
class PauseWay;

namespace Tovan2
{
class Button;
} // namespace Tovan2

class SceneGame : public SceneCare, public Tovan2::iMessageListener, public iLevelHostScene
{
public:
    static constexpr const char* LUA_CLASS = "SceneGame";
    // The script of a game without a player.
    static constexpr const char* INTRO_SCRIPT = "script/shifts/intro.lua";
    static constexpr const char* MENU_BUTTON = "BUTTON_MENU";
    static constexpr const char* MENU_DIALOG = "DIALOG_MENU";
    static constexpr const char* SELECTION_SCENE = "selection";
    static constexpr const char* TROPHY_SCENE = "trophy";
    static constexpr const char* TRANSITION = "defaultTransition";
    static constexpr const char* SELECTION_SECTION = "sceneselection";
    // The sections a game scene's art lives in, given back when the scene stops being active.
    static constexpr const char* const RELEASED_SECTIONS[] = {
        "characters",     "cm",    "dev",       "dialogmenu", "easter",
        "events",         "icons", "minigames", "objects",    "scenegame",
        "sceneselection", "shift", "shop",      "splash",     "trophy"};

    explicit SceneGame(Tovan2::SceneManager* sceneManager = nullptr);
    // The level released and the message bus left.
    ~SceneGame() override;

    // ---- scene face ----

    // The commands above; any command clears "directlyToShop" and runs the completion check.
    void onCommand(const std::string& command, Tovan2::GameNode* sender) override;
    // The pauses given back once their dialog is gone, the menu opened when asked for or when the
    // window lost its focus, and the level's music kept up to date.
    void tick(int ms) override;
    // Publishes the scene as "scene" and builds the level.
    void onShown() override;
    // The level released, then the base's (cheats dropped, the scene manager left).
    void onHidden() override;
    // Pauses the level once for the quit question, then asks it.
    bool onCloseRequest() override;
    // The current player kept while the scene is current with a shift (or its shop).
    void onActivated() override;
    void onDeactivated() override;
    // The window's switch to or from full screen (but for the window the player's Escape gave
    // back), and Ctrl+P while the menu button is enabled, ask for the menu.
    void onMessage(const Tovan2::Message& message) override;

    // ---- the game scene's operations ----

    // The script that leaves the level's description: the current player's level file, or the
    // intro's without a player.
    virtual std::string getScriptName() const;
    // Runs the scripts and builds a fresh level from "levelDesc"; no level when it describes none.
    void createLevel();
    // Drops the level and the dialogs over it, and leaves the message bus.
    void releaseLevel();
    // The player's next level: built here, or after the last one the room selection.
    void gotoNextLevel();
    // Makes a new room selection the next scene and pauses the level for the change; neither
    // when the selection cannot be made.
    void goToSelection();

    // Whether the scene hosts a shift a player plays; the room selection and the trophy room host a
    // level of their own, and their menu offers no shift's actions.
    virtual bool hostsShift() const { return true; }
    // Escape, as the pause way has it: taken, and the menu asked for, while a shift runs or its shop
    // shows, whatever a script shows or holds; left to the player's screen in front when that one
    // answers Escape itself (steps back by its way back).
    bool takePauseKey();
    // A left press at the point (view coordinates), as the pause way has it: taken, and the menu
    // asked for, when it lies on the menu button the course offers.
    bool takePausePress(const Tovan2::PointF& at);
    // The game's own pause menu while it stands (in the scene, not left by the player); null
    // otherwise. A script's dialog of the same name is never it.
    DialogMenu* getPauseMenu() const;
    Tovan2::Dialog* getStandingMenu() const;

    // iLevelHostScene.
    Level* getHostedLevel() const override;
    void resumeLevel() override;

    CareLevel* getLevel() const { return m_level.get(); }
    bool isMenuRequested() const { return m_menuRequested; }
    bool isPausedForMenu() const { return m_pausedForMenu; }
    bool isPausedForQuit() const { return m_pausedForQuit; }

    // The class "SceneGame" on "SceneCare" (registered first when missing) with "gotoNextLevel".
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    // Creates the named scene with the default transition and makes it the next scene; null,
    // logged, when the scene cannot be made.
    Tovan2::Scene* switchToScene(const char* name);
    // The scene's Lua flag of that name.
    bool luaFlag(const char* key) const;
    void setLuaFlag(const char* key, bool value);

private:
    // The step every pauser shares: counted, suspended, the pause hook run.
    void pauseLevel();
    // Gives back the pause the flag holds, after the level's close delay is brought up to date.
    void givePauseBack(bool& heldFlag);
    // Lets go of the level, leaving the dialogs and the bus alone.
    void dropLevel();
    // Whether the quit question stands here, is waiting for its art or was put elsewhere.
    bool quitQuestionStands();
    // Opens the menu when asked for (pausing the level once for it); a menu that stands already is
    // only brought to the front.
    void openMenu();
    // A shift runs (from its build to its results) or its shop shows.
    bool mayPause() const;
    // The front-most dialog of the scene (not on its way out) is the player's own and has a way
    // back that Escape presses.
    bool playersScreenAnswersEscape() const;
    // The menu button of what shows: the shop's, else the display's; null when there is none.
    Tovan2::Button* menuButton() const;
    // The course offers the button: the display's unless its course disabled it (a story, the
    // results), the shop's always.
    bool menuButtonOffered() const;
    // What a script changed of the game's own is put back, one line a kind: the menu's name, its
    // place in front, the menu itself when it went without the player; the button's look, place and
    // state.
    void keepMenu();
    void keepMenuButton();
    // The menu and the game's own screens after it are brought to the front of the scene.
    void raiseMenu(Tovan2::Dialog& menu);
    // Logs the line the first time a kind is put back in this scene.
    void logPutBack(unsigned kind, const char* line);
    // The completion trophy of the current player.
    static void checkCompletion();

    Tovan2::SmartPtr<CareLevel> m_level;
    // The current player is kept while the scene is the current one with a shift: nothing a script
    // opens over it (the game's profile screens among them) moves its progress to another profile.
    std::shared_ptr<const void> m_playerKeep;
    std::unique_ptr<PauseWay> m_pauseWay;
    // The menu the game opened (a DialogMenu where the data describes one).
    Tovan2::WeakRef<Tovan2::Dialog> m_menu;
    // The button whose place is kept, and the place the game gave it.
    Tovan2::WeakRef<Tovan2::Button> m_keptButton;
    Tovan2::PointF m_keptButtonPlace;
    unsigned m_putBackLogged = 0;
    bool m_menuRequested = false;
    bool m_pausedForMenu = false;
    bool m_pausedForQuit = false;
    // The menu could not be made while the window is unfocused; logged once per scene.
    bool m_menuMissing = false;
    bool m_menuMissingLogged = false;
};
