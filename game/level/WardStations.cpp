/*
 * Finds the patients that lose their work station and gives them somewhere to go. Each update
 * compares the stations now running in the game layer with the records in m_seen from the update
 * before; these copy the name, treatments and incoming characters, so a destroyed station can
 * still be dealt with. When one has dropped out, its work is cancelled and the patients bound for
 * it go back to wait where another station gives their treatment, or else leave. A last pass sends
 * away waiting patients whose treatment no station gives any more.
 */
#include "game/level/WardStations.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "game/care/characters/Patient.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/level/WardMembers.h"
#include "game/world/stations/InWard.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>

namespace
{

// Held while their states change: the scripts that hear of it may end them.
template <class T> std::vector<Tovan2::SmartPtr<Patient>> holdPatients(const std::vector<T*>& characters)
{
    std::vector<Tovan2::SmartPtr<Patient>> patients;
    for (T* character : characters)
        if (Tovan2::SmartPtr<Patient> patient =
                Tovan2::WeakRef<Patient>(dynamic_cast<Patient*>(character)).lock())
            patients.push_back(patient);
    return patients;
}

bool waitsForItsStation(const Patient& patient)
{
    const std::optional<PatientState> state = patient.getPatientState();
    return state == PatientState::WAITING_IN_QUEUE || state == PatientState::WALKING_TO_QUEUE ||
           (state == PatientState::IDLE && !patient.getStation());
}

void cancelTasks(Patient& patient)
{
    if (TaskSystem* system = patient.getTaskSystem())
        system->cancelTasksOf(&patient, false);
}

} // namespace

void WardStations::update()
{
    // Only direct children of the layer that are not suspended: a suspended station counts as
    // left, and without a layer all of them do.
    const std::vector<WorkStation*> inWard = runningWorkStationsIn(m_level.layers().getGameLayer());
    for (WorkStation* station : inWard)
        station->forgetDeparted();

    std::vector<Seen> seen;
    seen.reserve(inWard.size());
    std::vector<Seen> left;
    for (Seen& entry : m_seen)
    {
        WorkStation* station = entry.station.peek();
        // With A and B on record, B suspended and C new, A's record is kept, B's goes to left and
        // C gets one below.
        if (station && std::find(inWard.begin(), inWard.end(), station) != inWard.end())
            seen.push_back(std::move(entry));
        else
            left.push_back(std::move(entry));
    }
    for (WorkStation* station : inWard)
        if (std::none_of(seen.begin(), seen.end(),
                         [station](const Seen& entry) { return entry.station.peek() == station; }))
            seen.push_back(
                {Tovan2::WeakRef<WorkStation>(station), station->getName(), station->getTreatments(), {}});
    for (Seen& entry : seen)
    {
        // Refilled each update, unlike the name and treatments, which are copied once; after a
        // station is destroyed this list is the last word on who was coming.
        entry.incoming.clear();
        if (WorkStation* station = entry.station.peek())
            for (Character* character : station->getIncoming())
                entry.incoming.emplace_back(character);
    }
    // Replaced before any patient is moved, so a departure is handled once; a station that resumes
    // is recorded as new.
    m_seen = std::move(seen);
    if (left.empty())
        return;

    std::set<std::string> treatments;
    for (const Seen& entry : left)
        onStationLeft(entry, treatments);
    sendAwayStranded(treatments);
}

void WardStations::onStationLeft(const Seen& seen, std::set<std::string>& treatments)
{
    treatments.insert(seen.treatments.begin(), seen.treatments.end());
    // Still held by a script, it keeps its lists: nobody works there or comes to it any more.
    Tovan2::SmartPtr<WorkStation> station = seen.station.lock();
    // Suspended by a script, it still stands in the ward but is never ticked: its occupants would
    // sit there for good.
    const bool standsStill = station && isInWard(station.get());
    const char* why = standsStill ? "stands still" : "left the ward";
    if (station)
        if (TaskSystem* system = m_level.tasks().getTaskSystem())
            system->cancelWorkAt(station.get());
    // The record and the station's present list are joined without duplicates; for a destroyed
    // station the record is all there is.
    std::vector<Character*> incoming;
    for (const Tovan2::WeakRef<Character>& entry : seen.incoming)
        if (Character* character = entry.peek())
            incoming.push_back(character);
    if (station)
        for (Character* character : station->getIncoming())
            if (std::find(incoming.begin(), incoming.end(), character) == incoming.end())
                incoming.push_back(character);
    for (const Tovan2::SmartPtr<Patient>& patient : holdPatients(incoming))
    {
        // Placed there already (a station may list its occupant as incoming too): it goes below.
        if (standsStill && station->isOccupant(patient.get()))
            continue;
        // Comes before the check on the state, so the station drops the patient even when it is
        // not sent back.
        if (station)
            station->forget(patient.get());
        if (!isInWard(patient.get()) || patient->getPatientState() != PatientState::WALKING_TO_STATION)
            continue;
        goBack(*patient, seen.name, why, "on its way there");
    }
    // Also covers a null station, which the loop below relies on. Patients seated at a station
    // that left the ward are taken from it by WardPatients.
    if (!standsStill)
        return;
    for (const Tovan2::SmartPtr<Patient>& patient : holdPatients(station->getOccupants()))
    {
        // Leaving may change the patient's state or place, so both are looked at only afterwards.
        station->leaveCharacter(patient.get());
        station->forget(patient.get());
        if (isInWard(patient.get()) && patient->getPatientState() != PatientState::LEAVING &&
            patient->getPatientState() != PatientState::LEAVING_ON_ENTER &&
            patient->getPatientState() != PatientState::DROOL)
            goBack(*patient, seen.name, why, "placed there");
    }
}

// Callers hold the patient.
void WardStations::goBack(Patient& patient, const std::string& station, const char* why, const char* where)
{
    const std::string treatment = patient.getCurStepValue();
    if (treatment.empty() || m_level.collectStations(treatment).empty())
    {
        sendAway(patient, treatment);
        return;
    }
    Tovan2::logPrintf("CareLevel: the station %s %s; patient %s, %s, goes back to wait for \"%s\" at "
                      "another station\n",
                      Tovan2::logName(station).c_str(), why, Tovan2::logName(patient.getName()).c_str(),
                      where, Tovan2::logName(treatment).c_str());
    // Done before the state changes, so an idle patient keeps neither its old walk nor its spot in
    // a line.
    cancelTasks(patient);
    patient.resetQueueSpot();
    patient.setState(PatientState::IDLE);
}

void WardStations::sendAwayStranded(const std::set<std::string>& treatments)
{
    std::vector<Tovan2::SmartPtr<Patient>> patients;
    m_level.patients().collect(patients);
    for (const Tovan2::SmartPtr<Patient>& patient : patients)
    {
        if (!waitsForItsStation(*patient))
            continue;
        const std::string treatment = patient->getCurStepValue();
        // Both tests are needed: with two stations for a treatment and one gone, the treatment is
        // in the set, but the other station is still found and the patient waits on.
        if (treatments.count(treatment) > 0 && m_level.collectStations(treatment).empty())
            sendAway(*patient, treatment);
    }
}

// Callers hold the patient.
void WardStations::sendAway(Patient& patient, const std::string& treatment)
{
    Tovan2::logPrintf("CareLevel: no station of the ward gives the treatment \"%s\" any more; patient %s "
                      "leaves the ward\n",
                      Tovan2::logName(treatment).c_str(), Tovan2::logName(patient.getName()).c_str());
    cancelTasks(patient);
    patient.resetQueueSpot();
    patient.setState(PatientState::LEAVING);
}
