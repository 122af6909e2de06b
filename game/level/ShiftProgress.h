#pragma once
// The shift's rule against what stops it, judged once a frame by the referee while a shift is in
// play (from its start card until its results are written). It never reacts to the player's
// presses, nor to their absence: a game left alone waits, and a player at work is never
// interrupted.
//
// The invariant: a shift moves while its clock runs at its speed (once the clock has run out,
// while its tail goes on: ShiftEnd.h); each frame it does not counts against it, each frame it does
// counts back, and a step of the course starts the count afresh. A shift that has stood STALL_MS
// more than it moved, with nothing open before its clock ran out (no dialog, balloon, card or
// minigame: ShiftWaits.h; one closed for less than a second counts as open), stands on a stop. A
// clock that moves a frame now and then stands. What is open stops the count where it is; in the
// tail only a player's own wait does, the tail judging its dialogs itself. A player's own wait (an
// open minigame, the pause menu, a card of the course) is never cut short.
//
// A stop is cleared (a suspended level or ancestor, the scene, the ward's layers and pause, the task
// system, the clock's pauses and timer, the level's flags for its time and play, story mode and the
// scripts' holds) with one line naming what was. A shift that then stands on before it has moved
// for STALL_MS was not helped by the clearing: it finishes at once, to its results card, with one
// line. A stop after the shift has moved that long is a stop of its own, cleared with its own line.
#include <string>

class CareLevel;

class ShiftProgress
{
public:
    // Frame time a shift may stand more than it moves, beyond every deadline of the course's own
    // (ShiftFlow.h), the ward's tail's (ShiftEnd.h) and a script's bare hold's (WardHolds.h).
    static constexpr int STALL_MS = 90000;

    explicit ShiftProgress(CareLevel& level) : m_level(level) {}
    ShiftProgress(const ShiftProgress&) = delete;
    ShiftProgress& operator=(const ShiftProgress&) = delete;

    // Once a frame from the referee, whether the tree runs the level or not.
    void frame(int ms);

private:
    bool inPlay() const;
    // Whether the course stepped since the last frame.
    bool courseStepped();
    // Whether the shift moved this frame: its clock ran, or its tail went on.
    bool moved();
    // The first time in a stop: every stop cleared, with its line; when the clearing did not help,
    // the shift finishes.
    void act();
    // Every known stop cleared; what was, comma separated.
    std::string clearStops();

    CareLevel& m_level;
    float m_lastElapsed = -1.0f;
    int m_lastState = -1;
    // Frame time the shift has stood more than it moved, and the frame time nothing has been open.
    int m_lagMs = 0;
    int m_nothingOpenMs = 0;
    // The shift was put back in motion, and the frame time it has moved since.
    bool m_cleared = false;
    int m_movedSinceClearMs = 0;
    bool m_finished = false;
};
