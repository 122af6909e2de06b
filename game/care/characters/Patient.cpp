/*
 * Runs a patient as a state machine: tick sends an idle patient to the queue of its next step,
 * onStateEnter sets clickability, icons and tasks for the state reached, and the task hooks turn
 * the end of a walk into waiting. At the check-out, arriveAtCheckout marks the walk, whyNotPaying
 * reads that mark, countPaid tallies the patient once, and handPresent works only after that
 * count. Clothes, health and selection feed the animation and image names. Scripts can end the
 * patient in the middle of a call, so tick and onStateEnter hold a weak reference to ask before
 * going on.
 */
#include "game/care/characters/Patient.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/render/images/Image.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/disease/Disease.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/care/hearts/HeartSprite.h"
#include "game/progress/CareProgress.h"
#include "game/world/context/LevelServices.h"
#include "game/world/objects/ObjectController.h"
#include "game/world/sound/WorldSound.h"
#include "game/world/stations/Station.h"
#include "game/world/tasks/ExitTask.h"
#include "game/world/tasks/QueueTask.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/WalkToTask.h"

#include <algorithm>

namespace
{

// setDisease looks for this text among the steps of the treatment, and finding it puts off the
// change of clothes.
constexpr const char* kDressingRoom = "DRESSING_ROOM";
constexpr float kHeartSpacing = 15.0f;

} // namespace

Patient::Patient()
{
    setLuaClass("Patient");
    m_health.reset(UNSET_HEALTH);
    setState(PatientState::IDLE);
    // Entries are made for health 0 to 5. BOTTOM_HEALTH, −1, gets none here.
    for (int health = 0; health <= GOLDEN_HEALTH; ++health)
        m_dropTimes[health] = 0;
    // The row is made before the ward is asked, because a refused patient goes through
    // setObsolete, which can take the row along only if it exists by then.
    createHealthSprite(true);
    // The ward knows each of its patients wherever a script puts it; a drop preview is none. One the
    // ward refuses (its shift's time is up) leaves at once.
    if (iCareLevelServices* level = findCareLevel())
    {
        m_admitted = level->admitPatient(this);
        // Inside the constructor this call reaches Patient's own setObsolete, even when a derived
        // class overrides it.
        if (!m_admitted)
            setObsolete(true);
    }
}

// Members not listed here start from their defaults. A copy is therefore neither admitted nor
// counted as paid and has no heart change display, and whyNotPaying refuses it at its first test.
Patient::Patient(const Patient& other)
    : CareCharacter(other), iCheckOutPatient(), Tovan2::LiveInstances<Patient>(),
      m_dropTimes(other.m_dropTimes), m_healthDropTimer(other.m_healthDropTimer),
      m_inHospitalClothes(other.m_inHospitalClothes), m_hasNormalClothes(other.m_hasNormalClothes)
{
    setLuaClass("Patient");
    // The copy starts from the target health, so a change still pending in the original is already
    // included.
    m_health.reset(other.m_health.getTarget());
    // A drop preview's row stays out of the ward: the copy is shown, never its hearts.
    createHealthSprite(false);
}

Patient::~Patient()
{
    // The row may also sit in the level's game layer, so giving up the pointer need not end it.
    // The obsolete mark is what tells the scene that these displays are finished.
    if (m_heartChange)
        m_heartChange->setObsolete(true);
    m_heartChange = nullptr;
    if (m_healthSprite)
        m_healthSprite->setObsolete(true);
    m_healthSprite = nullptr;
}

// Without a level, or for a drop preview, the row is added to no layer here. It starts hidden, and
// setHealthIconActive shows it once the patient waits in a queue with steps left.
void Patient::createHealthSprite(bool inGameLayer)
{
    m_healthSprite = Tovan2::SmartPtr<HealthSprite>(new HealthSprite(kHeartSpacing));
    iCareLevelServices* level = inGameLayer ? findCareLevel() : nullptr;
    if (level)
        level->addToGameLayer(m_healthSprite.get());
    m_healthSprite->setVisible(false);
}

