#pragma once
// Uses every control of a screen once (ScreenControls), each from a fresh copy of the screen, so
// that a press that leaves the screen hides none of the others. A press that opens a dialog is
// followed: each control of that dialog is used in turn (from a fresh screen, the same presses
// made again first, and all of it before the screen's next control), down to a bound of dialogs;
// a press that changes the scene is followed until the new scene shows, for a bound. What the game
// logs while a control is used and the frames after it is reported with the screen and the
// control: `dialog DIALOG_MENU, button "BUTTON_HELP"`;
// a script's fault that an earlier press met is written in full again for each press.
// A dialog that opened over the screen of its own (a timer's) takes the presses meant for the
// screen: before each press it is answered as a player answers it, its controls used in turn. A
// control still covered after that, or one of a dialog that did not open again when the presses
// before it were made again (and was not used on it otherwise), is a fault naming it as not reached.
// The quit question's yes is never pressed: it ends the game.
#include "tools/datacheck/ScreenControls.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tovan2
{
class Dialog;
class GameNode;
class Scene;
} // namespace Tovan2

namespace datacheck
{

class GameFrames;

class ScreenPresser
{
public:
    // Game time a dialog is given to fade in before a control is used on it, a press is followed
    // for, and a scene the press asked for is given to show.
    static constexpr int SHOW_MS = 480;
    static constexpr int PRESS_MS = 960;
    static constexpr int SCENE_CHANGE_MS = 30000;
    // How many dialogs deep presses are followed: a menu's button, the question it asks, its answer.
    static constexpr int MAX_DEPTH = 3;
    // How many dialogs over a screen are answered before one of its controls, at most.
    static constexpr int MAX_ANSWERED = 4;

    // The lines logged at a place (after each press, with the press's place, whether lines were
    // logged or not), the check's own word on a place, and what puts back what a press may have
    // changed besides the screen (the current player).
    using Report = std::function<void(const std::string& where, const std::vector<std::string>& logged)>;
    using Fault = std::function<void(const std::string& where, const std::string& what)>;
    using Restore = std::function<void()>;

    // A screen: its name for the reports, how a fresh copy is brought up (its root; null when it
    // cannot be), and, when given, which of its controls are used and in what order (all, in the
    // order found, without it): a screen that costs a long flow to bring up again uses those that
    // leave it standing first.
    struct Screen
    {
        std::string name;
        std::function<Tovan2::GameNode*()> open;
        std::function<std::vector<ScreenControl>(std::vector<ScreenControl>)> choose{};
        // When given, whether the screen still stands after a press: a press after which it does
        // not has led away from it, as one that changes the scene, and what it opened is followed
        // no further (a screen of its own, met where the game shows it).
        std::function<bool()> stands{};
    };

    ScreenPresser(GameFrames& frames, Report report, Fault fault, Restore restore)
        : m_frames(frames), m_report(std::move(report)), m_fault(std::move(fault)),
          m_restore(std::move(restore))
    {
    }

    // Every control of the screen and of the dialogs its presses open.
    void pressAll(const Screen& screen);
    // Each control of an open dialog in turn, for as long as the dialog stays (a hint of a shift,
    // which cannot be shown again): reported under the place.
    void pressInTurn(Tovan2::Dialog& dialog, const std::string& where);

    // The controls used so far.
    int presses() const { return m_presses; }

private:
    // The chain of controls pressed from a fresh screen, each on the dialog the one before opened;
    // the controls of the dialog the last one opened, when it opened one and the chain may grow.
    bool pressChain(const Screen& screen, const std::vector<ScreenControl>& chain,
                    std::vector<ScreenControl>& opened);
    // The scripts' reports counted so far are told, and each place's next one is written in full:
    // a fault a press meets again is named with that press too.
    void forgetReports();
    // Frames until the scene asked for shows, within the bound; false when the game stopped.
    bool followScene();
    // The dialogs of the scene on screen that are not obsolete.
    std::vector<Tovan2::Dialog*> openDialogs() const;
    Tovan2::Scene* currentScene() const;
    // The dialogs open and shown that are not among those before, in the order they opened.
    std::vector<Tovan2::Dialog*> newDialogs(const std::vector<Tovan2::Dialog*>& before) const;
    // The last of those of that name (any name when empty); null when none.
    Tovan2::Dialog* newDialog(const std::vector<Tovan2::Dialog*>& before, const std::string& name = {}) const;
    // The modal dialogs shown over the screen or dialog, which take a press meant for it.
    std::vector<Tovan2::Dialog*> dialogsOver(Tovan2::GameNode& target) const;
    // Each dialog over the target answered as a player answers it: its controls used in turn for as
    // long as it stays; false when one still stands over it after that (or the target went).
    bool answerDialogsOver(Tovan2::GameNode& target, const std::string& where);

    // A control's key among those used: the name of the screen or dialog it was used on and the control.
    static std::string usedKey(const Tovan2::GameNode& on, const ScreenControl& control);

    GameFrames& m_frames;
    Report m_report;
    Fault m_fault;
    Restore m_restore;
    int m_presses = 0;
    // Of the screen under way: the controls of a dialog that did not open again, each with its
    // place, and the controls used.
    std::vector<std::pair<std::string, ScreenControl>> m_unreached;
    std::set<std::string> m_used;
    bool m_gameEnded = false;
};

} // namespace datacheck
