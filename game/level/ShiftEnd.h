#pragma once
// The shift always ends. Once its clock has run out no new patient is admitted (CareLevel), and the
// tail never waits on nothing: when for a while of game time the ward made no progress (no patient
// treated, cured or gone, as the level's registry of its patients counts them), no nurse works on a
// patient, no minigame is open, no story plays and no dialog of the scene waits (open, other than
// the hint balloon, and for a minute at most), the patients still in the ward leave with one line
// naming what held each of them, and the shift ends when they have gone; those who cannot even walk
// out are taken out after another such while, with one more line. Motion is no progress: a patient
// creeping on a walk it never ends, or a character a script keeps moving, holds nothing; a pause of
// the ward held with no minigame open holds nothing either. The tail has a bound of its own,
// kTailMs of game time, past which nothing that goes on holds it: the patients are sent home with
// one line. A player's own wait (a minigame, the pause menu, a card of the course: ShiftWaits.h) is
// never cut short: while one is open nothing here counts. It is judged every frame, whether the
// level runs or is suspended. A played shift (one whose timeline brings patients) whose description
// kept no room for its patients or no hero cannot begin: it ends on its first frame with one line
// and the game goes back to the room selection.
#include "engine/core/containers/SmartPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class CareLevel;
class Patient;

class ShiftEnd
{
public:
    // Game time with nothing going on after which the patients are sent home.
    static constexpr int kStillMs = 30000;
    // Game time after the clock has run out past which the patients are sent home whatever goes on.
    static constexpr int kTailMs = 300000;

    explicit ShiftEnd(CareLevel& level);
    ~ShiftEnd();
    ShiftEnd(const ShiftEnd&) = delete;
    ShiftEnd& operator=(const ShiftEnd&) = delete;

    // Once the ward is built: whether the shift can begin at all.
    void checkCanBegin();
    // Once a frame.
    void update(int ms);
    // Whether something went on in the tail since the last ask: the tail's own progress.
    bool takeWentOn();
    // The patients still in the ward leave, once; with a why, one line of it naming what held each
    // (a fault's line when the tail was held past its bound).
    void sendHome(const char* why = nullptr, bool fault = false);
    // Frame time a dialog a player can answer holds the end while nothing else goes on.
    static constexpr int kDialogWaitMs = 60000;

private:
    // Whether anything went on this frame: progress, a nurse's work, a minigame, a story, a dialog.
    bool somethingGoesOn(int ms);
    // A dialog is open in the current scene (ShiftWaits.h), for no longer than kDialogWaitMs.
    bool isDialogWaiting(int ms);
    void takeOut();

    CareLevel& m_level;
    // Why the shift cannot begin; empty when it can.
    std::string m_cannotBegin;
    bool m_ended = false;
    int m_stillMs = 0;
    // Game time since the clock ran out, a player's own wait left out.
    int m_tailMs = 0;
    // Frame time a dialog has held the end so far.
    int m_dialogWaitMs = 0;
    // Something went on since takeWentOn last asked.
    bool m_wentOn = false;
    // The patients have been sent home once.
    bool m_sentHome = false;
    // The registry's progress count as of the last frame.
    uint64_t m_progress = 0;
    // The ward's patients, reused from frame to frame.
    std::vector<Tovan2::SmartPtr<Patient>> m_patients;
};