void Patient::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void Patient::set(const Tovan2::LuaVar& description)
{
    if (description.isTable())
    {
        // Only an explicit false takes the normal clothes away. A missing key or a value of
        // another type leaves the patient with them.
        const Tovan2::LuaVar normalClothes = description["hasNormalClothes"];
        m_hasNormalClothes = !(normalClothes.isBoolean() && !normalClothes.toBool());
        m_inHospitalClothes = m_inHospitalClothes || !m_hasNormalClothes;
    }
    // The base keys are read before the health, since loadHealth may take the starting hearts from
    // the disease.
    CareCharacter::set(description);
    loadHealth(description);
}

// For the displays this goes one way: false is passed to the base class only, and a row already
// marked obsolete stays so.
void Patient::setObsolete(bool obsolete)
{
    CareCharacter::setObsolete(obsolete);
    if (!obsolete)
        return;
    if (m_healthSprite)
        m_healthSprite->setObsolete(true);
    if (m_heartChange)
        m_heartChange->setObsolete(true);
}

void Patient::tick(int ms)
{
    // The state hooks call scripts, which may end the patient.
    Tovan2::WeakRef<Patient> alive(this);
    CareCharacter::tick(ms);
    if (!alive.peek())
        return;
    const std::shared_ptr<Disease>& disease = getDisease();
    if (getPatientState() == PatientState::IDLE && disease && disease->hasStepsLeft() && !getStation())
    {
        // This call both tries and takes the place. When it fails at step 0 the patient leaves
        // again, but at step 2, say, it stays idle and tries again on the next tick, so a
        // treatment under way is not broken off by a full queue.
        if (enterCurrentStepQueue())
            setState(PatientState::WALKING_TO_QUEUE);
        else if (disease->getStep() < 1)
            setState(PatientState::LEAVING_ON_ENTER);
    }
    if (alive.peek() && getPatientState() == PatientState::LEAVING_ON_ENTER && canEnterCurrentStepQueue())
    {
        // A place came free while the patient walked out: it turns back.
        if (TaskSystem* system = getTaskSystem())
            system->cancelTasksOf(this, false);
        // Joining comes after the cancelling, which would otherwise take the new queue task along
        // with the exit walk. The walk is cancelled only once a free place has been seen, so a
        // patient without one keeps walking out.
        if (alive.peek() && enterCurrentStepQueue())
            setState(PatientState::WALKING_TO_QUEUE);
    }
    if (!alive.peek())
        return;
    if (healthDropping())
        dropHealthTick(ms);
    if (!alive.peek() || !m_healthSprite)
        return;
    iCareLevelServices* level = findCareLevel();
    // Without a level there is no common fade to follow, and the row is fully opaque.
    m_healthSprite->setAlpha(level ? level->getHealthDisplayAlpha() : 1.0f);
}

