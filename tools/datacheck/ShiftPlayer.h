#pragma once
// One shift played whole in the started game, as a player plays it: the player is set at the shift
// and a new game scene made the next one; the scene runs the shift's script and builds its level,
// the start card shows and goes (after the room's welcome, whose lines are clicked on as they are
// read, like every story of the ward), and the rules' own player sends each waiting patient to its
// station (the Lua "sendWaitingPatient": a click on the patient, then one on the station), every
// minigame a station opens played to its end by the check's minigame player, by turns won and
// lost, so that the level's script hears both answers. When the results card shows, its way on is
// clicked (continue, or back to the map after a shift that was not passed), then the unlock
// notice's OK when one shows, and the shop that follows shifts 1 to 4 runs for a moment (a dialog a
// script opens over the card or the notice is answered first, one control a click; one that stays
// after each was used makes the covered button a stall, named as not reached). With
// hints on, each tip is handed to whoever answers it once it has faded in. A play may also stop at
// the results card, its tally skipped by a click as a player skips it, for the card's controls to
// be used; the ward may be left alone (no patient sent) for a shift not passed. Every
// stage has a bound in game time; what the shift came to is told back, so a shift that stalls is a
// fault of the check.
//
// Once the shift runs (a play without tips), its pause menu is pressed as a player presses it:
// opened by Escape, the settings and the help opened and closed by their OK, Resume; opened by the
// display's menu button, Restart and its yes, and the shift begun again; opened by Escape there,
// Stop and its yes (for a player who may stop), to the room selection, from which the shift is
// entered again and played whole. A button that does not do what it is for is told back.
#include "engine/core/containers/WeakRef.h"
#include "tools/datacheck/GameFrames.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class DialogMenu;
class SceneGame;

namespace Tovan2
{
class Dialog;
} // namespace Tovan2

namespace datacheck
{

class ShiftPlayer
{
public:
    // Game time each stage may take: the scene's change and the shift's start card; the shift from
    // its start to the results card (its clock, the ward emptying after it and every minigame, for
    // which the clock stands still); the results card and the unlock notice; the shop.
    static constexpr int ENTER_MS = 30000;
    static constexpr int SHIFT_MS = 20 * 60 * 1000;
    static constexpr int CARDS_MS = 60000;
    static constexpr int SHOP_MS = 3000;
    // A press of the pause menu's and what it opens: the menu, its dialog or its question shows and
    // takes presses, or it goes.
    static constexpr int MENU_MS = 5000;
    static constexpr const char* SELECTION_SCENE = "selection";
    // How often a click is tried again while what it is meant for is still there; a story's line
    // is read for as long.
    static constexpr int CLICK_EVERY_MS = 1000;
    // Game time a tip is given to fade in before it is answered.
    static constexpr int HINT_SHOW_MS = 480;
    // Where the ward is clicked to move a story on: a spot of its floor.
    static constexpr float STORY_CLICK_X = 512.0f;
    static constexpr float STORY_CLICK_Y = 300.0f;

    // What one shift came to.
    struct Played
    {
        // The game scene showed the shift's level, started.
        bool began = false;
        // The results card showed.
        bool results = false;
        // The card's way on was taken and the game went on: to the shop, the next shift or the map.
        bool ledOn = false;
        // The shop opened after it.
        bool shop = false;
        // Minigames opened in the shift (each played to its end).
        int miniGames = 0;
        // Game time the shift took from its start to the results card.
        int64_t shiftMs = 0;
        // Where it stopped short: the stage and what the shift was doing; empty when it did not.
        std::string stall;
        // A termination request ended the frames.
        bool ended = false;
        // Each button of the pause menu, or of what it opens, that did not do what it is for.
        std::vector<std::string> menuFaults;
        // The pause menu's buttons that did what they are for, in the order they were pressed.
        std::vector<std::string> menuPressed;
    };

    explicit ShiftPlayer(GameFrames& frames) : m_frames(frames) {}

    // Plays the room's shift (1 … 5 each) for the current player; with hints on, each tip the
    // shift shows is given to the hint answer once it has faded in. Without hints the pause menu is
    // pressed first, unless pressesMenu is off.
    Played play(int room, int shift, bool hints = false);
    void setPressesMenu(bool presses) { m_pressesMenu = presses; }
    // The game scene made for the shift and shown, up to the shift's start (hints off).
    bool begin(int room, int shift, Played& played) { return enter(room, shift, false, played); }
    // Plays the shift (hints off) to its results card and skips the card's tally as a player does,
    // with a click once the tally may be skipped, so that its buttons are usable; its way on is
    // left to the caller. Left alone, the ward gets no patient sent: the shift is not passed.
    Played playToCard(int room, int shift, bool leaveWardAlone);
    // What answers a tip of the shift (uses its controls); without one a tip stands until it goes.
    void setHintAnswer(std::function<void(Tovan2::Dialog&)> answer) { m_hintAnswer = std::move(answer); }

private:
    bool enter(int room, int shift, bool hints, Played& played);
    // A tip that has faded in is given to the hint answer, once.
    void answerHint();
    bool playToResults(Played& played);
    bool leadOn(Played& played);
    // Clicks the results card once its tally may be skipped, until the tally is over.
    bool skipTally(Played& played);
    // While the ward plays a story, its lines are read and clicked on; true while it plays.
    bool answerStory();
    // The shift's state and what stands in it, for a stall's line.
    std::string describe() const;

    // ShiftPlayerMenu.cpp. The round of the pause menu's presses from the running shift; true when
    // the shift runs on in a game scene afterwards (else it is entered again).
    bool pressPauseMenu(Played& played);
    // Frames until the condition holds, for at most that much game time.
    bool until(const std::function<bool()>& condition, int ms);
    // The menu opened by Escape or the display's button, once it takes presses; null with a fault.
    DialogMenu* openMenu(SceneGame& scene, bool byButton, Played& played);
    // The menu's button clicked; false with a fault naming it when what it does did not follow.
    bool pressMenuButton(DialogMenu& menu, const char* button, const std::string& way,
                         const std::function<bool()>& acted, const std::string& act, Played& played);
    // The question's yes clicked once it takes presses.
    bool confirm(SceneGame& scene, const char* question, const char* button, const std::string& way,
                 Played& played);
    // The menu's button opens the dialog, and the dialog's button leads back to the menu.
    bool pressOpens(SceneGame& scene, DialogMenu& menu, const char* button, const char* dialog,
                    const char* closeButton, const std::string& way, Played& played);
    // Uses the dialog's next control not used yet (keys aside), as a player answers it; false when
    // each has been used.
    bool answerOnce(Tovan2::Dialog& dialog, std::set<std::string>& answered);

    GameFrames& m_frames;
    bool m_sendPatients = true;
    bool m_pressesMenu = true;
    int m_sinceStoryClick = 0;
    std::function<void(Tovan2::Dialog&)> m_hintAnswer;
    // The tip answered last, and how long the open one has been open.
    Tovan2::WeakRef<Tovan2::Dialog> m_answeredHint;
    int m_hintOpenMs = 0;
};

} // namespace datacheck
