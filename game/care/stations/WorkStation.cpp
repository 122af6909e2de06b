/*
 * Carries one treatment step from the hero's work through the patient's cure to the reward. Work
 * passes through onWorkStart, default_onWorkUpdate and onWorkFinish; the last starts the cure
 * timer, which tick counts down until endCure advances the disease and asks for the reward. The
 * step chosen in startTreatment is shared by all these stages and decides between timed work and a
 * minigame. A patient who leaves after winning a minigame is moved on by settleWonStep instead.
 * Callbacks and state changes can destroy the station or the patient, so weak references are
 * checked before members are used again.
 */
#include "game/care/stations/WorkStation.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/dialog/Dialog.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Disease.h"
#include "game/care/disease/Step.h"
#include "game/care/stations/MiniGameDialog.h"
#include "game/progress/CareProgress.h"
#include "game/world/context/LevelServices.h"
#include "game/world/objects/ObjectController.h"
#include "game/world/stations/InWard.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/WorkTask.h"
#include "game/world/timer/Timer.h"

#include <algorithm>

namespace
{

bool levelIsDragging()
{
    iLevelServices* level = currentLevelServices();
    // False without a level, so a station outside one opens its minigame without waiting.
    return level && level->isDragging();
}

// Held for the length of a callback sequence; null for an object nothing holds yet.
template <class T> Tovan2::SmartPtr<T> holdWhileCalling(T* object)
{
    return Tovan2::WeakRef<T>(object).lock();
}

bool isLuaTrue(const Tovan2::LuaVar& table, const char* key)
{
    return table.isTable() && Tovan2::LuaVar(table[key]).toBool();
}

void playDefaultAnimation(SpriteExt* sprite)
{
    if (sprite)
        sprite->playAnimationByName(sprite->getDefaultAnimation(), sprite->getCycles(), -1, -1);
}

// The gauge has not run out: endless, or its time is still below its duration.
bool doubleHeartGaugeRuns(CareCharacter& character)
{
    const Timer& gauge = character.getDoubleHeartTimer();
    // A gauge at 3000 of 5000 still runs; one whose time equals its duration has run out, and so
    // has one at 0 of 0.
    return gauge.getDuration() < 0 || gauge.getTime() < gauge.getDuration();
}

} // namespace

// The timer is shared because showClock is handed the same object that tick advances.
WorkStation::WorkStation() : m_cureTimer(std::make_shared<Timer>(0, 0))
{
    setLuaClass("WorkStation");
}

WorkStation::~WorkStation()
{
    releaseMiniGame();
}

void WorkStation::set(const Tovan2::LuaVar& description)
{
    Station::set(description);
    // A description that is no table still goes through Station::set but leaves the callbacks,
    // direction and treatments as they are.
    if (!description.isTable())
        return;
    readCallbacks(description, {"onCureStart", "onCureUpdate", "onCureFinish"});
    description.readString("workDirection", m_workDirection);
    readTreatments(description);
}

void WorkStation::readTreatments(const Tovan2::LuaVar& description)
{
    for (int i = 1;; ++i)
    {
        std::string id;
        // Numbering must have no holes: with treatment1, treatment2 and treatment4 given, the loop
        // stops at 3 and treatment4 is not read.
        if (!description.readString(("treatment" + std::to_string(i)).c_str(), id))
            break;
        // A second call to set adds to the list instead of replacing it; an id already there is
        // skipped, so ids stay unique in the order first read.
        if (std::find(m_treatments.begin(), m_treatments.end(), id) == m_treatments.end())
            m_treatments.push_back(id);
    }
}

void WorkStation::tick(int ms)
{
    Station::tick(ms);
    Tovan2::WeakRef<WorkStation> alive(this);
    settleWonStep();
    // settleWonStep can run scripts that destroy this station, so alive is asked before the timer
    // member is touched.
    if (!alive.peek() || !m_cureTimer->isActive())
        return;
    Tovan2::SmartPtr<WorkStation> self = holdWhileCalling(this);
    // Expiry is tested before this frame's time is added: with a duration of 1000 and ticks of
    // 400, the third tick fills the timer and the fourth ends the cure. A cure without a step ends
    // at once.
    bool ends = !m_treatmentStep || m_cureTimer->isExpired();
    if (!ends)
    {
        const Tovan2::LuaVar& table = getLuaTable();
        // The script's callback takes the place of the native default when the table has one; a
        // true answer from either ends the cure before its time is up.
        ends =
            isLuaTrue(table, "onCureUpdate") ? callLuaCallback("onCureUpdate", ms) : default_onCureUpdate(ms);
        if (!alive.peek())
            return;
    }
    if (ends)
    {
        endCure();
        return;
    }
    if (m_treatmentStep->getShowCureClock() && showsClock() && !getClock())
        showClock(m_cureTimer);
    m_cureTimer->update(ms);
}

