#pragma once
// The shift's rules against what stops it, as a few invariants judged once a frame by the referee
// while a shift is in play (from its start card until its results are written):
// - The shift moves when its clock moves towards its end or its course steps forward; once the clock
//   has run out, when its tail goes on (the nurse's work, the patients' pass: ShiftEnd.h). Arrivals,
//   hearts and walks while the clock stands are no progress.
// - A player's own wait (an open minigame, the pause menu, a card of the course: ShiftWaits.h) is
//   never cut short: while one is open nothing here counts, clears or finishes. Nor does a window
//   that is minimised or has lost the focus: a game nobody is at is no stall.
// - A game left alone waits: a player who presses nothing is never judged.
// - A stop holds the player when the shift's clock stands before its end, none of the player's
//   waits is open, and for HELD_MS the player keeps pressing (a click or a key, as the game's input
//   routing delivers it, no press more than PRESS_GAP_MS after the last) without moving the game on:
//   nothing closes (a dialog, a balloon's page), no minigame opens, the clock does not move.
// - With nothing open that anyone waits on (no dialog, balloon, card or minigame), a shift that does
//   not move for STALL_MS stands on a stop with nothing to wait on.
// Either way, the first time every stop the shift knows is cleared (a suspended level or ancestor,
// the scene, the ward's layers and pause, the task system, the clock's pauses and timer, the level's
// flags for its time and play, story mode and the scripts' holds), with one line naming what stood
// and what was cleared. The second time clearing was not enough: the shift finishes at once, to its
// results card. So a shift writes two such lines at most.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/node/GameNode.h"

#include <string>
#include <vector>

class CareLevel;

class ShiftProgress
{
public:
    // Frame time a shift with nothing open may stand, beyond every deadline of the course's own
    // (ShiftFlow.h), the ward's tail's (ShiftEnd.h) and a script's bare hold's (WardHolds.h).
    static constexpr int STALL_MS = 90000;
    // Frame time a pressing player may be kept from moving the game on.
    static constexpr int HELD_MS = 15000;
    // A longer quiet between presses is a player who stopped trying: the judgement starts afresh.
    static constexpr int PRESS_GAP_MS = 5000;

    explicit ShiftProgress(CareLevel& level) : m_level(level) {}
    ShiftProgress(const ShiftProgress&) = delete;
    ShiftProgress& operator=(const ShiftProgress&) = delete;

    // Once a frame from the referee, whether the tree runs the level or not.
    void frame(int ms);
    // The player pressed a mouse button or a key (the game's input routing delivered it).
    void onPlayerPress() { m_pressed = true; }
    // Once a frame: whether the window is shown and focused.
    void onWindowFrame(bool active) { m_windowActive = active; }

private:
    bool inPlay() const;
    // The clock has run out: the tail is the course's own.
    bool inTail() const;
    // The clock's time towards its end, the tail going on (ShiftEnd only tells of it in the tail),
    // or the course's state.
    bool moved();
    // Whether the player is held this frame: pressing on, with nothing they do moving the game on.
    bool judgeHeld(int ms, const std::vector<Tovan2::GameNode*>& open);
    // Something open when last judged has closed (a dialog answered, a page turned); what is open
    // now is kept for the next judgement.
    bool somethingClosed(const std::vector<Tovan2::GameNode*>& open);
    void startAfresh();
    // The first time: every stop cleared, with the line naming who stood how long, and how; the
    // second: the shift finishes.
    void act(const char* who, int forMs, const char* how);
    // Every known stop cleared; what was, comma separated.
    std::string clearStops();

    CareLevel& m_level;
    float m_lastElapsed = -1.0f;
    int m_lastState = -1;
    // Frame time the shift has stood with nothing open.
    int m_stillMs = 0;
    // Frame time the pressing player has been held, and since their last press.
    int m_heldMs = 0;
    int m_sincePressMs = PRESS_GAP_MS;
    bool m_pressed = false;
    bool m_windowActive = true;
    // What was open when last judged.
    std::vector<Tovan2::WeakRef<Tovan2::GameNode>> m_open;
    // The shift was put back in motion once.
    bool m_cleared = false;
    bool m_finished = false;
};
