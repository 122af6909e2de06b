#pragma once
// The base of the treatment minigames: a game dialog that a work station opens over the ward for
// a treatment step. It reads its configuration from the minigame's Lua description, finds the
// shared layout's children, keeps the level (0 … 4) with its lamps and reward marks, runs the clock
// with its time bar, pauses the ward while it is open, offers the first-play tutorial, the help
// page and the level hint, shows the intro heading and the patient card, pays bonus hearts for
// rewards, grades the end, shows the end screen and raises or resets the minigame's level through
// the level's scripts. A subclass adds its play field, its input and its own configuration keys,
// and reports each success with addReward. Its Lua class is "MiniGame" on "DialogCare".
//
// A description whose numbers are out of range, or a layout that lacks a child the base needs,
// is logged once; the minigame then closes as failed as soon as it is shown, and the ward goes on.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/lua/LuaErrorCount.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/TickErrorOwner.h"
#include "game/care/characters/CharacterProfile.h"
#include "game/care/stations/MiniGameDialog.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/ShiftReferee.h"
#include "game/minigames/MiniGameWardPause.h"
#include "game/shell/dialogs/DialogCare.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Button;
class Factory;
class Label;
class LuaState;
class ModifierGroup;
class Sprite;
} // namespace Tovan2

class CareLevel;
class HealthSprite;
class Object;
class Patient;

class MiniGame : public DialogCare, public iMiniGameDialog, public Tovan2::iTickErrorOwner, public iRefereed
{
public:
    static constexpr const char* LUA_CLASS = "MiniGame";
    static constexpr int LEVEL_COUNT = 5;
    static constexpr int MINIGAME_SLOTS = 12;
    // The level hint of minigame index i is hint i + LEVEL_HINT_BASE.
    static constexpr int LEVEL_HINT_BASE = 100;
    // Longest time limit a description may give: an hour.
    static constexpr int MAX_DURATION_MS = 3600000;
    // Most entries a list of a description may hold ("components", "gameSprites", a minigame's own),
    // counted at every depth below it and once for every reference.
    static constexpr int MAX_LAYOUT_ENTRIES = 1000;
    // The time bar blinks in its last third, one cycle every BLINK_CYCLE_MS.
    static constexpr int BLINK_CYCLE_MS = 600;
    // x = y = NO_POSITION: a resident message placed by the script.
    static constexpr int NO_POSITION = 2147483647;

    // Show and hide sounds off: a minigame opens and closes without the dialog sounds.
    MiniGame();
    // A pause of the ward still held is released.
    ~MiniGame() override;

    // ---- the dialog's operations ----

    // Only built from a Lua description: the property form does nothing.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The configuration (init).
    void set(const Tovan2::LuaVar& description) override;
    // The help page's buttons ("HELP", "tutorial_ok").
    void onCommand(const std::string& command, Tovan2::GameNode* sender) override;
    // The dialog's own per-frame work, which a script's "onTick" replaces; never the clock, which is
    // the referee's. Without a referee installed the tick runs the guarded frame itself.
    void tick(int ms) override;
    // Once a frame from the shift's referee (ShiftReferee.h), after the node tree, whatever the
    // scripts do: the ward's pause given back when the minigame is out of the ward or closed, the
    // script errors reported once a minute, a show or a hide that a script cancelled ended after
    // its bound, the abandon check, the tutorial check, and the clock with its time bar and
    // time-out, advanced by the frame's time. Nothing while the game holds the minigame's level or
    // scene (its pause menu, a hint).
    void guardFrame(int ms);
    // iRefereed: the guarded frame while the minigame is open or hiding; false once it is gone, or
    // finished and not hiding.
    bool refereeFrame(int ms) override;
    // The per-frame callbacks of the minigame and of every node below it count their errors with
    // the minigame's script calls.
    Tovan2::LuaErrorCount& getTickErrorCount() override { return m_scriptErrors; }
    // Pauses the ward, chooses the tutorial or the level hint, fills the title, background and
    // patient card; then the game dialog's show. A minigame opened without its show animation (by a
    // script) gets it, and joins the ward's minigame layer. One closed inside this show takes no
    // pause; one shown again after it ended leaves at once, one shown again while it plays goes
    // back to the ward's minigame layer.
    void onShown() override;
    // Made obsolete (removed, or its scene gone) in the middle of its play: it closes as abandoned,
    // with its line, even when a script puts it back; in its end screen or its closing, the close
    // runs now.
    void setObsolete(bool obsolete) override;
    // Input on again, then the heading and the start.
    void onShowHideFinished() override;