bool WorkStation::isCuring() const
{
    return m_cureTimer->isActive();
}

// ---- work ----

bool WorkStation::onWorkStart(WorkTask* task)
{
    // A running cure still reads m_treatmentStep, which is reset below, so new work has to wait
    // until endCure has stopped the timer.
    if (m_cureTimer->isActive())
        return false;
    // Only a care character is asked about its disease; an empty station or another kind of
    // occupant passes.
    if (auto* character = dynamic_cast<CareCharacter*>(getOccupant(0)))
        if (!acceptsDisease(character->getDisease().get()))
            return false;
    m_treatmentStep = nullptr;
    m_waitingForPatient = m_needsPatient;
    m_miniGameDialog = nullptr;
    m_miniGame = nullptr;
    // Endless for now, as the duration is known only once startTreatment has the step; with a
    // minigame it stays endless.
    if (task)
        task->getTimer().setInfinite();
    return Station::onWorkStart(task);
}

// Returns true to end the work. It first waits for a patient, then either answers false for a
// timed step, leaving its end to the task's timer, or opens the minigame once and polls it until
// it is finished.
bool WorkStation::default_onWorkUpdate(WorkTask* task, int /*ms*/)
{
    Tovan2::SmartPtr<WorkStation> self = holdWhileCalling(this);
    Tovan2::WeakRef<WorkStation> alive(this);
    if (m_waitingForPatient)
    {
        if (getNumOccupants() > 0)
        {
            // The occupant may have come after onWorkStart made this check. One whose step is not
            // offered ends the work, and onWorkFinish then starts no cure for it.
            if (auto* character = dynamic_cast<CareCharacter*>(getOccupant(0)))
                if (!acceptsDisease(character->getDisease().get()))
                    return true;
            startTreatment(task);
            if (!alive.peek())
                return true;
        }
        else
        {
            m_heroWaited = true;
            // Nobody is here and nobody is on the way, so the waiting stops; with no step chosen
            // there is no minigame, and the occupancy check below ends the work.
            if (getNumIncoming() == 0)
                m_waitingForPatient = false;
        }
        if (m_waitingForPatient)
            return false;
    }
    if (m_heroWaited)
    {
        // Cleared as it is counted, so one stretch of waiting adds a single hero wait however many
        // frames it lasted.
        m_heroWaited = false;
        if (iCareProgress* progress = Tovan2::findService<iCareProgress>())
            progress->addHeroWait();
    }
    if (!hasMiniGame())
    {
        if (m_needsPatient && !isOccupied())
            return true;
        if (task && m_treatmentStep && m_treatmentStep->getShowWorkClock() && showsClock() && !getClock())
            showClock(task->getTimerPtr());
        return false;
    }
    if (!m_miniGameDialog)
    {
        // Not while the player drags something over the ward: the minigame opens when it is let go.
        if (levelIsDragging())
            return false;
        openMiniGame(getMiniGameName());
    }
    else if (m_miniGame && !m_miniGame->isFinished() &&
             (m_miniGameDialog->isObsolete() || !m_miniGameDialog->getParent()))
    {
        // Taken out of the tree by a script before its end: it will never close, so its work ends
        // here.
        Tovan2::logPrintf("WorkStation %s: the minigame \"%s\" was removed before it ended; it counts as "
                          "abandoned and the treatment goes on\n",
                          Tovan2::logName(getName()).c_str(), Tovan2::logName(getMiniGameName()).c_str());
        m_miniGame->abandon();
    }
    // A null m_miniGame here means openMiniGame opened nothing; the work then ends instead of
    // trying again each frame.
    return !m_miniGame || m_miniGame->isFinished();
}

