/*
 * Runs the ward's part of a level: it reads treatments and areas from Lua tables, holds furniture
 * back until its introduction, sends drooling patients off with the resident, and pauses the ward
 * around minigames. Stations and patients are collected anew for each question, so the answers
 * follow the ward as it stands. Drool pickup hangs on one sprite flag, which resetDroolingPatients
 * sets and handleDroolingPatients clears. Patients arriving and minigames opened by scripts pass
 * the same gate, admitsArrivals. Open minigames are held by weak references, and that list decides
 * whether hints may show and whether the level counts as paused.
 */
#include "game/level/CareLevel.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/scenes/Scene.h"
#include "game/care/characters/Patient.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/disease/Step.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/WardMembers.h"
#include "game/progress/PlayerQueries.h"
#include "game/progress/player/CarePlayer.h"
#include "game/world/areas/Room.h"
#include "game/world/effects/Sparkles.h"
#include "game/world/grid/GridNode.h"
#include "game/world/queue/Queue.h"
#include "game/world/sound/WorldSound.h"
#include "game/world/stations/Desk.h"
#include "game/world/target/Target.h"

#include <algorithm>
#include <climits>

namespace
{

// A refusal of the shift's course, told once a shift: the level's own line, written whichever
// script call brought it, never held back by that script's budget of reports behind another report
// of the same script line.
void tellRefusalOnce(bool& told, const char* line)
{
    if (told)
        return;
    told = true;
    // The call hands back the earlier setting, which is restored after the line is written, so a
    // refusal met during the engine's own work does not end that state early.
    const bool own = Tovan2::LuaWrapperBase::setInEnginesOwnWork(true);
    Tovan2::logFault("%s", line);
    Tovan2::LuaWrapperBase::setInEnginesOwnWork(own);
}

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
        // The visitor sees a node before its children, and the next sibling is read only
        // afterwards, so a visitor must leave the node in its place in the tree.
        visit(child);
        walkWard(child, visit);
    }
}

// The entertainment introduction a piece of furniture waits for; null for everything else.
const char* introductionFor(const std::string& name)
{
    static const struct
    {
        const char* object;
        const char* introduction;
    } gated[] = {
        {"watercooler", "entertain1"},      {"coffee1", "entertain2"},      {"pencil_table", "entertain3"},
        {"pencil_sharpener", "entertain3"}, {"pencil_chair", "entertain3"}, {"brochures", "entertain4"},
    };
    for (const auto& entry : gated)
        if (name == entry.object)
            return entry.introduction;
    return nullptr;
}

} // namespace

// Appends to what is already there. An entry that yields no Step is reported and skipped, and the
// rest of the list is still read.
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
        std::shared_ptr<Step> step =
            std::dynamic_pointer_cast<Step>(factory->createObjectFromLua(it.value()));
        if (!step)
        {
            Tovan2::logFault("CareLevel: the treatment \"%s\" is no step; skipped\n",
                             Tovan2::logName(it.key().toString()).c_str());
            continue;
        }
        // A step that carries no value of its own takes its key as the value, so findTreatment can
        // still reach it in its second pass.
        if (step->getValue().empty())
            step->setValue(it.key().toString());
        // Both vectors must grow together: findTreatment uses the index of a key to pick the step.
        // An entry without a name therefore still adds an empty key.
        m_treatments.push_back(step);
        // Only a name keys an entry: the list's own numbering is not an id.
        m_treatmentKeys.push_back(it.key().isString() ? it.key().toString() : std::string());
    }
}

// Keys win over values across the whole list: if the first step has the value "a" and the third is
// keyed "a", the third is returned. An empty id is kept from matching the empty keys of unnamed
// entries. The step stays owned by m_treatments.
Step* CareLevel::findTreatment(const std::string& id) const
{
    for (size_t i = 0; i < m_treatmentKeys.size(); ++i)
        if (!id.empty() && m_treatmentKeys[i] == id)
            return m_treatments[i].get();
    for (const std::shared_ptr<Step>& step : m_treatments)
        if (step->getValue() == id)
            return step.get();
    return nullptr;
}

