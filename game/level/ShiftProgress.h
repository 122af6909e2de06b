#pragma once
// The shift always moves. While a shift is in play (from its start card until its results are
// written) the referee watches its progress: the clock, the course's state, the patients' events and
// the heart bar. When none of them moves for STALL_MS of frame time while nothing a player can
// answer is on screen (PlayerAnswer.h), whatever stopped it, the shift is put back in motion: every
// stop the shift knows is cleared (a suspended level or ancestor, the scene, the ward's layers and
// pause, the task system, the clock's pauses and timer, the level's flags for its time and play,
// story mode and the holds of scripts), with one line naming what stood still and what was cleared.
// When it stands still for STALL_MS again later, clearing was not enough (a stop nobody knows, or
// one pulled again): the shift finishes at once, to its results card (or the room selection with
// its one line). So a shift writes two such lines at most, never two in turn.
#include <cstdint>
#include <string>

class CareLevel;

class ShiftProgress
{
public:
    // Frame time with no progress and nothing to answer before the shift is put back in motion,
    // beyond every deadline of the course's own (ShiftFlow.h), the ward's tail's (ShiftEnd.h) and a
    // script's bare hold's (WardHolds.h): those go first, each with its own line.
    static constexpr int STALL_MS = 90000;

    explicit ShiftProgress(CareLevel& level) : m_level(level) {}
    ShiftProgress(const ShiftProgress&) = delete;
    ShiftProgress& operator=(const ShiftProgress&) = delete;

    // Once a frame from the referee, whether the tree runs the level or not.
    void frame(int ms);

private:
    struct Signals
    {
        float elapsed = 0.0f;
        int state = -1;
        uint64_t patients = 0;
        int heartsShown = 0;
        int heartsTarget = 0;

        bool operator==(const Signals& other) const
        {
            return elapsed == other.elapsed && state == other.state && patients == other.patients &&
                   heartsShown == other.heartsShown && heartsTarget == other.heartsTarget;
        }
    };

    bool inPlay() const;
    Signals read() const;
    // Every known stop cleared; what was, comma separated.
    std::string clearStops();

    CareLevel& m_level;
    Signals m_last;
    int m_stillMs = 0;
    // The shift was put back in motion once.
    bool m_cleared = false;
    bool m_finished = false;
};