void WorkStation::startTreatment(WorkTask* task)
{
    Tovan2::WeakRef<WorkStation> alive(this);
    if (auto* character = dynamic_cast<CareCharacter*>(getOccupant(0)))
    {
        Tovan2::SmartPtr<CareCharacter> held = holdWhileCalling(character);
        // Two hearts while the double-heart gauge still runs at the start of the treatment,
        // otherwise one. An auto-start station keeps the value it already has.
        if (!m_autoStart)
            m_heartsToReward = doubleHeartGaugeRuns(*character) ? 2 : 1;
        character->setState(PatientState::WORKING_IN_STATION);
        if (!alive.peek())
            return;
        const std::shared_ptr<Disease>& disease = character->getDisease();
        // The cure later takes its duration from this step, and onMiniGameWon compares the
        // patient's due step with it.
        m_treatmentStep = disease ? disease->currentStep() : nullptr;
    }
    int duration = 0;
    if (m_treatmentStep)
    {
        iLevelServices* level = currentLevelServices();
        m_treatmentStep->applyWork(m_workDirection, level ? level->getLevelHero() : nullptr);
        duration = m_treatmentStep->getDuration();
    }
    // The base is 0 without a step, and the calculated value is cut, not rounded: 2999.7 becomes
    // 2999.
    const int workDuration = Tovan2::truncateToInt(calcValue("workDuration", static_cast<float>(duration)));
    if (task && !hasMiniGame())
        task->getTimer().setDuration(workDuration);
    if (isLuaTrue(getLuaTable(), "onTreatmentStart"))
        callLuaCallback("onTreatmentStart", task);
    // Written last, so a script still reads waitingForPatient as true during onTreatmentStart, and
    // only if that callback left the station alive.
    if (alive.peek())
        m_waitingForPatient = false;
}

void WorkStation::onWorkFinish(WorkTask* task)
{
    Tovan2::SmartPtr<WorkStation> self = holdWhileCalling(this);
    Station::onWorkFinish(task);
    removeClock();
    if (m_treatmentStep && !m_treatmentStep->getAnimation().empty())
        if (iLevelServices* level = currentLevelServices())
            playDefaultAnimation(level->getLevelHero());
    if (isLuaTrue(getLuaTable(), "defaultAnimationOnFinish"))
        for (Character* occupant : getOccupants())
            playDefaultAnimation(occupant);
    if (auto* character = dynamic_cast<CareCharacter*>(getOccupant(0)))
        if (!acceptsDisease(character->getDisease().get()))
            return;
    if (!hasPatientToCure())
        return;
    startCure();
}

bool WorkStation::hasPatientToCure()
{
    // A patient a script took away during the work leaves the station free for the next at once.
    forgetDeparted();
    // Without a step the answer is true even for an empty station: the cure starts, and the next
    // tick ends it so that onCureFinish still runs.
    if (!m_needsPatient || !m_treatmentStep)
        return true;
    auto* character = dynamic_cast<CareCharacter*>(getOccupant(0));
    // An empty optional differs from each state named below, so a care character without a patient
    // state is still cured.
    const std::optional<PatientState> state = character ? character->getPatientState() : std::nullopt;
    // One out of hearts or on its way out is no longer treated.
    return character && state != PatientState::DROOL && state != PatientState::LEAVING &&
           state != PatientState::LEAVING_ON_ENTER;
}

void WorkStation::onWorkCancel(WorkTask* /*task*/)
{
    removeClock();
}

// ---- cure ----

void WorkStation::startCure()
{
    m_cureTimer->setActive(true);
    if (m_treatmentStep)
    {
        // The same timer serves one cure after another, so it is set back to zero along with its
        // new duration.
        m_cureTimer->setDuration(m_treatmentStep->getCureDuration());
        m_cureTimer->reset();
    }
    Tovan2::SmartPtr<WorkStation> self = holdWhileCalling(this);
    Tovan2::WeakRef<WorkStation> alive(this);
    // The timer is already active here, so isCuring answers true inside the callback.
    if (callLuaCallback("onCureStart") && alive.peek())
        endCure();
}