// The base class runs first, then the heart display restarts, then losses are counted, and only
// then does the switch act on the state. Entering the same state again repeats the switch but
// counts no second loss.
void Patient::onStateEnter(const std::string& newState, const std::string& previousState)
{
    // Scripts run below (the positive sound of a bonus, a station's leave callbacks) may end the
    // patient; nothing of it is touched after that.
    Tovan2::WeakRef<Patient> alive(this);
    CareCharacter::onStateEnter(newState, previousState);
    if (!alive.peek())
        return;
    if (m_healthSprite)
    {
        // A new state restarts the current heart's display and its warning.
        if (HeartSprite* heart = m_healthSprite->getCurrentHeart())
        {
            m_healthSprite->setWarningStarted(false);
            heart->resetDisplay();
            m_healthSprite->setHealth(m_healthSprite->getHealth());
        }
    }
    // A state name that is not in the patient's list gets the base handling and the heart restart,
    // and nothing more.
    const std::optional<PatientState> state = patientStateByName(newState);
    if (!state)
        return;
    // A patient of the ward sent away at the door or out of hearts breaks the check-out's run.
    if (m_admitted && newState != previousState &&
        (*state == PatientState::DROOL || *state == PatientState::LEAVING_ON_ENTER))
        if (iCareLevelServices* level = findCareLevel())
            level->countPatientLost();
    const std::shared_ptr<Disease>& disease = getDisease();
    switch (*state)
    {
    case PatientState::IDLE:
        setGroupClickable(false);
        // Idle at a station means waiting to be sent on, so the patient can be clicked and shows
        // where it goes next. Idle elsewhere is left to tick, which finds it a queue without a
        // click.
        if (getStation())
        {
            setGroupClickable(true);
            createStationOverhead(true);
        }
        break;
    case PatientState::WALKING_TO_QUEUE:
        resetHealthDropTimer();
        setGroupClickable(false);
        break;
    case PatientState::WAITING_IN_QUEUE:
        if (iCareProgress* progress = Tovan2::findService<iCareProgress>())
            progress->checkLevelConditionTrophy();
        setGroupClickable(true);
        if (disease && disease->hasStepsLeft())
        {
            setHealthIconActive(true);
            // The row is shown and the timer restarted even when the current step has no node.
            // Only the station icon depends on one.
            if (disease->getCurrentStepNode())
                createStationOverhead(true);
            resetHealthDropTimer();
        }
        break;
    case PatientState::WALKING_TO_CHECKOUT:
        setGroupClickable(false);
        resetHealthDropTimer();
        break;
    case PatientState::WAITING_AT_CHECKOUT:
        setGroupClickable(true);
        resetHealthDropTimer();
        break;
    case PatientState::WALKING_TO_STATION:
        setGroupClickable(false);
        break;
    case PatientState::WAITING_IN_STATION:
        if (iCareProgress* progress = Tovan2::findService<iCareProgress>())
            progress->checkLevelConditionTrophy();
        setGroupClickable(false);
        break;
    case PatientState::WORKING_IN_STATION:
        removeOverhead(true);
        if (m_healthSprite)
            m_healthSprite->setHeartFlag(true);
        setGroupClickable(false);
        // Nothing in this switch makes the station clickable again. When IDLE later makes the
        // patient clickable, def_isInside still counts a hit on the station as a hit on the
        // patient, so the whole station can be used to pick it.
        setStationClickable(false);
        break;
    case PatientState::DROOL:
        setHealthIconActive(false);
        // The mark is added to the flags already set, so the sprite's other flags survive.
        setSpriteFlags(getSpriteFlags() | DROOL_FLAG);
        removeOverhead(true);
        setGroupClickable(false);
        setStationClickable(false);
        break;
    // Both states walk out in the same way. They differ in that LEAVING_ON_ENTER is counted as a
    // loss above and can be turned back by tick when a place comes free.
    case PatientState::LEAVING:
    case PatientState::LEAVING_ON_ENTER:
        setHealthIconActive(false);
        removeOverhead(true);
        setGroupClickable(false);
        // The station lets go first, so that the exit walk starts from a free patient.
        if (Station* station = getStation())
            station->leaveCharacter(this);
        // The station's leave callbacks may have ended the patient, and then it must get no task.
        if (alive.peek())
            addTask(std::make_shared<ExitTask>());
        break;
    case PatientState::DRAG:
        break;
    }
}

// The end of any walk is passed on. Whether it means an arrival is decided by the state in
// arriveAtQueuePlace.
void Patient::onTaskFinished(Task* task)
{
    CareCharacter::onTaskFinished(task);
    if (dynamic_cast<WalkToTask*>(task))
        arriveAtQueuePlace();
}

void Patient::onTaskAssigned(Task* task)
{
    CareCharacter::onTaskAssigned(task);
    // The task system walks a patient to its place before it hands over the queue task, but takes
    // no walk for one standing there already: no walk's end then tells the patient it arrived.
    if (dynamic_cast<QueueTask*>(task) && standsOnQueuePlace())
        arriveAtQueuePlace();
}

// The state is tested and not the task: in any state but the two walking ones nothing happens, so
// a second report of the same arrival has no effect.
void Patient::arriveAtQueuePlace()
{
    if (getPatientState() == PatientState::WALKING_TO_QUEUE)
        setState(PatientState::WAITING_IN_QUEUE);
    else if (getPatientState() == PatientState::WALKING_TO_CHECKOUT)
        arriveAtCheckout();
}

void Patient::arriveAtCheckout()
{
    // The mark is set before the state changes, so that whatever the state's hooks call already
    // finds it when it asks whyNotPaying.
    m_walkedToCheckout = true;
    setState(PatientState::WAITING_AT_CHECKOUT);
}

