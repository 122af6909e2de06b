#pragma once
// Failed expectations on a patient's state name it, not its number.
#include "game/care/characters/PatientState.h"

#include <ostream>

inline void PrintTo(PatientState state, std::ostream* out)
{
    *out << '"' << patientStateName(state) << '"';
}