// The level that introduces a feature already counts: with a levelId of 5, level 4 gives false and
// level 5 true. A feature without an entry reads as level 0, so it is introduced from level 0 on.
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
    objects().collectStationsForTreatment(treatment, stations);
    return stations;
}

std::vector<Patient*> CareLevel::collectPatients(bool visibleOnly)
{
    return collectUnder<Patient>(layers().getGameLayer(), [visibleOnly](const Patient* patient)
                                 { return patient->isVisible() || !visibleOnly; });
}

// A number is looked up as an area id with its fraction cut off (3.7 finds area 3), a string as an
// area name. An area that is not a Room gives null, as does a key of another type.
Room* CareLevel::getRoom(const Tovan2::LuaVar& key) const
{
    if (key.isNumber())
        return dynamic_cast<Room*>(areas().getAreaById(Tovan2::truncateToInt(key.toNumber())));
    if (key.isString())
        return dynamic_cast<Room*>(areas().findAreaByName(key.toString()));
    return nullptr;
}

void CareLevel::createAreas(const Tovan2::LuaVar& list)
{
    areas().createAreas(list);
    Layer* areaLayer = layers().getLayer(AREA_LAYER);
    if (!areaLayer)
        Tovan2::logPrintf("CareLevel: no area layer; the areas and their blackouts are not shown\n");
    // Without the area layer only the drawing is skipped: the areas exist by now, and the current
    // room below is still found among them.
    for (int i = 0; areaLayer && i < areas().getAreaCount(); ++i)
    {
        Area* area = areas().getAreaByIndex(i);
        if (!area)
            continue;
        areaLayer->addChild(area);
        if (auto* room = dynamic_cast<Room*>(area))
        {
            room->createBlackouts(areaLayer);
            room->fadeVisibility(false);
        }
    }
    // Tests and tools that build the ward step by step still get the shift's room.
    Tovan2::LuaVar areaId = getLuaTable()["areaId"].value();
    // An areaId that is not a number leaves the current room as it was, while a number that
    // belongs to no Room sets it to null.
    if (areaId.isNumber())
        m_currentRoom = dynamic_cast<Room*>(areas().getAreaById(Tovan2::truncateToInt(areaId.toNumber())));
}

// Null is also the answer for furniture whose introduction lies in a later level; such a node is
// not added, so callers must expect null for a valid node. With no current player nothing is held
// back.
Tovan2::GameNode* CareLevel::addToGameLayer(Tovan2::GameNode* node)
{
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    if (node && player && player->hasCurrentPlayer())
    {
        const char* needed = introductionFor(node->getName());
        if (needed && !isIntroduced(needed))
            return nullptr;
    }
    return Level::addToGameLayer(node);
}