bool Patient::standsOnQueuePlace()
{
    if (!getQueueSpot())
        return false;
    const Target place = getQueueSpotTarget();
    if (!place.isValid())
        return false;
    // The coordinates must match exactly. A patient a fraction of a unit away counts as not there,
    // and its arrival is then told by the end of a walk.
    const Tovan2::Point_t<float> here = getPosition();
    const Tovan2::Point_t<float> there = place.getPosition();
    return here.x == there.x && here.y == there.y;
}

// A second way to learn of the arrival at the check-out. The state test keeps it from entering
// WAITING_AT_CHECKOUT again after a walk's end has done so.
void Patient::onWaitInQueue()
{
    if (getPatientState() == PatientState::WALKING_TO_CHECKOUT)
        arriveAtCheckout();
}

void Patient::onEnterStation(Station* station)
{
    CareCharacter::onEnterStation(station);
    // Time already waited is not carried into the station. onLeaveStation does the same on the way
    // out, so each stay begins with a full interval.
    resetHealthDropTimer();
}

void Patient::onLeaveStation(Station* station)
{
    CareCharacter::onLeaveStation(station);
    resetHealthDropTimer();
}

Tovan2::Point_t<float> Patient::getFloaterWorldPosition()
{
    if (Station* station = getStation())
        return station->getFloaterWorldPosition();
    return CareCharacter::getFloaterWorldPosition();
}

bool Patient::def_isInside(float x, float y)
{
    Station* station = getStation();
    if (station && !station->isClickable() && station->isInside(x, y))
        return true;
    return CareCharacter::def_isInside(x, y);
}

bool Patient::onClick()
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return false;
    const Tovan2::LuaVar handler = table["setWalkPatient"];
    // A missing handler reads as not true and is skipped. The click is reported as not taken in
    // either case, so it can go on to others.
    if (handler.toBool())
    {
        // Held: the handler may end the patient.
        const Tovan2::LuaVar self = table;
        handler.call(self);
    }
    return false;
}

void Patient::setDisease(const std::shared_ptr<Disease>& disease)
{
    CareCharacter::setDisease(disease);
    // No disease counts as no dressing room, so hospital clothes are put on at once. A treatment
    // with that step leaves the clothes as they are and does not put normal ones back on.
    const bool dressesLater = disease && std::find(disease->getSteps().begin(), disease->getSteps().end(),
                                                   kDressingRoom) != disease->getSteps().end();
    if (!dressesLater)
    {
        m_inHospitalClothes = true;
        // The clothes are part of the base animation's name, so the change is seen only when the
        // animation is started again.
        replayCurrentAnimation();
    }
}

void Patient::setInHospitalClothes(bool inHospitalClothes)
{
    // For a patient without normal clothes, a request for false becomes false || true, which is
    // true.
    m_inHospitalClothes = inHospitalClothes || !m_hasNormalClothes;
    replayCurrentAnimation();
}

std::string Patient::getBaseAnimation()
{
    std::string base = CareCharacter::getBaseAnimation();
    // A sprite without a base animation has no images of its own to pick from.
    if (!m_inHospitalClothes && !base.empty())
        base += "_NORMAL";
    return base;
}

std::string Patient::getWalkSoundId()
{
    return m_inHospitalClothes ? "SND_WALK_SLIPPERS" : CareCharacter::getWalkSoundId();
}

std::string Patient::getWalkAnimation()
{
    // The same limit as the "< 3" in calcImageName. The two must change together, or the walk's
    // animation and its image would disagree about who is sick.
    return getHealth() <= 2 ? "SICK" : "";
}

std::string Patient::calcImageName(const std::string& animation)
{
    std::string name = CareCharacter::calcImageName(animation);
    // An idle patient not facing down returns here, and a walking one further on, so neither gets
    // the selected image even while selected.
    if (animation == "IDLE" && getDirection() != DIRECTION_DOWN)
        return name;
    if (animation == "WALK")
    {
        if (getHealth() < 3)
            name += "#SICK";
        return name;
    }
    if (!isSelected())
        return name;
    const std::string& emotion = getEmotion();
    if (!emotion.empty())
    {
        const std::string tag = "#" + emotion;
        // With the emotion "SAD", "IDLE#SAD" loses "#SAD" and ends as "IDLE#SELECTED". The search
        // goes on from the place of the cut, because the text behind it has moved up and may begin
        // with the same tag.
        for (size_t at = name.find(tag); at != std::string::npos; at = name.find(tag, at))
            name.erase(at, tag.size());
    }
    return name + "#SELECTED";
}

