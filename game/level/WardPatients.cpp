#include "game/level/WardPatients.h"

#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/ChildList.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Disease.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/level/WardMembers.h"
#include "game/world/stations/InWard.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>

namespace
{

constexpr const char* kStationLeft = "at a station that left the ward";

bool isLuaTrue(Tovan2::LuaVar& table, const char* key)
{
    return table.isTable() && Tovan2::LuaVar(table[key]).toBool();
}

// Whether the node lies below the ancestor.
bool isBelow(const Tovan2::GameNode* node, const Tovan2::GameNode* ancestor)
{
    for (const Tovan2::GameNode* parent = node->getParent(); parent; parent = parent->getParent())
        if (parent == ancestor)
            return true;
    return false;
}

// Whether the station of the patient's due step stands in the ward (a script may have taken it
// elsewhere in the level, where it is still found by its name).
bool hasStationInWard(const Patient& patient)
{
    const std::shared_ptr<Disease>& disease = patient.getDisease();
    const Tovan2::GameNode* node = disease ? disease->getCurrentStepNode() : nullptr;
    return node && isInWard(node);
}

// A patient that the task system walks or will walk.
bool hasWalk(Patient& patient, TaskSystem* tasks)
{
    return patient.hasTasks() || (tasks && tasks->hasTaskFor(&patient));
}

} // namespace

WardPatients::WardPatients(CareLevel& level) : m_level(level) {}

WardPatients::~WardPatients() = default;

void WardPatients::update()
{
    const int state = m_level.flow().getShiftState();
    if ((state != CareLevel::RUNNING && state != CareLevel::PENDING_FINISH) ||
        m_level.story().isInStoryMode())
        return;
    Tovan2::GameNode* layer = m_level.layers().getGameLayer();
    if (!layer)
        return;
    TaskSystem* tasks = m_level.tasks().getTaskSystem();
    m_stations = runningWorkStationsIn(layer);
    if (m_level.getPausedForMinigame() > 0)
    {
        rescueFromLeavingStations(tasks);
        return;
    }
    // Patients let go after their step's minigame was won move on first: none is sent back for it.
    for (WorkStation* station : m_stations)
    {
        Tovan2::SmartPtr<WorkStation> held(station);
        station->settleWonStep();
    }
    freeStations(tasks);

    // Every patient the ward admitted, wherever a script put it.
    m_level.patients().collect(m_patients);
    m_stranded.clear();
    m_why.clear();
    for (const Tovan2::SmartPtr<Patient>& patient : m_patients)
        if (const char* why = whyStranded(*patient, tasks))
        {
            m_stranded.push_back(patient);
            m_why.push_back(why);
        }
    m_patients.clear();
    for (size_t i = 0; i < m_stranded.size(); ++i)
        if (isInWard(m_stranded[i].get()) || m_why[i] == kStationLeft)
            sendBack(*m_stranded[i], m_why[i]);
    m_stranded.clear();
}

void WardPatients::rescueFromLeavingStations(TaskSystem* tasks)
{
    m_level.patients().collect(m_patients);
    for (const Tovan2::SmartPtr<Patient>& patient : m_patients)
        if (whyStranded(*patient, tasks) == kStationLeft)
            m_stranded.push_back(patient);
    m_patients.clear();
    for (const Tovan2::SmartPtr<Patient>& patient : m_stranded)
        sendBack(*patient, kStationLeft);
    m_stranded.clear();
}

void WardPatients::freeStations(TaskSystem* tasks)
{
    for (WorkStation* station : m_stations)
    {
        Tovan2::LuaVar& table = station->getLuaTable();
        if (!isLuaTrue(table, WORK_ORDERED))
            continue;
        const bool work = tasks && tasks->hasWorkAt(station);
        const bool nobody = station->getTotalOccupants() == 0 && station->getNeedsPatient() &&
                            !station->isCuring() && !station->hasOpenMiniGame();
        if (work && !nobody)
            continue;
        Tovan2::SmartPtr<WorkStation> held(station);
        Tovan2::logPrintf("CareLevel: the station %s has the nurse's work ordered %s; it is free again\n",
                          Tovan2::logName(station->getName()).c_str(),
                          work ? "with nobody to work on" : "but no work is there");
        if (work)
            tasks->cancelWorkAt(station);
        table[WORK_ORDERED] = false;
    }
}

bool WardPatients::isUsable(const WorkStation* station) const
{
    return station && std::find(m_stations.begin(), m_stations.end(), station) != m_stations.end();
}

