// Where the care character goes next: the station icon over its head, the step list the scripts
// change, and the queue of the room of its next treatment.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/Services.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/disease/Disease.h"
#include "game/care/disease/Step.h"
#include "game/progress/PlayerQueries.h"
#include "game/world/areas/Room.h"
#include "game/world/context/LevelServices.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"
#include "game/world/target/Target.h"
#include "game/world/tasks/QueueTask.h"

#include <vector>

namespace
{

// Whether the player has bought the station's upgrade to level 2 or more in the room played.
bool isUpgraded(const Station& station)
{
    // The upgrade is looked up by the station's own name and the shift's room number, with room 0
    // standing in when there is no shift service. Without a current player or level the answer is
    // false, so the choice of a station then rests on the other criteria.
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    iCareLevelServices* shift = Tovan2::findService<iCareLevelServices>();
    if (!player || !player->hasCurrentPlayer() || !level || !level->hasCurrentLevel())
        return false;
    return player->upgradeLevel(station.getName(), shift ? shift->getRoomNumber() : 0) >= 2;
}

// Null both when the target has no area and when the area is not a Room, because dynamic_cast
// passes a null pointer through. Callers need only the one test.
Room* roomAt(const Target& target)
{
    return dynamic_cast<Room*>(target.getArea());
}

} // namespace

// With steps left, the icon is that of the best station of the current step. With none left, it is
// that of the desk serving the outgoing queue of the room the character stands in. When neither is
// found, the method makes no overhead.
void CareCharacter::createStationOverhead(bool doPop)
{
    if (!m_disease)
        return;
    if (!m_disease->hasStepsLeft())
    {
        Room* room = roomAt(Target::atPoint(getWorldX(), getWorldY()));
        iLevelServices* level = Tovan2::findService<iLevelServices>();
        Desk* desk = room && level ? level->findDesk(room->getQueueOut()) : nullptr;
        if (desk)
            createOverhead(desk->getStationIcon(), nullptr, doPop, doPop);
        return;
    }

    // Held: the scripts' answers may end stations or this character.
    std::vector<Tovan2::SmartPtr<Station>> stations;
    for (Station* station : m_disease->getCurrentStepStations())
        stations.emplace_back(station);
    // This reference does not keep the character alive. It only tells, after each script call,
    // whether members may still be touched.
    Tovan2::WeakRef<CareCharacter> alive(this);
    Tovan2::SmartPtr<Station> choice;
    bool choiceCanPlace = false;
    bool choiceUpgraded = false;
    for (const Tovan2::SmartPtr<Station>& station : stations)
    {
        const bool accepts = station->callAcceptsMe(this);
        if (!alive.peek())
            return;
        if (!accepts || station->getStationIcon().empty())
            continue;
        const bool canPlace = station->callCanPlace(this);
        if (!alive.peek())
            return;
        const bool upgraded = isUpgraded(*station);
        // One that can take the character now first, then an upgraded one, then the earlier one.
        if (!choice || (!choiceCanPlace && canPlace) ||
            (choiceCanPlace == canPlace && !choiceUpgraded && upgraded))
        {
            // Take A (cannot place, upgraded), B (can place, not upgraded) and C (can place,
            // upgraded), in that order. A is taken as the first, B replaces it because placing
            // outranks the upgrade, and C replaces B because placing is equal. A later D like C
            // changes nothing.
            choice = station;
            choiceCanPlace = canPlace;
            choiceUpgraded = upgraded;
        }
    }
    if (!alive.peek() || !choice)
        return;
    createOverhead(choice->getStationIcon(), nullptr, doPop, doPop);
    updateTreatmentCounter();
}

void CareCharacter::insertStep(const std::string& id)
{
    if (!m_disease)
        return;
    m_disease->insertStep(id);
    updateTreatmentCounter();
}

void CareCharacter::removeCurrentStep()
{
    if (!m_disease)
        return;
    m_disease->removeCurrentStep();
    updateTreatmentCounter();
}

// An empty string can mean no disease, no current step, or a step whose value is empty.
std::string CareCharacter::getCurStepValue() const
{
    Step* step = m_disease ? m_disease->currentStep() : nullptr;
    return step ? step->getValue() : std::string();
}

bool CareCharacter::hasDiseaseStepsLeft() const
{
    return m_disease && m_disease->hasStepsLeft();
}

bool CareCharacter::enterQueue(Queue* queue)
{
    std::shared_ptr<QueuePosition> position = queue ? queue->findBestFreePosition() : nullptr;
    if (!position)
        return false;
    // The spot must exist before the task is added: Patient::onTaskAssigned reads it when a
    // QueueTask arrives, to tell whether the patient already stands there.
    createQueueSpot(position);
    addTask(std::make_shared<QueueTask>());
    return true;
}

// The room is that of the station's work target, not the one the character is in, so a character
// can queue for a room it has yet to reach. A missing link on the way gives null, which enterQueue
// takes as a refusal.
Queue* CareCharacter::findCurrentStepQueue() const
{
    auto* station = dynamic_cast<Object*>(m_disease ? m_disease->getCurrentStepNode() : nullptr);
    Room* room = station ? roomAt(station->getWorkTarget()) : nullptr;
    return room ? getDeskQueue(room->getQueueIn()) : nullptr;
}

bool CareCharacter::enterCurrentStepQueue()
{
    return enterQueue(findCurrentStepQueue());
}

// Only looks and takes no place. enterCurrentStepQueue searches again, so its own result still has
// to be tested.
bool CareCharacter::canEnterCurrentStepQueue()
{
    if (!hasDiseaseStepsLeft())
        return false;
    Queue* queue = findCurrentStepQueue();
    return queue && queue->findBestFreePosition() != nullptr;
}