void Patient::playAnimationByName(const std::string& name, int cycles, int whenFinished, int frameTime)
{
    CareCharacter::playAnimationByName(name, cycles, whenFinished, frameTime);
    // Placed after the base call, so that the anchor read is that of the image just set.
    placeHealthSprite();
}

void Patient::onPositionChanged()
{
    CareCharacter::onPositionChanged();
    if (!m_healthSprite)
        return;
    m_healthSprite->followPatient(*this);
    if (m_heartChange)
    {
        // The floor is set relative to the display's present one, by the distance still missing in
        // world terms. With an own floor of 3, a world floor of 10 and the patient at 20, it
        // becomes 3 + 20 − 1 − 10 = 12, which raises the world floor by 9 to 19.
        m_heartChange->setLocation(m_healthSprite->getX(), m_healthSprite->getY());
        // One floor unit behind the patient.
        m_heartChange->setFloor(m_heartChange->getFloor() + getWorldFloor() - 1.0f -
                                m_heartChange->getWorldFloor());
    }
}

void Patient::placeHealthSprite()
{
    if (!m_healthSprite)
        return;
    // The anchor's height is measured from the top of the image, so an anchor at 80 lifts the row
    // by 80, to the top edge.
    m_healthSprite->setOffset(0.0f, -getAnchor().y);
    m_healthSprite->followPatient(*this);
}

void Patient::setHealthIconActive(bool active)
{
    if (m_healthSprite)
        m_healthSprite->setVisible(active);
}

void Patient::setGroupClickable(bool clickable)
{
    getController()->setClickable(clickable);
}

void Patient::setStationClickable(bool clickable)
{
    if (Station* station = getStation())
        station->setClickable(clickable);
}

void Patient::playSoundAtScreen(const std::string& sound)
{
    playSoundById(sound, 1.0f, calcSoundPan(getScreenX()), 1.0f);
}

void Patient::setSelected(bool selected)
{
    // Selecting a patient again must not restart its animation or repeat its sound.
    if (selected == isSelected())
        return;
    CareCharacter::setSelected(selected);
    // The image name depends on the selection, so the animation is replayed after the base class
    // has stored it, for both selecting and deselecting.
    replayCurrentAnimation();
    if (!selected)
        return;
    if (!m_selectSound.empty())
    {
        // Whole-number division turns the draw into the sound's number: 7000 gives 0 + 1 = 1, and
        // 15000 gives 1 + 1 = 2.
        const int variant = Tovan2::getRandom()->nextInt(0, 20000) / 10000 + 1;
        playSoundAtScreen("SND_SEL_" + m_selectSound + std::to_string(variant) + ":sound");
    }
    if (m_entertainHintShown)
    {
        // Cleared before the arrow is shown, so one hint leads to one arrow and later selections
        // show none.
        m_entertainHintShown = false;
        showEntertainmentArrow();
    }
}

// Each reason is a phrase that follows the patient's name in the line refusePay writes, so a new
// one must fit that sentence. The first test that fails gives the reason.
const char* Patient::whyNotPaying() const
{
    if (!m_admitted)
        return "was never admitted by the ward";
    // Its steps are done by the ward's treatment alone (a step a script removes is not done): none
    // done, it was never treated.
    const std::shared_ptr<Disease>& disease = getDisease();
    if (!disease || disease->getStep() <= 0 || disease->hasStepsLeft())
        return "is not treated to the end";
    // The state alone is not enough, since a script can set it directly. The mark from
    // arriveAtCheckout shows that the patient walked there.
    if (getPatientState() != PatientState::WAITING_AT_CHECKOUT || !m_walkedToCheckout)
        return "is not paying at the check-out";
    return nullptr;
}

void Patient::refusePay(const char* why)
{
    // A script in a loop must not fill the log: one line per patient.
    if (!m_countRefusalSaid)
        Tovan2::logFault("Patient \"%s\" %s; it brings no hearts and is not counted as healed\n",
                         Tovan2::logName(getName()).c_str(), why);
    m_countRefusalSaid = true;
}