const char* WardPatients::whyStranded(Patient& patient, TaskSystem* tasks) const
{
    const std::optional<PatientState> state = patient.getPatientState();
    auto* station = dynamic_cast<WorkStation*>(patient.getStation());
    // Seated at a station that a script removed or took out of the game layer, it would go with it,
    // whatever its state.
    if (station && isBelow(&patient, station) && !isInWard(station) && state != PatientState::LEAVING &&
        state != PatientState::LEAVING_ON_ENTER)
        return kStationLeft;
    // A state of a script's own, or a patient with no disease for the ward to treat, is the
    // script's business.
    if (!state || !patient.getDisease())
        return nullptr;
    const bool placed = station && station->isOccupant(&patient) && isUsable(station);
    switch (*state)
    {
    case PatientState::DRAG:
    case PatientState::DROOL:
    case PatientState::LEAVING:
    case PatientState::LEAVING_ON_ENTER:
        return nullptr;
    case PatientState::IDLE:
        if (patient.getStation())
            return placed ? nullptr : "resting at a station that no longer holds it";
        // Treated to the end, it is sent to the check-out in the same frame.
        if (!patient.hasDiseaseStepsLeft())
            return nullptr;
        return hasStationInWard(patient) ? nullptr : "waiting for a treatment no station gives";
    case PatientState::WALKING_TO_QUEUE:
    case PatientState::WAITING_IN_QUEUE:
        if (patient.getStation())
            return placed ? nullptr : "placed at a station that no longer holds it";
        return patient.getQueueSpot() ? nullptr : "waiting in no line";
    case PatientState::WALKING_TO_CHECKOUT:
    case PatientState::WAITING_AT_CHECKOUT:
        return patient.getQueueSpot() || hasWalk(patient, tasks) || patient.isSpecial() ? nullptr
                                                                                        : "at no check-out";
    case PatientState::WALKING_TO_STATION:
        if (placed)
            return nullptr;
        if (std::none_of(m_stations.begin(), m_stations.end(),
                         [&patient](const WorkStation* at) { return at->isIncoming(&patient); }))
            return "on its way to no station";
        return hasWalk(patient, tasks) ? nullptr : "on its way to a station with no walk";
    case PatientState::WAITING_IN_STATION:
        // The player orders the nurse's work there with a click.
        return placed ? nullptr : "waiting at a station that no longer holds it";
    case PatientState::WORKING_IN_STATION:
        if (!placed)
            return "treated at a station that no longer holds it";
        return (tasks && tasks->hasWorkAt(station)) || station->isCuring() || station->hasOpenMiniGame()
                   ? nullptr
                   : "treated at a station where no work runs";
    }
    return nullptr;
}

void WardPatients::sendBack(Patient& patient, const char* why)
{
    const std::string state = patient.getState();
    if (Station* station = patient.getStation())
    {
        Tovan2::SmartPtr<Station> heldStation(station);
        // Below a station that left the ward: it stands where it was seen, in the ward.
        Tovan2::GameNode* layer = m_level.layers().getGameLayer();
        if (layer && !isInWard(station) && isBelow(&patient, station))
            Tovan2::ChildList::reparentKeepingPosition(&patient, layer);
        if (station->isOccupant(&patient))
        {
            station->leaveCharacter(&patient);
        }
        else
        {
            // Let go without a word: it stands in the ward again, at no station.
            if (patient.getParent() == station)
                m_level.addToGameLayer(&patient);
            patient.onLeaveStation(station);
        }
        if (!isInWard(&patient))
            return;
        // Let go after its step's minigame was won there: the station moves it on.
        const std::shared_ptr<Disease>& disease = patient.getDisease();
        if (auto* work = dynamic_cast<WorkStation*>(station); work && disease && disease->isStepWon())
        {
            work->settleWonStep();
            if (!disease->isStepWon() || !isInWard(&patient))
                return;
        }
    }
    for (WorkStation* station : m_stations)
        station->forget(&patient);
    if (TaskSystem* system = patient.getTaskSystem())
        system->cancelTasksOf(&patient, false);
    patient.resetQueueSpot();
    const std::shared_ptr<Disease>& disease = patient.getDisease();
    // Its step's minigame was won at a station that can no longer move it on: the step is done.
    if (disease && disease->isStepWon())
    {
        Tovan2::logPrintf("CareLevel: patient %s won the minigame of \"%s\"; that step is done\n",
                          Tovan2::logName(patient.getName()).c_str(),
                          Tovan2::logName(patient.getCurStepValue()).c_str());
        disease->advance();
    }
    const std::string treatment = patient.getCurStepValue();
    if (patient.hasDiseaseStepsLeft() && hasStationInWard(patient))
    {
        Tovan2::logPrintf("CareLevel: patient %s is %s (\"%s\"); it goes back to wait for \"%s\"\n",
                          Tovan2::logName(patient.getName()).c_str(), why, Tovan2::logName(state).c_str(),
                          Tovan2::logName(treatment).c_str());
        patient.setState(PatientState::IDLE);
        return;
    }
    Tovan2::logPrintf("CareLevel: patient %s is %s (\"%s\"); nothing is left for it here and it leaves "
                      "the ward\n",
                      Tovan2::logName(patient.getName()).c_str(), why, Tovan2::logName(state).c_str());
    patient.setState(PatientState::LEAVING);
}