    // ---- the station's face ----

    // The level kept within 0 … 4; the first level + 1 lamps lit and reward marks waiting.
    void setLevel(int value) override;
    // The station went while the minigame was open: play stops and the ward's pause is released.
    void abandon() override;
    // Decided, it ends now with its outcome, for no station; otherwise abandoned.
    void onStationGone() override;

    // ---- the minigame's own operations ----

    // Reads the configuration; false (logged) when a number or a child is bad.
    virtual bool init(const Tovan2::LuaVar& description);
    // A subclass's failure animation goes into the group of an unsuccessful end screen.
    virtual void attachEndAnimation(const std::shared_ptr<Tovan2::ModifierGroup>& group);
    // The play begins: the clock runs unless the tutorial holds it.
    virtual void start();
    // The play ends (time-out or goal): grading, then the end screen. Runs once.
    virtual void finish();
    // After the closing animation (also the dialog's close hook): the station sees the minigame
    // finished, the ward resumes. Runs once.
    void onClosed() override;
    // The intro heading: title and level sliding over the minigame.
    virtual void showHeading();
    // The first-play tutorial: the clock and the time bar stop, the help button is off.
    virtual void beginTutorial();
    // A button of a resident dialog was clicked: the Lua "onResidentClick" when defined.
    virtual void onResidentClick(const std::string& button, const std::string& messageId);

    // ---- rewards and mistakes ----

    // One success at a screen point: a mark (outside the last one of the tutorial), the sound, a
    // bonus heart by the parity rule and the good particles.
    void addReward(const Tovan2::Point_t<float>& screenPoint);
    // Counts one reward and animates its mark; the goal is checked when the mark has blinked.
    void markReward();
    // Ends the play when count reaches the goal.
    void checkGoal(int count);
    // A success whose reward an animation pays at its end: the outcome counts it from now on, and
    // the step returned pays it when the animation reaches it, unless the minigame's end paid it
    // first (its animation cancelled or held by a script).
    std::shared_ptr<Tovan2::Modifier> rewardAtEnd(const Tovan2::Point_t<float>& screenPoint);
    // The play is lost and ends after an animation: the step returned calls finish(). From now on
    // the minigame waits to close.
    std::shared_ptr<Tovan2::Modifier> lossAtEnd();
    // Its outcome is decided (its goal reached, counting the rewards its animations will pay, or
    // its loss) and its end has not run yet: its clock runs, and its end comes within a bound.
    bool isDecided() const;
    // One wrong action at a screen point: the bad particles (when asked) and the wrong sound.
    void showWrongAction(const Tovan2::Point_t<float>& screenPoint, bool withParticles);
    // Whether a reward counted now would pay a bonus heart (with rewards already counted).
    bool paysBonusHeart() const;
    // The end screen for the patient (may be null): the level script, the heading, the pictures.
    void showEndScreen(Patient* patient);

    // ---- tutorial, help, resident ----

    // "MINIGAME_" + id (+ "_X" above level 0) formatted with the level + 1.
    std::string getTitle() const;
    // The tutorial is seen: the id joins the player's seen set; play and input on.
    void endTutorial();
    // Play and input on again (after the help page or the level hint).
    void resumePlay();
    void showResidentMessage(const std::string& text, int value, int x, int y);
    void showResidentOk(const std::string& text, int value, int x, int y);
    void showResidentYesNo(const std::string& text);
    void removeMessageDialog(const std::string& text);
    bool findMessageDialog(const std::string& text);
    // The portrait, name, age and heart row of the station's patient.
    void showPatientCard();

    // The profile of the station's patient, completed with the default look where it names none;
    // the default look's without a patient (minigame/PatientLook.h).
    CharacterProfile patientProfile() const;
    // The look the minigame pictures its patient in: one of minigame::PATIENT_LOOKS.
    std::string patientLook() const;
    // The station's first occupant when it is a patient; null otherwise.
    Patient* stationPatient() const;

