/*
 * Keeps one entry per admitted patient, in admission order, and turns what changes between frames
 * into a single progress count that only rises. admit() appends an entry; update() compares each
 * entry with its patient once a frame and drops those whose patient is destroyed. The queries for
 * patients in the ward read through present(), so an entry marked out stays on record without
 * being reported. ShiftFlow finishes the shift when none is reported, and ShiftEnd compares the
 * count from frame to frame.
 */
#include "game/level/PatientRegistry.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Disease.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>
#include <optional>
#include <string>

// The obsolete test here hides a patient at once, even before the next update() marks its entry
// out.
Tovan2::SmartPtr<Patient> PatientRegistry::present(const Entry& entry)
{
    // A patient still being made (held by nothing yet) is passed over.
    Tovan2::SmartPtr<Patient> patient = entry.out ? nullptr : entry.patient.lock();
    return patient && !patient->isObsolete() ? patient : nullptr;
}

// A disease of 3 steps standing at step 1 gives 3 - 1 = 2. A finished one gives 0, distinct from
// the -1 of no disease, so the last step still shows as a drop from 1 to 0.
int PatientRegistry::stepsLeftOf(const Patient& patient)
{
    const std::shared_ptr<Disease>& disease = patient.getDisease();
    if (!disease)
        return -1;
    return disease->hasStepsLeft() ? static_cast<int>(disease->getSteps().size()) - disease->getStep() : 0;
}

void PatientRegistry::admit(Patient* patient)
{
    if (!patient || isAdmitted(patient))
        return;
    // With -1 the first update() only records the steps due, without counting progress.
    m_entries.push_back({Tovan2::WeakRef<Patient>(patient), -1, false, false, false});
    ++m_progress;
}

std::vector<PatientRegistry::Entry>::const_iterator PatientRegistry::find(const Patient* patient) const
{
    // A destroyed patient's entry peeks as null until update() drops it, so a null argument would
    // match it without this test.
    if (!patient)
        return m_entries.end();
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [patient](const Entry& entry) { return entry.patient.peek() == patient; });
}

bool PatientRegistry::isAdmitted(const Patient* patient) const
{
    return find(patient) != m_entries.end();
}

bool PatientRegistry::hasPaid(const Patient* patient) const
{
    auto entry = find(patient);
    return entry != m_entries.end() && entry->paid;
}

void PatientRegistry::markPaid(const Patient* patient)
{
    // The flag lives in the entry, so a patient taken out of the tree and put back is still marked
    // as paid. find() gives a const iterator, hence the write by index.
    auto entry = find(patient);
    if (entry != m_entries.end())
        m_entries[static_cast<size_t>(entry - m_entries.begin())].paid = true;
}

void PatientRegistry::update()
{
    // Compacts in place: kept never passes the entry being read, so the order holds. With A, B, C
    // and B destroyed, C moves to place 1 and the final resize leaves two.
    size_t kept = 0;
    for (Entry& entry : m_entries)
    {
        const Patient* patient = entry.patient.peek();
        if (!patient)
        {
            // One already out was counted as gone when it was marked, so its destruction adds
            // nothing.
            m_progress += entry.out ? 0 : 1;
            continue;
        }
        const bool inTree = !patient->isObsolete() && patient->getParent();
        if (inTree)
        {
            entry.placed = true;
            // Taken out and put back in: it rejoins.
            if (entry.out)
            {
                entry.out = false;
                // Forgetting the old count keeps steps that changed while it was out from passing
                // for treatment done.
                entry.stepsLeft = -1;
                ++m_progress;
            }
        }
        else if (patient->isObsolete() || entry.placed)
        {
            // Kept while a script holds it; put back in a tree, it rejoins.
            m_progress += entry.out ? 0 : 1;
            entry.out = true;
        }
        if (entry.out)
        {
            keep(entry, kept);
            continue;
        }
        // A disease set after the admission is no step done; fewer steps due than last frame are.
        const int stepsLeft = stepsLeftOf(*patient);
        // Both counts must be known. A drop from 3 to 1 within one frame adds one, not two.
        if (entry.stepsLeft >= 0 && stepsLeft >= 0 && stepsLeft < entry.stepsLeft)
            ++m_progress;
        entry.stepsLeft = stepsLeft;
        keep(entry, kept);
    }
    m_entries.resize(kept);
}

void PatientRegistry::keep(Entry& entry, size_t& kept)
{
    // Until an entry is dropped, source and target are the same object, which must not be moved
    // onto itself.
    if (&m_entries[kept] != &entry)
        m_entries[kept] = std::move(entry);
    ++kept;
}

void PatientRegistry::collect(std::vector<Tovan2::SmartPtr<Patient>>& out) const
{
    out.clear();
    for (const Entry& entry : m_entries)
        if (Tovan2::SmartPtr<Patient> patient = present(entry))
            out.push_back(std::move(patient));
}

bool PatientRegistry::hasPatient(bool specialOnly) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [specialOnly](const Entry& entry)
                       {
                           const Tovan2::SmartPtr<Patient> patient = present(entry);
                           return patient && (!specialOnly || patient->isSpecial());
                       });
}

int PatientRegistry::sendHomeAtFinish()
{
    std::vector<Tovan2::SmartPtr<Patient>> staying;
    for (const Entry& entry : m_entries)
    {
        Tovan2::SmartPtr<Patient> patient = present(entry);
        // An empty state differs from both leaving states, so a patient without one is sent home
        // too.
        const std::optional<PatientState> state = patient ? patient->getPatientState() : std::nullopt;
        if (patient && state != PatientState::LEAVING && state != PatientState::LEAVING_ON_ENTER)
            staying.push_back(std::move(patient));
    }
    if (staying.empty())
        return 0;
    std::string names;
    for (const Tovan2::SmartPtr<Patient>& patient : staying)
        names += (names.empty() ? "" : ", ") + Tovan2::logName(patient->getName());
    Tovan2::logPrintf(
        "Ward: the shift finishes with %zu patients still in the ward; they are sent home: %s\n",
        staying.size(), names.c_str());
    for (const Tovan2::SmartPtr<Patient>& patient : staying)
    {
        if (TaskSystem* system = patient->getTaskSystem())
            system->cancelTasksOf(patient.get(), false);
        patient->resetQueueSpot();
        patient->setState(PatientState::LEAVING);
    }
    return static_cast<int>(staying.size());
}
