#pragma once
// The ward's patients, as the level admitted them: every patient made while the level is current
// (the timeline's, a script's, through any path of the factory) joins once, wherever a script then
// puts it in the tree. A patient destroyed or made obsolete leaves; one a script took out of the
// tree and puts back in (live, in a tree again) rejoins, and is treated or sent home as any other.
// The shift's course, the patients' pass and the shift's end ask it instead of walking the tree.
// It also counts the ward's progress: patients admitted (again), treatment steps done (a cure is
// the last one), patients gone. Weak references only: the tree and the scripts own the patients.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Patient;

class PatientRegistry
{
public:
    // The patient joins; nothing when it is there already or null.
    void admit(Patient* patient);
    // Once a frame: the patients destroyed or obsolete leave, and the steps done since the last
    // frame are counted.
    void update();

    // The patients in the ward now (alive and not obsolete), held, in admission order; out is
    // cleared first.
    void collect(std::vector<Tovan2::SmartPtr<Patient>>& out) const;
    // Whether a patient is in the ward (with specialOnly, one whose "special" is set).
    bool hasPatient(bool specialOnly) const;
    // Whether the ward admitted the patient (it is in the registry, in the ward or out of it for now).
    bool isAdmitted(const Patient* patient) const;
    // A patient pays once: whether it has, and its pay taken (nothing for one not admitted).
    bool hasPaid(const Patient* patient) const;
    void markPaid(const Patient* patient);
    // How many progress events the ward has seen: admissions, steps done and departures.
    uint64_t getProgress() const { return m_progress; }
    // The shift finishes: the patients still in the ward who are not on their way out are named in
    // one line and sent home. How many were sent.
    int sendHomeAtFinish();

private:
    struct Entry
    {
        Tovan2::WeakRef<Patient> patient;
        // Treatment steps still due as of the last frame; -1 without a disease.
        int stepsLeft = -1;
        // Gone from the ward (obsolete, or taken out of the tree it was placed in) while something
        // keeps it alive: it rejoins once it is live in a tree again.
        bool out = false;
        // Seen in a tree once: one never placed (held by a script's native part) stays in.
        bool placed = false;
        // Its hearts were taken as it paid.
        bool paid = false;
    };
    // The patient's entry; end() when it has none.
    std::vector<Entry>::const_iterator find(const Patient* patient) const;
    // Held while in the ward: alive, not obsolete and not out.
    static Tovan2::SmartPtr<Patient> present(const Entry& entry);
    static int stepsLeftOf(const Patient& patient);
    // The entry moves to the next kept place.
    void keep(Entry& entry, size_t& kept);

    std::vector<Entry> m_entries;
    uint64_t m_progress = 0;
};