void WorkStation::endCure()
{
    Tovan2::SmartPtr<WorkStation> self = holdWhileCalling(this);
    Tovan2::WeakRef<WorkStation> alive(this);
    callLuaCallback("onCureFinish");
    if (!alive.peek())
        return;
    removeClock();
    // Stopped before the occupant is looked at, because an empty station returns just below and
    // must still be able to take new work.
    m_cureTimer->setActive(false);
    auto* character = dynamic_cast<CareCharacter*>(getOccupant(0));
    if (!character)
        return;
    Tovan2::SmartPtr<CareCharacter> held = holdWhileCalling(character);
    Tovan2::WeakRef<CareCharacter> characterAlive(character);
    // The advance below settles a won step, so settleWonStep has nothing left to do for this
    // character.
    if (m_wonFor.peek() == character)
        m_wonFor = nullptr;
    if (const std::shared_ptr<Disease>& disease = character->getDisease())
        disease->advance();
    character->setController(nullptr);
    character->getController()->setHighlighted(Object::HIGHLIGHT_NONE);
    // The disease has moved on before this, so code run by the state change already finds the next
    // step.
    character->setState(PatientState::IDLE);
    if (!alive.peek() || !characterAlive.peek())
        return;
    // Only patients have hearts to gain.
    if (auto* patient = dynamic_cast<Patient*>(character))
        callLuaCallback("rewardPatient", patient);
}

void WorkStation::rewardPatient(Patient* patient)
{
    if (!patient || hasMiniGame())
        return;
    // With no gender set the hearts go to any patient; with one set, a patient of another gender
    // is cured but gains none.
    if (!m_acceptsGender.empty() && m_acceptsGender != patient->getProfile().gender)
        return;
    patient->addHealth(m_heartsToReward);
}

void WorkStation::onMiniGameWon(Character* patient)
{
    auto* character = dynamic_cast<CareCharacter*>(patient);
    if (!character || !isOccupant(character) || !m_treatmentStep)
        return;
    const std::shared_ptr<Disease>& disease = character->getDisease();
    // A step a script changed meanwhile is not the one that was played.
    if (!disease || disease->currentStep() != m_treatmentStep)
        return;
    disease->markStepWon();
    // Held weakly, so a patient destroyed before its cure ends leaves nothing to settle.
    m_wonFor = character;
}

void WorkStation::settleWonStep()
{
    auto* character = dynamic_cast<CareCharacter*>(m_wonFor.peek());
    // Still here, it is cured here: the cure's end moves it on.
    if (character && isOccupant(character))
        return;
    // Cleared before anything else is called, so entering this method again from a callback cannot
    // advance the same step twice.
    m_wonFor = nullptr;
    // Copied, not referenced, so the disease outlives the calls below even if the character drops
    // it.
    const std::shared_ptr<Disease> disease = character ? character->getDisease() : nullptr;
    if (!disease || !disease->isStepWon())
        return;
    Tovan2::SmartPtr<WorkStation> self = holdWhileCalling(this);
    Tovan2::SmartPtr<CareCharacter> held = holdWhileCalling(character);
    Tovan2::WeakRef<WorkStation> alive(this);
    Tovan2::WeakRef<CareCharacter> characterAlive(character);
    // Read before the advance, as the log line names the step just done and not the next one.
    const std::string done = character->getCurStepValue();
    disease->advance();
    // The disease has already advanced, so a patient passed over below keeps its progress but gets
    // no reward from this call.
    const std::optional<PatientState> state = character->getPatientState();
    // One on its way out, out of hearts or in the player's hand goes on as it is.
    if (!isInWard(character) || state == PatientState::LEAVING || state == PatientState::LEAVING_ON_ENTER ||
        state == PatientState::DROOL || state == PatientState::DRAG)
        return;
    Tovan2::logPrintf("WorkStation %s: patient %s was let go after its minigame was won; its step \"%s\" is "
                      "done and it moves on\n",
                      Tovan2::logName(getName()).c_str(), Tovan2::logName(character->getName()).c_str(),
                      Tovan2::logName(done).c_str());
    // Whatever line or walk it was given for the step it has done is dropped.
    if (TaskSystem* system = character->getTaskSystem())
        system->cancelTasksOf(character, false);
    if (!characterAlive.peek())
        return;
    character->resetQueueSpot();
    character->setState(PatientState::IDLE);
    if (!alive.peek() || !characterAlive.peek())
        return;
    if (auto* patient = dynamic_cast<Patient*>(character))
        callLuaCallback("rewardPatient", patient);
}

std::string WorkStation::getMiniGameName() const
{
    // hasMiniGame rests on this name, so a station without a step counts as having no minigame.
    return m_treatmentStep ? m_treatmentStep->getMiniGame() : std::string();
}

bool WorkStation::hasOpenMiniGame() const
{
    return m_miniGame && !m_miniGame->isFinished();
}

std::shared_ptr<Tovan2::Factory> WorkStation::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<WorkStation>>();
}
