#include "game/level/PatientRegistry.h"

#include "game/care/characters/Patient.h"
#include "game/care/disease/Disease.h"

#include <algorithm>

namespace
{

// Held while present: a patient still being made (held by nothing yet) is passed over.
Tovan2::SmartPtr<Patient> present(const Tovan2::WeakRef<Patient>& entry)
{
    Tovan2::SmartPtr<Patient> patient = entry.lock();
    return patient && !patient->isObsolete() ? patient : nullptr;
}

} // namespace

int PatientRegistry::stepsLeftOf(const Patient& patient)
{
    const std::shared_ptr<Disease>& disease = patient.getDisease();
    if (!disease)
        return -1;
    return disease->hasStepsLeft() ? static_cast<int>(disease->getSteps().size()) - disease->getStep() : 0;
}

void PatientRegistry::admit(Patient* patient)
{
    if (!patient || std::any_of(m_entries.begin(), m_entries.end(),
                                [patient](const Entry& entry) { return entry.patient.peek() == patient; }))
        return;
    m_entries.push_back({Tovan2::WeakRef<Patient>(patient), -1});
    ++m_progress;
}

void PatientRegistry::update()
{
    size_t kept = 0;
    for (Entry& entry : m_entries)
    {
        const Patient* patient = entry.patient.peek();
        if (!patient || patient->isObsolete())
        {
            ++m_progress;
            continue;
        }
        // A disease set after the admission is no step done; fewer steps due than last frame are.
        const int stepsLeft = stepsLeftOf(*patient);
        if (entry.stepsLeft >= 0 && stepsLeft >= 0 && stepsLeft < entry.stepsLeft)
            ++m_progress;
        entry.stepsLeft = stepsLeft;
        if (&m_entries[kept] != &entry)
            m_entries[kept] = std::move(entry);
        ++kept;
    }
    m_entries.resize(kept);
}

void PatientRegistry::collect(std::vector<Tovan2::SmartPtr<Patient>>& out) const
{
    out.clear();
    for (const Entry& entry : m_entries)
        if (Tovan2::SmartPtr<Patient> patient = present(entry.patient))
            out.push_back(std::move(patient));
}

bool PatientRegistry::hasPatient(bool specialOnly) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [specialOnly](const Entry& entry)
                       {
                           const Tovan2::SmartPtr<Patient> patient = present(entry.patient);
                           return patient && (!specialOnly || patient->isSpecial());
                       });
}