bool Patient::countPaid()
{
    // An earlier count is tested first, because a patient that has paid may still meet every
    // condition in whyNotPaying.
    const char* refusal = m_countedPaid ? "is counted already" : whyNotPaying();
    if (refusal)
    {
        refusePay(refusal);
        return false;
    }
    // Set before the services are told, so a call that comes back here is refused and does not
    // count twice. Clearing the other flag lets a later refusal be logged once more, even if one
    // was logged before the payment.
    m_countedPaid = true;
    m_countRefusalSaid = false;
    if (iCareProgress* progress = Tovan2::findService<iCareProgress>())
        progress->addPatientHealed();
    if (iCareLevelServices* level = findCareLevel())
        level->countCheckout(getHealth() >= GOLDEN_HEALTH);
    // True means the patient is marked as paid, even when no progress or level service was there
    // to take the tally.
    return true;
}

void Patient::handPresent(int index)
{
    if (!m_countedPaid || m_presentHanded || index < 0 || index > MAX_PRESENT_INDEX)
    {
        // The reasons are tried in the same order as the conditions above, so the last one is left
        // for an index out of range.
        const char* why = !m_countedPaid    ? "who has not paid"
                          : m_presentHanded ? "who has handed its present already"
                                            : "(0 to 9 are handed)";
        Tovan2::logFault("Patient \"%s\": no present as number %d of a patient %s\n",
                         Tovan2::logName(getName()).c_str(), index, why);
        return;
    }
    const Tovan2::LuaVar& table = getLuaTable();
    Tovan2::LuaState* host = table.getHost();
    if (!host || !table.isTable())
        return;
    const Tovan2::LuaVar pick = host->getGlobal("randomFromWeightedTable");
    const Tovan2::LuaVar presents = table["presents"];
    // The scripts' own function makes the draw. If it is missing, the empty value fails the table
    // test below and ends in the same logged refusal as a present without its keys.
    const Tovan2::LuaVar present = pick.isCallable() ? pick.callFirst(presents) : Tovan2::LuaVar();
    std::string icon;
    std::string id;
    if (!present.isTable() || !present.readString("icon", icon) || !present.readString("id", id))
    {
        Tovan2::logFault("Patient \"%s\": no present with \"icon\" and \"id\" to hand out\n",
                         Tovan2::logName(getName()).c_str());
        return;
    }
    // The picture is checked before anything is shown or counted. The returns up to here leave
    // m_presentHanded false, so a later call may try again.
    if (!Tovan2::findImageByName(icon))
    {
        Tovan2::logFault("Patient \"%s\": the present \"%s\" has no picture \"%s\"; it is not handed\n",
                         Tovan2::logName(getName()).c_str(), Tovan2::logName(id).c_str(),
                         Tovan2::logName(icon).c_str());
        return;
    }
    const Tovan2::Point_t<float> point = getFloaterWorldPosition();
    // The present with index 2 starts 44 + 35 × 2 = 114 above the floater point and 200 × 2 = 400
    // later than the first, which keeps a batch apart.
    if (iCareLevelServices* level = findCareLevel())
        level->showScoreFloater("", icon, point.x,
                                point.y - PRESENT_CLEARANCE - PRESENT_RISE * static_cast<float>(index),
                                Tovan2::Color::WHITE, PRESENT_DELAY * index);
    // From here the present counts as handed, even when there was no level to show it floating.
    m_presentHanded = true;
    if (iCareProgress* progress = Tovan2::findService<iCareProgress>())
        progress->addPresent(id);
    playSoundAtScreen("SND_HAND_PRESENT:sound");
}

bool Patient::hasTreatmentStepsLeft() const
{
    return hasDiseaseStepsLeft();
}

Tovan2::SmartPtr<Character> Patient::makeDropCopy()
{
    // The copy constructor gives the preview a row of its own and leaves it unknown to the ward,
    // so dragging it changes no tally.
    return Tovan2::SmartPtr<Character>(new Patient(*this));
}

std::shared_ptr<Tovan2::Factory> Patient::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Patient>>();
}
