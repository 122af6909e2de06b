#include "game/level/CareLevel.h"

#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/context/Services.h"
#include "engine/core/geometry/Color.h"
#include "game/care/context/CareLevelServices.h"
#include "engine/core/system/Log.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Step.h"
#include "game/care/stations/WorkStation.h"
#include "game/world/areas/Room.h"
#include "game/world/queue/Queue.h"
#include "game/world/stations/Desk.h"

namespace
{

// Every node under the parent that the visitor takes, depth first; obsolete nodes are passed over
// with their children.
template <class Visit> void walkWard(Tovan2::GameNode* parent, const Visit& visit)
{
    if (!parent)
        return;
    for (Tovan2::GameNode* child = parent->firstChild(); child; child = child->getSibling())
    {
        if (child->isObsolete())
            continue;
        visit(child);
        walkWard(child, visit);
    }
}

// The first work station under the node, depth first, whose minigame is open; obsolete nodes are
// passed over with their children.
bool hasOpenMiniGameBelow(Tovan2::GameNode* node)
{
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
    {
        if (child->isObsolete())
            continue;
        auto* station = dynamic_cast<WorkStation*>(child);
        if ((station && station->hasOpenMiniGame()) || hasOpenMiniGameBelow(child))
            return true;
    }
    return false;
}

} // namespace

void CareLevel::readTreatments(const Tovan2::LuaVar& list)
{
    if (!list.isTable())
        return;
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = engine ? engine->getObjectFactory() : nullptr;
    if (!factory)
        return;
    for (Tovan2::LuaTableIterator it(list); !it.atEnd(); ++it)
    {
        std::shared_ptr<Step> step = std::dynamic_pointer_cast<Step>(factory->createObjectFromLua(it.value()));
        if (!step)
        {
            Tovan2::logPrintf("CareLevel: the treatment \"%s\" is no step; skipped\n", it.key().toString().c_str());
            continue;
        }
        if (step->getValue().empty())
            step->setValue(it.key().toString());
        m_treatments.push_back(step);
    }
}

Step* CareLevel::findTreatment(const std::string& id) const
{
    for (const std::shared_ptr<Step>& step : m_treatments)
        if (step->getValue() == id)
            return step.get();
    return nullptr;
}

bool CareLevel::isIntroduced(const std::string& feature)
{
    // The engine's number conversion: anything but a number reads as 0.
    Tovan2::LuaVar entry = getLuaTable()["introductions"].value()[feature].value();
    double levelId = entry.isTable() ? entry["levelId"].value().toNumber() : 0.0;
    return getLevelId() >= levelId;
}

std::vector<Station*> CareLevel::collectStations(const std::string& treatment)
{
    std::vector<Station*> stations;
    walkWard(getGameLayer(),
             [&](Tovan2::GameNode* node)
             {
                 auto* station = dynamic_cast<Station*>(node);
                 if (station && station->offersTreatment(treatment))
                     stations.push_back(station);
             });
    return stations;
}

std::vector<Patient*> CareLevel::collectPatients(bool visibleOnly)
{
    std::vector<Patient*> patients;
    walkWard(getGameLayer(),
             [&](Tovan2::GameNode* node)
             {
                 auto* patient = dynamic_cast<Patient*>(node);
                 if (patient && (patient->isVisible() || !visibleOnly))
                     patients.push_back(patient);
             });
    return patients;
}

Room* CareLevel::getRoom(const Tovan2::LuaVar& /*key*/) const
{
    return nullptr;
}

void CareLevel::createAreas(const Tovan2::LuaVar& list)
{
    Level::createAreas(list);
    Tovan2::LuaVar areaId = getLuaTable()["areaId"].value();
    if (areaId.isNumber())
        m_currentRoom = dynamic_cast<Room*>(getAreaById(Tovan2::truncateToInt(areaId.toNumber())));
}

Tovan2::GameNode* CareLevel::addToGameLayer(Tovan2::GameNode* node)
{
    return Level::addToGameLayer(node);
}

void CareLevel::introduceFurniture() {}

void CareLevel::setResident(CareCharacter* resident)
{
    m_resident = resident;
}

std::vector<Patient*> CareLevel::collectSpecialPatients()
{
    return {};
}

bool CareLevel::hasDroolPatients()
{
    return false;
}

void CareLevel::resetDroolingPatients() {}
void CareLevel::handleDroolingPatients() {}
void CareLevel::incPausedForMinigame() {}
void CareLevel::decPausedForMinigame() {}
void CareLevel::setWardLayersSuspended(bool /*suspended*/) {}

bool CareLevel::canShowHint()
{
    return true;
}

void CareLevel::playDoorSound(SpriteExt* /*sprite*/) {}

bool CareLevel::areAllStationsFilled()
{
    Room* room = getCurrentRoom();
    if (!room)
        return false;
    for (const std::string* deskName : {&room->getQueueIn(), &room->getQueueOut()})
    {
        Queue* queue = getDeskQueue(*deskName);
        if (queue && !queue->isEmpty())
            return false;
    }
    bool filled = true;
    walkWard(getGameLayer(),
             [&](Tovan2::GameNode* node)
             {
                 auto* station = dynamic_cast<Station*>(node);
                 if (!station || station->getNumOccupants() > 0 || station->getMaxOccupants() <= 0)
                     return;
                 if (dynamic_cast<Desk*>(station))
                     return;
                 auto* workStation = dynamic_cast<WorkStation*>(station);
                 if (workStation && !workStation->getNeedsPatient())
                     return;
                 filled = false;
             });
    return filled;
}

bool CareLevel::isMiniGameOpen()
{
    Layer* gameLayer = getGameLayer();
    return gameLayer && hasOpenMiniGameBelow(gameLayer);
}

bool CareLevel::isPaused()
{
    return isMiniGameOpen() || isSuspended();
}

