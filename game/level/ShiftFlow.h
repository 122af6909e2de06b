#pragma once
// The shift's course, from the begin card to what follows the results: a small state machine
// (CareLevel::ShiftState) that starts the shift after the script's pre-shift animation, lets it run,
// notices the time-up and the emptied ward, finishes it into the results card once, and then leads
// on to the unlock notice, the shop, the next shift or the room selection, each only once. The level
// owns one; the level's Lua hooks ("onShiftStartBegin", "onShiftFinish" ...) are called through the
// level's table so that a script's override answers.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"

#include <memory>

namespace Tovan2
{
class GameNode;
} // namespace Tovan2

class CareLevel;
class TasksAnimation;

class ShiftFlow
{
public:
    // Frame time a state that waits on a script may take before the shift goes on without it, each
    // well beyond what the shipped data needs. The first frames, in which "onLevelInitialized" starts
    // the game (at once in the ward's rules): then a played shift cannot begin.
    static constexpr int FIRST_FRAMES_MS = 10000;
    // The start card (2.6 s) and "onShiftStartBegin": then the shift runs.
    static constexpr int STARTING_MS = 30000;
    // The post-shift animation (none shipped) and "onShiftFinish": then the results card comes.
    static constexpr int FINISHING_MS = 30000;
    // The heart bar's settling once the time is up (a full batch of hearts lands in 27 s): then the
    // bar shows its score and the shift no longer waits on it.
    static constexpr int HEART_SETTLE_MS = 40000;

    explicit ShiftFlow(CareLevel& level);
    ~ShiftFlow();
    ShiftFlow(const ShiftFlow&) = delete;
    ShiftFlow& operator=(const ShiftFlow&) = delete;

    // The shift script's start once the ward is built: the pre-shift animation, upgrades, the
    // shift's start (at once or when the animation ends) and the ward's sounds.
    void startGame(const Tovan2::LuaVar& shiftDescription);
    // Nothing while starting; refused with a line once the shift is under way or finishes (the
    // course goes one way); otherwise the menu button on, state STARTING and "onShiftStartBegin".
    void shiftStart();
    // The default of "onShiftStartBegin": the begin card replaces any card open, then new furniture
    // is introduced.
    void onShiftStartBegin();
    // The begin card is over: the shift runs. Refused with a line once its time is up.
    void shiftStartEnd();
    // No new work: the ward empties. Refused with a line once the shift finishes.
    void shiftPendingFinish();
    // The shift is over; the script's post-shift animation leads to "onShiftFinish". A finish of a
    // shift finishing or finished already is refused with a line.
    void shiftFinish();
    // The default of "onShiftFinish": cards removed, the loop faded, results and the results card.
    void onShiftFinish();
    // The results card is over; before the shift finishes it is refused with a line.
    void onShiftFinishEnd();
    // A shift that stands still whatever is cleared finishes now: its results and their card.
    void finishStalled();
    // The frame's part of the game play: the time-up, then the finish once every heart has landed
    // and the ward is empty (or only its special patients stay); and the deadlines of the states
    // that wait on a script, each passed with one line.
    void update(int ms);

    // The results card's continue: the unlock notice of the next shift's new feature once per
    // player, else the level's onLevelEndContinue. Only the first call counts.
    void showUnlockOrContinue();
    // The play record finished; then the shop after shifts 1 to 4 of a played room, else the
    // scene's "next_level". Only the first call counts.
    void levelEndContinue();
    // The player's shift set and a new "game" scene made the next one, straight to its shop. While a
    // minigame is open it is refused with a line, and nothing changes.
    void enterShop(Tovan2::GameNode* dialog, int room, int shift);
    // Leaves the ward for the shop, once.
    void exitLevel();
    // A shift that cannot begin is over at once, with no results, and the game goes back to the
    // room selection.
    void endUnplayable();

    int getShiftState() const { return m_shiftState; }
    // The level is no played shift (an introduction); refused with a line once the shift has begun.
    void setSpecialState();
    bool hasShiftFinished() const;
    // The shift's results, record and save are written (once, at the finish).
    bool areResultsWritten() const { return m_resultsWritten; }
    bool isTimeUp() const { return m_timeUp; }
    // The clock has run out (told or not yet) and the shift has not finished: the ward's tail.
    bool isInTail() const;
    bool getAutoStartShift() const { return m_autoStartShift; }
    void setAutoStartShift(bool autoStart) { m_autoStartShift = autoStart; }
    bool getAddLevelTime() const { return m_addLevelTime; }
    void setAddLevelTime(bool add) { m_addLevelTime = add; }
    bool isExiting() const { return m_exiting; }
    Tovan2::GameNode* getShopLevel() const { return m_shopLevel.get(); }

private:
    // A state that waits on a script past its deadline goes on without it; true when it did.
    bool passDeadlines(int ms);
    // Whether the heart bar has settled; past HEART_SETTLE_MS it is made to.
    bool heartBarSettled(int ms);
    // Back to the room selection from a shift with nowhere to go on.
    void leaveToSelection();
    // The unlock notice for the introduction, shown in the current scene; false when none is made.
    bool showUnlockNotice(const Tovan2::LuaVar& introduction);

    CareLevel& m_level;
    // A CareLevel::ShiftState.
    int m_shiftState;
    bool m_autoStartShift = true;
    bool m_timeUp = false;
    bool m_addLevelTime = true;
    bool m_exiting = false;
    // Set by the first results: a level holds one shift.
    bool m_resultsWritten = false;
    // A level goes on once: the results card's continue and the unlock notice's OK both lead here,
    // and a second continue would skip a shift or leave the ward twice.
    bool m_continueAsked = false;
    bool m_continued = false;
    std::shared_ptr<TasksAnimation> m_preShiftAnimation;
    // The script started the game (startGame), or left the ward for its shop.
    bool m_gameStarted = false;
    // The state the flow has waited in, and for how long.
    int m_waitedState = -1;
    int m_waitedMs = 0;
    // Frame time the bar has been unsettled since the time was up; past its bound it is not waited on.
    int m_barUnsettledMs = 0;
    bool m_barWaitOver = false;
    Tovan2::SmartPtr<Tovan2::GameNode> m_shopLevel;
};
