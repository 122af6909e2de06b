#pragma once
// Every patient of the running ward is somewhere each frame: walking to a place, waiting in a line,
// at a station that works for it or takes the player's order, in its treatment, or leaving. A
// script can leave one in none of these (the patient at a station swapped for another, the nurse's
// work cancelled in the middle of a treatment, a station let go of its patient): it would stand
// there until its hearts run out, or for good, and hold the shift open. Such a patient goes back to
// wait for its treatment where a station gives it, or leaves when none does, with one line. A
// station whose nurse's work is ordered with no work there, or with nobody to work on, frees itself,
// so that the next patient can be sent to it. A patient seated at a station that leaves the ward
// (removed, or taken out of the game layer) is taken from it with its line, and goes back to wait or
// leaves. One pass over the game layer's children (the stations) and the level's registry of its
// patients: cheap enough for every frame.
#include "engine/core/containers/SmartPtr.h"

#include <vector>

class CareLevel;
class Patient;
class TaskSystem;
class WorkStation;

class WardPatients
{
public:
    // The rules' flag of a station whose nurse's work is ordered.
    static constexpr const char* WORK_ORDERED = "workOrdered";

    explicit WardPatients(CareLevel& level);
    ~WardPatients();
    WardPatients(const WardPatients&) = delete;
    WardPatients& operator=(const WardPatients&) = delete;

    // Once a frame, while the shift runs outside a story. While a minigame holds the ward, only the
    // patients seated at a station that leaves the ward are taken from it (they would go with it).
    void update();

private:
    void rescueFromLeavingStations(TaskSystem* tasks);
    void freeStations(TaskSystem* tasks);
    // Why the patient is nowhere; null when it is somewhere.
    const char* whyStranded(Patient& patient, TaskSystem* tasks) const;
    bool isUsable(const WorkStation* station) const;
    // Callers hold the patient.
    void sendBack(Patient& patient, const char* why);

    CareLevel& m_level;
    // Reused from frame to frame.
    std::vector<WorkStation*> m_stations;
    std::vector<Tovan2::SmartPtr<Patient>> m_patients;
    std::vector<Tovan2::SmartPtr<Patient>> m_stranded;
    std::vector<const char*> m_why;
};
