/*
 * Ties a minigame to the station and patient it was opened for and tells when the treatment has
 * lost its ground. setStation records how things stood at the start, and whyTreatmentCannotGoOn
 * compares that with the present, so only a change since then counts. An empty answer means the
 * treatment may go on.
 */
#include "game/care/stations/MiniGameDialog.h"

#include "game/care/characters/CareCharacter.h"
#include "game/care/stations/WorkStation.h"
#include "game/world/stations/InWard.h"

#include <algorithm>

namespace
{

// Out of hearts or on its way out of the ward.
bool isLeaving(Character* patient)
{
    // Null or a character of another kind ends up with no state, which equals none of the three
    // below, so it does not count as leaving.
    auto* character = dynamic_cast<CareCharacter*>(patient);
    const std::optional<PatientState> state = character ? character->getPatientState() : std::nullopt;
    return state == PatientState::DROOL || state == PatientState::LEAVING ||
           state == PatientState::LEAVING_ON_ENTER;
}

} // namespace

void iMiniGameDialog::setStation(WorkStation* station)
{
    m_station = station;
    // Once set, this stays true even when a later call passes null.
    m_openedByStation = m_openedByStation || station != nullptr;
    Character* patient = station ? station->getOccupant(0) : nullptr;
    m_patient = patient;
    m_hadPatient = patient != nullptr;
    m_patientInWard = isInWard(patient);
    m_stationInWard = isInWard(station);
    m_patientWasLeaving = isLeaving(patient);
}

void iMiniGameDialog::setLevel(int value)
{
    m_level = std::clamp(value, 0, MAX_LEVEL_INDEX);
}

void iMiniGameDialog::abandon()
{
    m_abandoned = true;
    m_finished = true;
    // Without a station, getPatientProfile gives null and the station checks of
    // whyTreatmentCannotGoOn are skipped.
    m_station = nullptr;
}

const CharacterProfile* iMiniGameDialog::getPatientProfile() const
{
    WorkStation* station = m_station.peek();
    auto* character = station ? dynamic_cast<CareCharacter*>(station->getOccupant(0)) : nullptr;
    return character ? &character->getProfile() : nullptr;
}

std::string iMiniGameDialog::whyTreatmentCannotGoOn() const
{
    WorkStation* station = m_station.peek();
    if (station && m_stationInWard && !isInWard(station))
        return "its station left the ward";
    // A null patient below can then only mean one that was there and has gone.
    if (!m_hadPatient)
        return std::string();
    Character* patient = m_patient.peek();
    if (!patient)
        return "its patient is gone";
    if (m_patientInWard && !isInWard(patient))
        return "its patient left the ward";
    if (station && !station->isOccupant(patient))
        return "the station let its patient go";
    // A patient already leaving when the station was set is no reason to stop.
    if (m_patientWasLeaving || !isLeaving(patient))
        return std::string();
    // The cast cannot fail here: isLeaving was true, and that takes a CareCharacter.
    auto* character = dynamic_cast<CareCharacter*>(patient);
    return character->getPatientState() == PatientState::DROOL ? "its patient ran out of hearts"
                                                               : "its patient is leaving the ward";
}