void CareLevel::introduceFurniture()
{
    CarePlayer* player = CarePlayer::getCurrent();
    if (!player)
        return;
    // Taken by reference, so each name inserted below is remembered by the player and does not
    // sparkle again on a later call.
    CarePlayer::StringSet& seen = player->getSeenSparkles();
    auto sparkleOnce = [&](const std::string& name, std::initializer_list<const char*> others)
    {
        if (seen.count(name))
            return;
        // The name is noted before the sprite is looked up, so it counts as seen even if the ward
        // has no such sprite.
        seen.insert(name);
        addSparkles(objects().findSpriteExt(name));
        for (const char* other : others)
        {
            seen.insert(other);
            addSparkles(objects().findSpriteExt(other));
        }
    };
    // The newest entertainment introduced decides; only its furniture sparkles.
    if (isIntroduced("entertain1"))
        sparkleOnce("watercooler", {});
    else if (isIntroduced("entertain2"))
        sparkleOnce("coffee1", {});
    else if (isIntroduced("entertain3"))
        sparkleOnce("pencil_table", {});
    else if (isIntroduced("entertain4"))
        sparkleOnce("brochures", {});
    else if (isIntroduced("entertain5"))
        sparkleOnce("baby_bed_back", {"baby_bed_front"});

    // Bought upgrades show once.
    iPlayerQueries* queries = Tovan2::findService<iPlayerQueries>();
    if (!queries)
        return;
    walkWard(layers().getGameLayer(),
             [&](Tovan2::GameNode* node)
             {
                 auto* sprite = dynamic_cast<SpriteExt*>(node);
                 if (!sprite)
                     return;
                 const std::string& name = sprite->getName();
                 const int bought = queries->upgradeLevel(name, getLayoutId());
                 // The level an object must exceed to count as bought: 0 if the level's upgrades
                 // list it, otherwise 1. At upgrade level 1 a listed object sparkles and an
                 // unlisted one does not; at level 2 both do.
                 const int base = upgrades().hasUpgrade(name) ? 0 : 1;
                 if (bought > base && !seen.count(name))
                 {
                     seen.insert(name);
                     addSparkles(sprite);
                 }
             });
}

// Scripts reach the resident through the global "resident", so it is kept in step with m_resident;
// null removes the global, and the fields below are then left alone.
void CareLevel::setResident(CareCharacter* resident)
{
    m_resident = resident;
    Tovan2::LuaState* host = getLuaTable().getHost();
    if (host)
    {
        Tovan2::LuaVar globals = host->getGlobals();
        if (resident)
            globals["resident"] = resident->getLuaTable();
        else
            globals["resident"].setNil();
    }
    if (!resident)
        return;
    resident->getLuaTable()["patientPickup"] = 0.0;
    // isResidentActive reads this field, so a newly set resident can pick up patients at once,
    // until a script changes it.
    resident->getLuaTable()["residentActive"] = true;
}

std::vector<Patient*> CareLevel::collectSpecialPatients()
{
    std::vector<Patient*> special;
    for (Patient* patient : collectPatients(false))
        if (patient->isSpecial())
            special.push_back(patient);
    return special;
}

// The common condition of all the drool methods: no story is counted as running, and the shift is
// running or about to finish. In other states they do nothing or report nothing.
bool CareLevel::isDroolingHandled() const
{
    return story().getStoryCounter() <= 0 &&
           (m_flow.getShiftState() == RUNNING || m_flow.getShiftState() == PENDING_FINISH);
}

// The state alone is not enough: handleDroolingPatients clears DROOL_FLAG on those it takes, and
// that keeps a patient still in the DROOL state from being taken twice.
bool CareLevel::isDroolPickupCandidate(Patient* patient)
{
    if (!patient || !isDroolingHandled() || !patient->doesDrool() ||
        patient->getPatientState() != PatientState::DROOL ||
        (patient->getSpriteFlags() & Patient::DROOL_FLAG) == 0)
        return false;
    // Once the time is up, a reservation on the patient's work cell no longer holds the pickup
    // back. Before that the cell must be unreserved; a patient without a cell passes.
    if (m_flow.isTimeUp())
        return true;
    GridNode* cell = patient->getWorkTarget().getGridNode();
    return !cell || cell->getReserved() == 0;
}

std::vector<Tovan2::SmartPtr<Patient>> CareLevel::collectDroolPickupCandidates()
{
    std::vector<Tovan2::SmartPtr<Patient>> candidates;
    for (Patient* patient : collectUnder<Patient>(layers().getGameLayer(), [this](Patient* patient)
                                                  { return isDroolPickupCandidate(patient); }))
        candidates.emplace_back(patient);
    return candidates;
}

bool CareLevel::isResidentActive() const
{
    CareCharacter* resident = getResident();
    return resident && resident->getLuaTable()["residentActive"].value().toBool();
}