    // ---- state ----

    bool isActive() const { return m_active; }
    int getRewards() const { return m_rewards; }
    int getGoal() const { return getLevel() + 1; }
    bool isTutorialMode() const { return m_tutorialMode; }
    bool isTimeBarFrozen() const { return m_timeBarFrozen; }
    int getTutorialTime() const { return m_tutorialTime; }
    int getTutorialStep() const { return m_tutorialStep; }
    int getTimeLimit() const { return m_timeLimit; }
    int getElapsed() const { return m_elapsed; }
    int getPenaltyTime() const { return m_penaltyTime; }
    void addPenaltyTime(int ms) { m_penaltyTime += ms; }
    bool pausesLevel() const { return m_wardPause.isHeld(); }
    bool hasFinishRun() const { return m_finishRun; }
    // The configuration or the layout was refused; the minigame closes as failed when shown.
    bool isBroken() const { return m_broken; }
    const std::string& getMiniGameId() const { return m_minigameId; }
    int getMiniGameIdx() const { return m_minigameIdx; }
    Tovan2::Sprite* getTimeBarFill() const { return m_timeBarFill.get(); }
    Tovan2::Sprite* getLevelLamp(int i) const;
    Tovan2::Sprite* getItem(int i) const;
    HealthSprite* getCardHealth() const { return m_cardHealth.get(); }
    Object* getResident() const { return m_resident.get(); }

    // ---- modifier factories for the subclasses ----

    // The x scale from its current value to the target, the y scale untouched.
    static std::shared_ptr<Tovan2::Modifier> makeScaleXModifier(Tovan2::GameNode* node, float targetX, int ms,
                                                                int easingType);
    // The y scale to the target over 800 ms, easing type 3.
    static std::shared_ptr<Tovan2::Modifier> makeScaleYModifier(Tovan2::GameNode* node, float targetY);
    // x to the absolute target over 300 ms, y untouched.
    static std::shared_ptr<Tovan2::Modifier> makeSlideXModifier(Tovan2::GameNode* node, float targetX,
                                                                int easingType);
    static std::shared_ptr<Tovan2::ModifierGroup> makeNamedGroup(const std::string& name);

    // The class "MiniGame" on "DialogCare" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    // Logs the reason with the minigame's name and marks the minigame broken; always false.
    bool refuse(const std::string& reason);
    // Why the running first-play tutorial can never reach its end (what it needs is gone, or a
    // script call of the minigame raised an error); empty while it can go on. Asked every frame of
    // the tutorial; a subclass adds its own reasons after the base's.
    virtual std::string tutorialCannotGoOn();
    // Whether the player has not seen the minigame's tutorial yet: its show begins it.
    bool isTutorialDue() const;
    // A node the tutorial points at or waits on, with the name a log line gives it.
    struct TutorialNeed
    {
        std::string name;
        const Tovan2::GameNode* node;
    };
    // What the tutorial points at or waits on besides the resident and the play field: each must
    // stay in the minigame while the tutorial runs. Null entries are skipped.
    virtual std::vector<TutorialNeed> tutorialNeeds() const;
    // Open around every call of the minigame into the scripts, under the call's name: the first
    // error writes its traceback, later ones are counted (a line at least once a minute while they
    // go on, and when the minigame closes), and an error ends a running tutorial. The minigame
    // outlives the call, whatever the script drops. The per-frame callbacks count with them.
    class ScriptCall
    {
    public:
        ScriptCall(MiniGame& game, const char* name);

