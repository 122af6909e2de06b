// How patients get onto a work station: which it accepts, the drop preview and the drop, where a
// placed patient stands, the work icon or double-heart offer, and the click.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/scene/tree/GameTree.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/characters/Patient.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/disease/Disease.h"
#include "game/care/disease/Step.h"
#include "game/care/stations/WorkStation.h"
#include "game/progress/CareProgress.h"
#include "game/progress/HintServices.h"
#include "game/world/context/LevelServices.h"
#include "game/world/objects/ObjectController.h"
#include "game/world/stations/StationTask.h"

#include <algorithm>

namespace
{

// Locks a fresh weak reference into an owning pointer, so the object outlives callbacks that drop
// their own references to it. The result has to be kept in a named local: the hold ends when that
// pointer goes out of scope.
template <class T> Tovan2::SmartPtr<T> holdPlacementWhileCalling(T* object)
{
    return Tovan2::WeakRef<T>(object).lock();
}

// An empty wish means the station takes everyone, so it never differs. Otherwise the texts must
// match exactly: "female" against a profile of "male" gives true, against "female" false.
bool differsFrom(const std::string& acceptsGender, CareCharacter& character)
{
    return !acceptsGender.empty() && acceptsGender != character.getProfile().gender;
}

} // namespace

bool WorkStation::offersTreatment(const std::string& treatment)
{
    return std::find(m_treatments.begin(), m_treatments.end(), treatment) != m_treatments.end();
}

// Only the step the disease has reached counts, not the ones after it. With the steps A and B and
// getStep() at 1, the station must offer B, and offering A does not help.
bool WorkStation::acceptsDisease(Disease* disease)
{
    // Must come before the lookup below: the step number is used as an index without a further
    // check, so a missing or finished disease has to be turned away here.
    if (!disease || !disease->hasStepsLeft())
        return false;
    return offersTreatment(disease->getSteps()[static_cast<size_t>(disease->getStep())]);
}

bool WorkStation::canPlace(Character* character)
{
    // A true from testPlacement refuses the character; the disease is looked at only when the
    // placement itself raised nothing.
    if (!character || testPlacement(character))
        return false;
    auto* careCharacter = dynamic_cast<CareCharacter*>(character);
    return careCharacter && acceptsDisease(careCharacter->getDisease().get());
}

// Tells whether the station suits the character by gender and current treatment. Unlike canPlace
// it does not ask testPlacement, so a true here does not promise that the character can be put
// down now.
bool WorkStation::acceptsMe(Character* character)
{
    auto* careCharacter = dynamic_cast<CareCharacter*>(character);
    if (!careCharacter || differsFrom(m_acceptsGender, *careCharacter))
        return false;
    return acceptsDisease(careCharacter->getDisease().get());
}

bool WorkStation::acceptsDrop(Object* object)
{
    auto* character = dynamic_cast<Character*>(object);
    // The question goes through the "canPlace" callback and not straight to the C++ method, so a
    // script's answer counts. The cheap tests stand first, so the callback runs only for a
    // character at a station that needs a patient.
    return m_needsPatient && character && callLuaCallback("canPlace", character);
}

bool WorkStation::onObjectDrop(Object* object)
{
    // Held: "canPlace" and the placing callbacks may end the character or this station.
    Tovan2::SmartPtr<Character> character = holdPlacementWhileCalling(dynamic_cast<Character*>(object));
    Tovan2::SmartPtr<WorkStation> self = holdPlacementWhileCalling(this);
    // The strong pointers keep the memory valid; the weak references are what the code asks, after
    // each callback, whether the station and the character are still there.
    Tovan2::WeakRef<WorkStation> alive(this);
    Tovan2::WeakRef<Character> characterAlive(dynamic_cast<Character*>(object));
    // The first test turns away anything that is not a character. Both objects are tested again
    // after acceptsDrop because its callback may have ended either of them, and entering would
    // then work on a dead object.
    if (!characterAlive.peek() || !acceptsDrop(characterAlive.peek()) || !characterAlive.peek() ||
        !alive.peek())
        return false;
    enterCharacter(characterAlive.peek());
    // Entering runs the placing callbacks, so the character is looked up anew before its state is
    // set. The state comes last and therefore stands over one set during the placing.
    if (Character* placed = characterAlive.peek())
        placed->setState(patientStateName(PatientState::WAITING_IN_STATION));
    // The drop was already carried out when the station ended, so it still counts as taken; only
    // the station's own preview is left alone.
    if (!alive.peek())
        return true;
    // The preview has served its purpose once the real patient stands here. It is moved out of the
    // member first, so the station no longer refers to a node that is leaving the scene.
    if (Tovan2::SmartPtr<Patient> copy = std::move(m_dropCopy))
        copy->setObsolete(true);
    return true;
}