// Asks the same conditions as handleDroolingPatients, so true means that a call made right then
// would find someone to pick up.
bool CareLevel::hasDroolPatients()
{
    if (!isDroolingHandled() || !isResidentActive())
        return false;
    return !collectDroolPickupCandidates().empty();
}

void CareLevel::resetDroolingPatients()
{
    if (!isDroolingHandled())
        return;
    // Hidden patients are included. Setting the flag again makes those still drooling eligible for
    // another pickup.
    for (Patient* patient : collectPatients(false))
        if (patient->getPatientState() == PatientState::DROOL)
            patient->setSpriteFlags(patient->getSpriteFlags() | Patient::DROOL_FLAG);
}

void CareLevel::handleDroolingPatients()
{
    if (!isDroolingHandled() || !isResidentActive())
        return;
    // The sequence scripts may end the resident or the patients; all are held until they return.
    const std::vector<Tovan2::SmartPtr<Patient>> candidates = collectDroolPickupCandidates();
    if (candidates.empty())
        return;
    // The activity check above has ruled out a null resident. The strong reference keeps it alive
    // through the script calls below, even if one of them replaces it through setResident.
    Tovan2::SmartPtr<CareCharacter> resident(getResident());
    Tovan2::LuaVar residentTable = resident->getLuaTable();
    // The script sees one start, then one add for each patient, then one end. The empty check
    // above makes sure no sequence is started without patients.
    residentTable.callMethodField("startPickupDroolSequence");
    for (const Tovan2::SmartPtr<Patient>& patient : candidates)
    {
        patient->setWalkSpeed(resident->getWalkSpeed());
        // Cleared before the script is called, so a script that asks hasDroolPatients in the
        // middle of the sequence does not get this patient counted again.
        patient->setSpriteFlags(patient->getSpriteFlags() & ~static_cast<uint32_t>(Patient::DROOL_FLAG));
        residentTable.callMethodField("addPickupDroolSequence",
                                      static_cast<Tovan2::LuaObject*>(patient.get()));
        // The patient counts as lost as soon as it joins the sequence, not when it has left the
        // ward.
        m_score.incNumPatientsLostShift();
    }
    residentTable.callMethodField("endPickupDroolSequence");
}

// Pauses nest: each call needs its own decPausedForMinigame, and the count stops at INT_MAX
// instead of overflowing.
void CareLevel::incPausedForMinigame()
{
    if (m_pausedForMinigame < INT_MAX)
        ++m_pausedForMinigame;
    setWardLayersSuspended(true);
}

void CareLevel::decPausedForMinigame()
{
    // A release without its pause would leave the count below zero, and the next minigame's close
    // would then never bring the ward back.
    if (m_pausedForMinigame <= 0)
    {
        Tovan2::logPrintf("CareLevel: the minigame pause is released more often than it was taken; "
                          "the extra release is ignored\n");
        return;
    }
    --m_pausedForMinigame;
    // Only the last release wakes the ward: after two pauses the first release leaves 1 and the
    // layers stay suspended, the second leaves 0 and they resume.
    if (m_pausedForMinigame == 0)
        setWardLayersSuspended(false);
}

void CareLevel::setWardLayersSuspended(bool suspended)
{
    // Pausing and resuming go through this one list, so a layer suspended here is also resumed
    // here. A missing layer does not stop the others from being set.
    for (int index : {GAME_LAYER, AREA_LAYER, GRID_LAYER, DRAG_LAYER, SYSTEM_LAYER})
    {
        if (Layer* layer = layers().getLayer(index))
            layer->setSuspended(suspended);
        else
            Tovan2::logPrintf("CareLevel: the ward layer %d is missing; it cannot be paused\n", index);
    }
}

bool CareLevel::canShowHint()
{
    // With no current scene there is no dialog to look for, and only an open minigame holds the
    // hint back.
    auto* scene = dynamic_cast<Tovan2::Scene*>(Tovan2::getSceneContext().getCurrentScene());
    if (scene && scene->findDialog("DIALOG_HINT"))
        return false;
    return !isMiniGameOpen();
}

