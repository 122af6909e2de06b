/*
 * Watches the tail of a shift, the time after its clock has run out, and clears the ward when
 * patients would otherwise hold it open. update() runs two counters: one of time with nothing
 * going on, which any activity resets, and one of the whole tail, which activity does not stop.
 * Either can trigger sendHome(), which acts once; after that, a further still period leads to
 * takeOut(). It does not finish the shift itself: ShiftFlow does so once the registry reports no
 * patient. checkCanBegin() must run before the first update() for an unplayable level to be caught
 * there.
 */
#include "game/level/ShiftEnd.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/scenes/Scene.h"
#include "game/care/characters/Patient.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/level/ShiftWaits.h"
#include "game/world/areas/Room.h"
#include "game/world/events/TriggerSystem.h"
#include "game/world/stations/Desk.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>
#include <string>
#include <utility>

namespace
{

// The hint balloon waits for no answer; every other dialog does.
constexpr const char* kEndHintDialog = "DIALOG_HINT";

} // namespace

ShiftEnd::ShiftEnd(CareLevel& level) : m_level(level) {}

ShiftEnd::~ShiftEnd() = default;

void ShiftEnd::checkCanBegin()
{
    // Only a played shift whose timeline brings patients needs a room for them and a nurse.
    if (!m_level.isGamePlayLevel() || !m_level.triggers().getTriggerSystem())
        return;
    // The desk is looked up by the room's incoming queue, and a room, a desk and the desk's queue
    // must all exist. The missing room is reported ahead of a missing hero, as one reason is kept.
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
        // The reason is never cleared, so this latch is what keeps the fault and the exit from
        // repeating every frame.
        m_ended = true;
        Tovan2::logFault("CareLevel: the shift cannot begin: its description keeps %s; it ends and the game "
                         "goes back to the room selection\n",
                         m_cannotBegin.c_str());
        m_level.flow().endUnplayable();
        return;
    }
    if (!m_level.flow().isInTail())
    {
        // Following the count outside the tail gives it a fresh baseline, so what happened before
        // the clock ran out is not taken for activity in the tail.
        m_stillMs = 0;
        m_tailMs = 0;
        m_progress = m_level.patients().getProgress();
        return;
    }
    // Both counters stand still here and the progress count is not read, so progress made during
    // the wait shows up on the first frame after it.
    if (shiftwaits::isPlayersWaitOpen(m_level))
        return;
    m_tailMs += ms;
    // Once the patients are sent home this branch is closed for good, and past the bound the next
    // test no longer asks for activity. Sent home at 300 s, those still there are taken out at
    // about 330 s, the player's own waits left out.
    if (m_tailMs >= kTailMs && !m_sentHome)
    {
        m_stillMs = 0;
        m_wentOn = true;
        const std::string why = "the shift's time has been up for " + std::to_string(kTailMs / 1000) +
                                " s, the bound of its tail, whatever goes on";
        sendHome(why.c_str(), true);
        return;
    }
    if (m_tailMs < kTailMs && somethingGoesOn(ms))
    {
        m_stillMs = 0;
        m_wentOn = true;
        return;
    }
    // Frames of 16 ms with nothing going on reach the limit of 30000 after 1875 of them; a single
    // active frame starts the count again.
    m_stillMs += ms;
    if (m_stillMs < kStillMs)
        return;
    // Starting from zero gives the patients just sent home a full still period to walk out before
    // takeOut().
    m_stillMs = 0;
    if (!m_sentHome)
    {
        const std::string why =
            "the shift's time is up and nothing has gone on for " + std::to_string(kStillMs / 1000) + " s";
        sendHome(why.c_str());
    }
    else
    {
        takeOut();
    }
}