void WorkStation::onMouseEnter(Object* dragged)
{
    auto* patient = dynamic_cast<Patient*>(dragged);
    Tovan2::SmartPtr<Patient> held = holdPlacementWhileCalling(patient);
    Tovan2::WeakRef<Patient> alive(patient);
    if (!patient || !callLuaCallback("canPlace", patient) || !alive.peek())
        return;
    // A copy shown before leaves the scene too, so that no stale preview stays behind.
    if (Tovan2::SmartPtr<Patient> old = std::move(m_dropCopy))
        old->setObsolete(true);
    // The preview is a full copy, which leaves the dragged patient untouched. The local pointer
    // keeps it alive through the callback below even if a script makes the station let go of
    // m_dropCopy.
    Tovan2::SmartPtr<Patient> copy(new Patient(*patient));
    m_dropCopy = copy;
    copy->removeOverhead(true);
    // The suffix keeps the preview's name apart from the real patient's, so a search by name does
    // not mix up the two.
    copy->setName(patient->getName() + DROP_COPY_SUFFIX);
    copy->setAlpha(1.0f);
    // Runs the same callback as a real placing, so the preview stands where the drop would put the
    // patient.
    callOnPlaceCharacter(copy.get());
}

void WorkStation::onMouseLeave(Object* dragged)
{
    auto* patient = dynamic_cast<Patient*>(dragged);
    if (!patient || !callLuaCallback("canPlace", patient) || !m_dropCopy)
        return;
    // The member is emptied before the leave callback runs, so a script that comes back to this
    // station finds no preview. The local pointer keeps the copy valid as the callback's argument.
    Tovan2::SmartPtr<Patient> copy = std::move(m_dropCopy);
    copy->setObsolete(true);
    callOnLeaveCharacter(copy.get());
}

void WorkStation::onPlaceCharacter(Character* character)
{
    if (!character)
        return;
    Station::onPlaceCharacter(character);
    const Tovan2::Point_t<float> position = getCharacterPos();
    character->setLocation(position.x, position.y);
    if (iLevelServices* level = currentLevelServices())
        level->addToWorld(character);
    // Follows addToWorld, so that the station ends up as the parent. The position is kept through
    // the change, and the location set above still holds.
    if (isCharacterPosRelative())
        Tovan2::GameTree::reparentKeepingPosition(character, this);
    // Told last, when both the location and the parent are final; earlier, listeners would work
    // from a place the character is about to leave.
    character->onPositionChanged();
}

void WorkStation::onPlace(Character* character)
{
    if (!character)
        return;
    Tovan2::SmartPtr<Character> held = holdPlacementWhileCalling(character);
    Tovan2::SmartPtr<WorkStation> self = holdPlacementWhileCalling(this);
    Tovan2::WeakRef<Character> alive(character);
    if (auto* patient = dynamic_cast<Patient*>(character))
        patient->resetHealthDropTimer();
    // The overhead from the waiting time goes first, so that the work icon or the heart gauge made
    // below does not join an old one.
    character->removeOverhead(true);
    callOnPlaceCharacter(character);
    if (!alive.peek())
        return;
    // A station that starts by itself needs no click: the work is queued at once as the
    // character's task for one heart, and no icon is shown.
    if (m_autoStart)
    {
        m_heartsToReward = 1;
        character->addTask(std::make_shared<StationTask>(character, this, Target()));
        return;
    }
    auto* careCharacter = dynamic_cast<CareCharacter*>(character);
    const std::shared_ptr<Disease> disease = careCharacter ? careCharacter->getDisease() : nullptr;
    // Without a step left there is nothing to treat: the character stays placed, but no icon
    // appears and m_heartsToReward keeps its former value.
    if (!disease || !disease->hasStepsLeft())
        return;
    m_heartsToReward = 1;
    const Step* step = disease->currentStep();
    if (!step || step->getWorkIcon().empty())
        return;
    iCareLevelServices* care = Tovan2::findService<iCareLevelServices>();
    // Two hearts are offered only for a step without a minigame, and only once the feature is
    // introduced. Every other step with an icon falls through to the plain icon and stays at one
    // heart.
    if (step->getMiniGame().empty() && care && care->isIntroduced(DOUBLE_HEARTS_FEATURE))
    {
        m_heartsToReward = 2;
        // The fraction is cut off, not rounded: 2999.9 becomes 2999.
        const int duration = Tovan2::truncateToInt(calcValue("kelvoTreatmentDropDuration", 0.0f));
        careCharacter->startDoubleHeartGauge(step->getWorkIcon(), duration);
        return;
    }
    careCharacter->createOverhead(step->getWorkIcon(), nullptr, true, true);
}