    private:
        Tovan2::SmartPtr<Tovan2::GameNode> m_keep;
        Tovan2::LuaErrorCount::Scope m_scope;
    };
    ScriptCall scriptCall(const char* name) { return ScriptCall(*this, name); }
    // The function's first result, called under the name's script call.
    template <class... Args>
    Tovan2::LuaVar askScript(const char* name, const Tovan2::LuaVar& function, const Args&... args)
    {
        const ScriptCall scope(*this, name);
        return function.callFirst(args...);
    }
    // What the running tutorial's step waits for the game itself to do (the valve to open, the
    // needle to sink), named for a log line; empty while it waits on the player. A step that waits
    // on the game longer than the time limit waits on something the game's numbers never bring.
    virtual std::string tutorialWaitsOnGame() const;
    // The tutorial ends with a logged error and the play goes on without it; it counts as seen, so
    // the next patient's play goes without it.
    void abandonTutorial(const std::string& reason);
    // After the tutorial was given up: a subclass takes away what its steps left (arrows, a held
    // needle, input held off), so that the play goes on.
    virtual void onTutorialAbandoned();
    // The key's number within low … high into out; an absent key keeps out unless it is required.
    // Anything else (a string, even "12", NaN, a number out of range) refuses the minigame with the
    // key and the value named.
    bool readNumberIn(const Tovan2::LuaVar& description, const char* key, double low, double high, float& out,
                      bool required = false);
    // The same for a whole number, truncated toward zero.
    bool readWholeIn(const Tovan2::LuaVar& description, const char* key, int low, int high, int& out,
                     bool required = false);
    // Input of the dialog and its children on or off.
    void setPlayInput(bool on);

