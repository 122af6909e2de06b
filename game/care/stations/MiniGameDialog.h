#pragma once
// The part of a minigame dialog that its work station talks to. The station opens the dialog for
// a treatment step, tells it which station it plays for and at which level, and polls the finished
// flag; the minigame reads the station's patient through it. The station is held weakly: a
// station removed while its minigame is open abandons it, which then reads as finished and no
// longer refers to the station. The patient it is played for is remembered too, so that the
// minigame knows when that patient can no longer be treated.
#include "engine/core/containers/WeakRef.h"

#include <string>

struct CharacterProfile;
class Character;
class WorkStation;

class iMiniGameDialog
{
public:
    static constexpr int MAX_LEVEL_INDEX = 4;

    virtual ~iMiniGameDialog() = default;

    // The station, and its first occupant as the patient the minigame is played for.
    void setStation(WorkStation* station);
    // Null once the station is gone or has let the minigame go.
    WorkStation* getStation() const { return m_station.peek(); }
    // Whether a station opened it for a treatment step: kept once the station is gone. One a
    // script opens has none.
    bool isOpenedByStation() const { return m_openedByStation; }

    // Set when the minigame closes; the station ends its work when it sees it.
    bool isFinished() const { return m_finished; }
    void setFinished(bool finished) { m_finished = finished; }

    // Stores the value kept within 0 … MAX_LEVEL_INDEX; a minigame extends it to light its lamps.
    virtual void setLevel(int value);
    int getLevel() const { return m_level; }

    // The station went away while the minigame was open: it is finished, pays nothing and forgets
    // the station. A minigame extends it to stop its play.
    virtual void abandon();
    bool isAbandoned() const { return m_abandoned; }
    // The station is destroyed while the minigame is open: abandoned, unless a minigame whose
    // outcome is already decided keeps it.
    virtual void onStationGone() { abandon(); }

    // The profile of the station's first occupant when that is a care character; null otherwise.
    const CharacterProfile* getPatientProfile() const;

    // Why the treatment the minigame plays can no longer go on: its station left the ward, or the
    // patient it was opened for is gone, out of the ward, let go by the station, out of hearts or
    // leaving. Empty while it can.
    std::string whyTreatmentCannotGoOn() const;
    // The patient the minigame was opened for, while it lives.
    Character* getPlayedFor() const { return m_patient.peek(); }

protected:
    void forgetStation() { m_station = nullptr; }

private:
    Tovan2::WeakRef<WorkStation> m_station;
    Tovan2::WeakRef<Character> m_patient;
    bool m_hadPatient = false;
    bool m_openedByStation = false;
    // Stations and patients outside a level (as in tests of a minigame alone) are never out of it.
    bool m_patientInWard = false;
    bool m_stationInWard = false;
    // Only a patient who runs out of hearts or starts to leave while the minigame is open ends it.
    bool m_patientWasLeaving = false;
    bool m_finished = false;
    bool m_abandoned = false;
    int m_level = 0;
};