void WorkStation::onComeIn(Character* character)
{
    refreshWaitingOverheads(character);
}

void WorkStation::onLeave(Character* character)
{
    // The look is refreshed only when the station was not clickable, since otherwise nothing about
    // it has changed here.
    if (!isClickable())
    {
        setClickable(true);
        updateLook();
    }
    refreshWaitingOverheads(character);
}

// Renews the station overheads of patients who still wait for a place, after a character came to
// or left this station. That character is passed as the exception, because its own overhead is
// handled by its placing or leaving.
void WorkStation::refreshWaitingOverheads(Character* except)
{
    iCareLevelServices* care = Tovan2::findService<iCareLevelServices>();
    if (!care)
        return;
    // Held: a refresh may run scripts that end patients.
    std::vector<Tovan2::SmartPtr<Patient>> patients;
    // All patients are gathered before the first refresh, so a script that changes the ward cannot
    // disturb this walk.
    for (Patient* patient : care->collectPatients())
        if (patient && patient != except)
            patients.push_back(holdPlacementWhileCalling(patient));
    for (const Tovan2::SmartPtr<Patient>& patient : patients)
    {
        if (!patient)
            continue;
        const std::optional<PatientState> state = patient->getPatientState();
        // A patient without a state compares unequal to both values and is passed over, so the
        // optional needs no test of its own.
        if (state == PatientState::IDLE || state == PatientState::WAITING_IN_QUEUE)
            patient->createStationOverhead(false);
    }
}

bool WorkStation::onClick()
{
    // Once the work is done, the click belongs to the treated character in the first place, and
    // its controller's answer is returned. With no care character there, the station handles the
    // click itself.
    if (isWorkDone())
        if (auto* character = dynamic_cast<CareCharacter*>(getOccupant(0)))
            return character->getController()->onClick();
    iLevelServices* level = currentLevelServices();
    // Read before the base click, which may change the selection. The weak reference covers a
    // patient that ends during that call.
    Tovan2::WeakRef<Patient> selected(level ? dynamic_cast<Patient*>(level->getSelectedObject()) : nullptr);
    Tovan2::SmartPtr<WorkStation> self = holdPlacementWhileCalling(this);
    Tovan2::WeakRef<WorkStation> alive(this);
    if (!Station::onClick())
        return false;
    if (alive.peek())
        if (Patient* patient = selected.peek())
            showGenderHint(patient);
    return true;
}

void WorkStation::showGenderHint(Patient* patient)
{
    iCareLevelServices* care = Tovan2::findService<iCareLevelServices>();
    // The hint is meant for one mistake: the station offers the very treatment the patient needs,
    // but takes the other gender. A patient with another disease gets no hint, as the gender is
    // not what keeps it away.
    if (!care || !differsFrom(m_acceptsGender, *patient) || care->getRoomNumber() != GENDER_HINT_ROOM ||
        !acceptsDisease(patient->getDisease().get()))
        return;
    // A "male" patient at a station for the other gender shows HINT_MALE_AT_FEMALE_STATION, and
    // HINT_FEMALE_AT_MALE_STATION becomes the other one. Any gender text but "male" takes the
    // opposite pair.
    const bool male = patient->getProfile().gender == "male";
    const int shown = male ? HINT_MALE_AT_FEMALE_STATION : HINT_FEMALE_AT_MALE_STATION;
    const int other = male ? HINT_FEMALE_AT_MALE_STATION : HINT_MALE_AT_FEMALE_STATION;
    if (iHintServices* hints = Tovan2::findService<iHintServices>())
        hints->showHintAt(shown, patient, nullptr);
    // Both hints teach the same rule, so having seen one retires its counterpart.
    if (iCareProgress* progress = Tovan2::findService<iCareProgress>())
        progress->setNeverShowHint(other);
}
