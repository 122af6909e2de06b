/*
 * Translates patient states to their script names and back through one table, where a name's
 * position is the enum's value, so both must keep the same order.
 */
#include "game/care/characters/PatientState.h"

#include <array>

namespace
{

// In the enum's order.
const std::array<std::string, PATIENT_STATE_COUNT> kNames = {
    "idle",    "walking to queue",   "waiting in queue",   "walking to checkout", "waiting at checkout",
    "drag",    "walking to station", "waiting in station", "working in station",  "drool",
    "leaving", "leavingOnEnter",
};

} // namespace

const std::string& patientStateName(PatientState state)
{
    return kNames[static_cast<size_t>(state)];
}

std::optional<PatientState> patientStateByName(const std::string& name)
{
    // Compares exactly, capitals and spaces included: "drag" gives DRAG, "Drag" gives none.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<PatientState>(i);
    return std::nullopt;
}