    // Subclasses read and write these directly.
    bool m_active = false;
    std::string m_minigameId;
    int m_minigameIdx = -1;
    bool m_tutorialMode = false;
    bool m_timeBarFrozen = false;
    int m_tutorialTime = 0;
    int m_tutorialStep = -1;
    Tovan2::SmartPtr<Tovan2::Sprite> m_back;
    Tovan2::SmartPtr<Tovan2::GameNode> m_game;
    Tovan2::SmartPtr<Tovan2::Sprite> m_portrait;
    Tovan2::SmartPtr<Object> m_resident;
    Tovan2::SmartPtr<Tovan2::Button> m_help;
    Tovan2::SmartPtr<Tovan2::Sprite> m_timeBarFill;
    std::array<Tovan2::SmartPtr<Tovan2::Sprite>, LEVEL_COUNT> m_levelLamps;
    std::array<Tovan2::SmartPtr<Tovan2::Sprite>, LEVEL_COUNT> m_items;
    Tovan2::SmartPtr<HealthSprite> m_cardHealth;
    int m_timeLimit = 0;
    int m_elapsed = 0;
    bool m_timerActive = true;
    int m_penaltyTime = 0;
    int m_rewards = 0;
    int m_blinkTime = 0;

private:
    bool findLayout();
    // The tutorial is over (seen or given up): HELP on again, and play and input on unless it ended.
    void leaveTutorial();
    // Whether it closed, was removed or gave its pause back: a later show only takes it away.
    bool hasEnded() const;
    // One line naming the title texts the string table lacks: the heading would show nothing.
    void logMissingTitles() const;
    void updateTimeBar(int ms, int total);
    // Its outcome undecided, its treatment cannot go on (its station or its patient left): closed as
    // abandoned, true.
    bool closeIfTreatmentCannotGoOn();
    // The first-play tutorial's time and its check.
    void checkTutorial(int ms);
    // The abandon check, then the clock, the time bar and the time-out.
    void runClock(int ms);
    // The shift's referee watches it: false without one.
    bool attachGuard();
    // Gone from play: finished or removed.
    bool isOverForTheReferee() const;
    // Whether the game holds the level or the scene the minigame stands in (suspended by the pause
    // menu or a hint), not only a script: its frame waits then, and only then.
    bool isHeldByTheGame() const;
    // Whether the tree's walk passes it by this frame (a node above it suspended or removed) while it
    // is itself neither.
    bool isPassedByTheWalk() const;
    // The ward's pause, held while the minigame is out of the ward's tree or closed, given back.
    void giveBackUnheldPause();
    // Its show cancelled or held by a script: after a bound, or at once when its animation can no
    // longer run, it starts all the same, with a line; true when it started now.
    bool guardShow(int ms);
    // Its hide (or the end screen before it) cancelled or held: after a bound it leaves its scene
    // and closes, with a line; at once when what would close it was cancelled.
    void guardHide(int ms);
    // Decided, it waits on the animations that bring its end: once none of them can run any more,
    // or after a bound, it ends now, with a line.
    void guardDecision(int ms);
    // The end step the animation runs, watched by the guard while the minigame waits to close.
    std::shared_ptr<Tovan2::Modifier> watchEndStep(const std::shared_ptr<Tovan2::Modifier>& step);
    // The rewards its animations have not paid yet are paid now.
    void payAwaitedRewards();
    // Once the play is decided as a win, the patient's step is won: whatever happens to the patient
    // or the station before its end runs, the step stays done.
    void markDecidedWin();
    // Pays the awaited reward of the id, once.
    void payAwaitedReward(int id);
    // Shown while it plays: it stays in the ward's minigame layer, where its station opened it.
    void joinMiniGameLayer();
    void showLevelHint();
    // The end of a minigame whose station is gone or whose configuration was refused: no end
    // screen, the closing animation and then onClosed.
    void closeWithoutEndScreen();
    // Its treatment cannot go on (its station or its patient left): logged, abandoned and closed.
    void closeAsAbandoned(const std::string& why);
    void showEndScreenSuccess(const std::shared_ptr<Tovan2::ModifierGroup>& group, Patient* patient);
    void showLevelUp(const std::shared_ptr<Tovan2::ModifierGroup>& group);
    void payBonusHeart(const std::shared_ptr<Tovan2::ModifierGroup>& group, const Tovan2::Point_t<float>& at,
                       Patient* patient);
    void callLevelScript(const char* method, const std::string& name);
    // The resident dialog a script returned, kept on screen under the resident; null when none.
    Tovan2::GameNode* placeResidentDialog(const Tovan2::LuaVar& result);
    void blinkResidentButtons(Tovan2::GameNode* dialog, std::initializer_list<const char*> buttons);
    // For whoever drives the game from outside (the whole-program tests): where each button of the
    // resident's message takes its click, on the screen.
    void logResidentButtons(Tovan2::GameNode* dialog, const std::string& text,
                            std::initializer_list<const char*> buttons) const;
    void openHelpPage();
    void closeHelpPage();
    // One line for the script errors whose tracebacks were not written since the last such line.
    void logWithheldErrors();
    // The resident's pages the running tutorial shows: each waits for its button or for the step
    // that takes it away, so one closed by anything else would leave the tutorial waiting for good.
    struct TutorialPage
    {
        std::string text;
        Tovan2::WeakRef<Tovan2::GameNode> page;
    };
    void watchTutorialPage(const std::string& text, Tovan2::GameNode* page);
    void forgetTutorialPage(const std::string& text);
    // Why a page of the tutorial can no longer be read or clicked; empty while all can.
    std::string closedTutorialPage() const;
    // Why the step's wait on the game has lasted too long; empty while it may go on.
    std::string overlongGameWait();
    std::vector<TutorialPage> m_tutorialPages;
    std::string m_gameWait;
    int m_gameWaitSince = 0;
    MiniGameWardPause m_wardPause;
    Tovan2::LuaErrorCount m_scriptErrors;
    int m_withheldLogged = 0;
    bool m_shown = false;
    bool m_finishRun = false;
    bool m_closed = false;
    bool m_broken = false;
    bool m_started = false;
    // Its guard runs the clock and the checks: the tick leaves them out.
    bool m_guarded = false;
    // The line of its abandon is written: the station's letting go adds none.
    bool m_abandonLogged = false;
    // Game time since the last line of withheld script errors.
    int m_errorReportMs = 0;
    // Guarded game time while shown but not started, while hiding, and while decided.
    int m_unstartedMs = 0;
    int m_hidingMs = 0;
    int m_decidedMs = 0;
    // Lost, its end follows an animation.
    bool m_lossDecided = false;
    // Its goal reached (counting the rewards its animations will pay): a win from now on.
    bool m_winDecided = false;
    // The steps of the animations that bring its end once it is decided.
    std::vector<std::weak_ptr<Tovan2::Modifier>> m_endSteps;
    // The rewards of successes that animations pay at their end.
    struct AwaitedReward
    {
        int id;
        Tovan2::Point_t<float> at;
    };
    std::vector<AwaitedReward> m_awaitedRewards;
    int m_nextRewardId = 0;
};
