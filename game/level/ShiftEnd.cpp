#include "game/level/ShiftEnd.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "game/care/characters/Patient.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/world/areas/Room.h"
#include "game/world/events/TriggerSystem.h"
#include "game/world/stations/Desk.h"
#include "game/world/tasks/TaskSystem.h"

#include <string>

namespace
{

// The characters of the ward: the game layer's, and those placed under its stations.
template <class Visit> void forEachCharacter(Tovan2::GameNode* layer, const Visit& visit)
{
    for (Tovan2::GameNode* child = layer ? layer->firstChild() : nullptr; child; child = child->getSibling())
    {
        if (child->isObsolete())
            continue;
        if (auto* character = dynamic_cast<Character*>(child))
            visit(*character);
        else if (dynamic_cast<Station*>(child))
            for (Tovan2::GameNode* below = child->firstChild(); below; below = below->getSibling())
                if (auto* placed = dynamic_cast<Character*>(below); placed && !placed->isObsolete())
                    visit(*placed);
    }
}

} // namespace

void ShiftEnd::checkCanBegin()
{
    // Only a played shift whose timeline brings patients needs a room for them and a nurse.
    if (!m_level.isGamePlayLevel() || !m_level.triggers().getTriggerSystem())
        return;
    Room* room = m_level.getCurrentRoom();
    Desk* desk = room ? m_level.objects().findDesk(room->getQueueIn()) : nullptr;
    if (!room || !desk || !desk->getQueue())
        m_cannotBegin = "no room for its patients";
    else if (!m_level.tasks().getHero())
        m_cannotBegin = "no hero";
}

void ShiftEnd::update(int ms)
{
    if (m_ended)
        return;
    if (!m_cannotBegin.empty())
    {
        m_ended = true;
        Tovan2::logFault("CareLevel: the shift cannot begin: its description keeps %s; it ends and the game "
                         "goes back to the room selection\n",
                         m_cannotBegin.c_str());
        m_level.flow().endUnplayable();
        return;
    }
    const ShiftFlow& flow = m_level.flow();
    const int state = flow.getShiftState();
    const bool tail = (state == CareLevel::RUNNING && flow.isTimeUp()) || state == CareLevel::PENDING_FINISH;
    if (!tail)
    {
        m_stillMs = 0;
        m_last.clear();
        return;
    }
    if (somethingGoesOn())
    {
        m_stillMs = 0;
        return;
    }
    m_stillMs += ms;
    if (m_stillMs < kStillMs)
        return;
    m_stillMs = 0;
    if (!m_sentHome)
        sendHome();
    else
        takeOut();
}

bool ShiftEnd::somethingGoesOn()
{
    bool goesOn = m_level.story().isInStoryMode() || m_level.getPausedForMinigame() > 0;
    m_now.clear();
    forEachCharacter(m_level.layers().getGameLayer(),
                     [&](Character& character)
                     {
                         m_now.push_back(character.getX());
                         m_now.push_back(character.getY());
                         auto* cared = dynamic_cast<CareCharacter*>(&character);
                         const std::optional<PatientState> state =
                             cared ? cared->getPatientState() : std::nullopt;
                         m_now.push_back(state ? static_cast<float>(*state) : -1.0f);
                         // The nurse works on it (the ward's own pass sees that its work is there).
                         goesOn = goesOn || state == PatientState::WORKING_IN_STATION;
                     });
    for (Tovan2::GameNode* child =
             m_level.layers().getGameLayer() ? m_level.layers().getGameLayer()->firstChild() : nullptr;
         child && !goesOn; child = child->getSibling())
        if (auto* station = dynamic_cast<WorkStation*>(child); station && !station->isObsolete())
            goesOn = station->isCuring() || station->hasOpenMiniGame();
    goesOn = goesOn || m_now != m_last;
    m_last.swap(m_now);
    return goesOn;
}

void ShiftEnd::sendHome()
{
    m_sentHome = true;
    std::vector<Tovan2::SmartPtr<Patient>> patients;
    std::string held;
    forEachCharacter(m_level.layers().getGameLayer(),
                     [&](Character& character)
                     {
                         auto* patient = dynamic_cast<Patient*>(&character);
                         if (!patient)
                             return;
                         patients.emplace_back(patient);
                         held += (held.empty() ? "" : ", ") + Tovan2::logName(patient->getName()) + " (" +
                                 Tovan2::logName(patient->getState());
                         const std::string treatment = patient->getCurStepValue();
                         if (!treatment.empty())
                             held += " for \"" + Tovan2::logName(treatment) + "\"";
                         held += ")";
                     });
    if (patients.empty())
        return;
    Tovan2::logPrintf("CareLevel: the shift's time is up and nothing has gone on for %d s; the patients "
                      "still in the ward leave: %s\n",
                      kStillMs / 1000, held.c_str());
    for (const Tovan2::SmartPtr<Patient>& patient : patients)
    {
        const std::optional<PatientState> state = patient->getPatientState();
        // One on its way out already keeps its walk.
        if (patient->isObsolete() || state == PatientState::LEAVING ||
            state == PatientState::LEAVING_ON_ENTER)
            continue;
        if (TaskSystem* system = patient->getTaskSystem())
            system->cancelTasksOf(patient.get(), false);
        patient->resetQueueSpot();
        patient->setState(PatientState::LEAVING);
    }
}

void ShiftEnd::takeOut()
{
    std::vector<Tovan2::SmartPtr<Patient>> patients;
    forEachCharacter(m_level.layers().getGameLayer(),
                     [&](Character& character)
                     {
                         if (auto* patient = dynamic_cast<Patient*>(&character))
                             patients.emplace_back(patient);
                     });
    if (patients.empty())
        return;
    Tovan2::logPrintf(
        "CareLevel: %zu patients sent home could not walk out; they are taken out of the ward\n",
        patients.size());
    for (const Tovan2::SmartPtr<Patient>& patient : patients)
    {
        if (Station* station = patient->getStation())
            station->forget(patient.get());
        patient->setObsolete(true);
    }
}
