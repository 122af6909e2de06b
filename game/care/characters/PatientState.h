#pragma once
// The ward's states of a care character. The stored state and the scripts keep the names; native
// code decides by the enum, so a misspelt state is a compile error rather than a silent mismatch.
#include <optional>
#include <string>

enum class PatientState
{
    IDLE,
    WALKING_TO_QUEUE,
    WAITING_IN_QUEUE,
    WALKING_TO_CHECKOUT,
    WAITING_AT_CHECKOUT,
    DRAG,
    WALKING_TO_STATION,
    WAITING_IN_STATION,
    WORKING_IN_STATION,
    DROOL,
    LEAVING,
    LEAVING_ON_ENTER,
};

constexpr int PATIENT_STATE_COUNT = static_cast<int>(PatientState::LEAVING_ON_ENTER) + 1;

// The name scripts and the log use, e.g. "waiting in queue".
const std::string& patientStateName(PatientState state);
// The state of a name; none for any other text (the empty one too).
std::optional<PatientState> patientStateByName(const std::string& name);