// True when nobody queues at the room's two desks and no station waits for a patient. A desk name
// without a queue counts as an empty queue, and a ward without stations counts as filled.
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
    const auto waitsForAPatient = [](Station* station)
    {
        // Stations that are occupied, have no places or are desks never wait. Of the rest, a
        // WorkStation waits only while it needs a patient, any other station simply by being
        // empty.
        if (station->getNumOccupants() > 0 || station->getMaxOccupants() <= 0 || dynamic_cast<Desk*>(station))
            return false;
        auto* workStation = dynamic_cast<WorkStation*>(station);
        return !workStation || workStation->getNeedsPatient();
    };
    return collectUnder<Station>(layers().getGameLayer(), waitsForAPatient).empty();
}

// A level without a trigger system admits at any time; otherwise the gate closes with the shift's
// tail and stays closed once the shift has finished or its results are written.
bool CareLevel::admitsArrivals()
{
    return !triggers().getTriggerSystem() ||
           !(m_flow.isInTail() || m_flow.hasShiftFinished() || m_flow.areResultsWritten());
}

// On a refusal the patient itself is not touched here: false tells the caller that it was not
// taken in.
bool CareLevel::admitPatient(Patient* patient)
{
    if (admitsArrivals())
    {
        m_patients.admit(patient);
        return true;
    }
    tellRefusalOnce(m_lateArrivalTold,
                    "CareLevel: a patient arrives after the shift's time is up; refused, it leaves at once "
                    "(later ones are refused without a line)\n");
    return false;
}

// Being listed is not enough: a game that is destroyed, obsolete or without a parent no longer
// counts as open, even before miniGameClosed removes its entry.
bool CareLevel::isMiniGameOpen()
{
    return std::any_of(m_openMiniGames.begin(), m_openMiniGames.end(),
                       [](const Tovan2::WeakRef<Tovan2::GameNode>& open)
                       {
                           const Tovan2::GameNode* game = open.peek();
                           return game && !game->isObsolete() && game->getParent();
                       });
}

// True means the game is now listed as open. The time limit applies to script openers only; other
// openers are accepted after the shift's time as well.
bool CareLevel::miniGameOpened(Tovan2::GameNode* game, MiniGameOpener opener)
{
    // Those gone are dropped on the way: the list holds the open ones only.
    miniGameClosed(nullptr);
    if (!game)
        return false;
    // A script opening one after another would keep the shift from its end: after the clock each
    // is work the ward no longer takes, as a patient arriving then is.
    if (opener == MiniGameOpener::SCRIPT && !admitsArrivals())
    {
        tellRefusalOnce(
            m_lateMiniGameTold,
            "CareLevel: a script opens a minigame after the shift's time is up; refused, it is taken "
            "away at once and pays nothing (later ones are refused without a line)\n");
        return false;
    }
    m_openMiniGames.emplace_back(game);
    return true;
}

void CareLevel::miniGameClosed(const Tovan2::GameNode* game)
{
    // Entries whose game is destroyed go along with the named one, so passing null only clears out
    // the dead entries.
    m_openMiniGames.erase(std::remove_if(m_openMiniGames.begin(), m_openMiniGames.end(),
                                         [game](const Tovan2::WeakRef<Tovan2::GameNode>& open)
                                         { return !open.peek() || open.peek() == game; }),
                          m_openMiniGames.end());
}

bool CareLevel::isHeldByTheGame() const
{
    // Pauses beyond the level's own holds come from elsewhere: a counter of 3 with 2 level holds
    // gives true, a counter of 2 gives false.
    return clock().getPauseCounter() > m_holds.count(HoldKind::LEVEL_PAUSE);
}

bool CareLevel::isPaused()
{
    // An open minigame counts as a pause by itself, whether or not incPausedForMinigame was called
    // for it.
    return isMiniGameOpen() || isSuspended();
}