// The tests run in order and stop at the first hit, so a dialog's time is not counted on frames
// with progress or a story.
bool ShiftEnd::somethingGoesOn(int ms)
{
    // Admissions, steps done and departures since the last frame.
    const uint64_t progress = m_level.patients().getProgress();
    bool goesOn = progress != m_progress;
    // Stored before the early return, else one change would count as activity again on every later
    // frame.
    m_progress = progress;
    if (goesOn || m_level.story().isInStoryMode() || isDialogWaiting(ms))
        return true;
    // A held pause of the ward stops every nurse's work: only an open minigame goes on then.
    const bool wardRuns = m_level.getPausedForMinigame() == 0;
    if (wardRuns)
    {
        m_level.patients().collect(m_patients);
        goesOn = std::any_of(m_patients.begin(), m_patients.end(),
                             [](const Tovan2::SmartPtr<Patient>& patient)
                             { return patient->getPatientState() == PatientState::WORKING_IN_STATION; });
        // Drops the strong references so that this list keeps no patient alive between frames; the
        // vector's storage stays for reuse.
        m_patients.clear();
    }
    // Only direct children of the game layer are looked at. An open minigame counts even while the
    // ward is paused, curing only while it runs.
    for (Tovan2::GameNode* child =
             m_level.layers().getGameLayer() ? m_level.layers().getGameLayer()->firstChild() : nullptr;
         child && !goesOn; child = child->getSibling())
        if (auto* station = dynamic_cast<WorkStation*>(child); station && !station->isObsolete())
            goesOn = station->hasOpenMiniGame() || (wardRuns && station->isCuring());
    return goesOn;
}

bool ShiftEnd::isDialogWaiting(int ms)
{
    const Tovan2::Scene* scene = Tovan2::currentScene();
    if (!scene)
        return false;
    bool waiting = false;
    for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
        if (dialog && dialog->getName() != kEndHintDialog && shiftwaits::isOpen(dialog.get()))
            waiting = true;
    // A dialog nobody answers holds the end for a while, not for good.
    m_dialogWaitMs = waiting ? m_dialogWaitMs + ms : 0;
    // The time keeps adding up past the limit and returns to zero only when no such dialog is
    // open, so one dialog replacing another shares the same minute. With nothing else going on, a
    // dialog left open delays sending home by 60 s, and the 30 still seconds follow.
    return waiting && m_dialogWaitMs < kDialogWaitMs;
}

bool ShiftEnd::takeWentOn()
{
    // Reading clears the flag, so a second ask before the next update() gets false.
    return std::exchange(m_wentOn, false);
}

void ShiftEnd::sendHome(const char* why, bool fault)
{
    if (m_sentHome)
        return;
    // Set before the ward is looked at, so a call on an empty ward uses up the one time as well.
    m_sentHome = true;
    std::vector<Tovan2::SmartPtr<Patient>> patients;
    m_level.patients().collect(patients);
    if (patients.empty())
        return;
    std::string held;
    for (const Tovan2::SmartPtr<Patient>& patient : patients)
    {
        // Builds one item per patient: its name, then in brackets its state and, if it has one,
        // the treatment of its current step. Patients already leaving are listed too, though the
        // loop below passes them over.
        held += (held.empty() ? "" : ", ") + Tovan2::logName(patient->getName()) + " (" +
                Tovan2::logName(patient->getState());
        const std::string treatment = patient->getCurStepValue();
        if (!treatment.empty())
            held += " for \"" + Tovan2::logName(treatment) + "\"";
        held += ")";
    }
    if (why && fault)
        Tovan2::logFault("CareLevel: %s; the patients still in the ward leave: %s\n", why, held.c_str());
    else if (why)
        Tovan2::logPrintf("CareLevel: %s; the patients still in the ward leave: %s\n", why, held.c_str());
    for (const Tovan2::SmartPtr<Patient>& patient : patients)
    {
        // collect() gave only live patients, so the obsolete test matters for one that changed
        // while the others were being sent off.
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
    m_level.patients().collect(patients);
    if (patients.empty())
        return;
    std::string names;
    for (const Tovan2::SmartPtr<Patient>& patient : patients)
        names += (names.empty() ? "" : ", ") + Tovan2::logName(patient->getName());
    Tovan2::logPrintf("CareLevel: %zu patients sent home could not walk out; they are taken out of the "
                      "ward: %s\n",
                      patients.size(), names.c_str());
    for (const Tovan2::SmartPtr<Patient>& patient : patients)
    {
        // The station is told while the patient is still live; once obsolete, the patient is no
        // longer reported by the registry, whose next update() counts the departure.
        if (Station* station = patient->getStation())
            station->forget(patient.get());
        patient->setObsolete(true);
    }
}
